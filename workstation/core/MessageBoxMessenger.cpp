#include "workstation/core/MessageBoxMessenger.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Above every window of the program, those that stay on top included: a
// box beneath the report window or a tool window would seem to be missing
// while it holds the program.
QMessageBox::StandardButton Show(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                 QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

QWidget *TMessageBoxMessenger::Parent() const {
    return over_ ? over_.data() : QApplication::activeWindow();
}

void TMessageBoxMessenger::ShowError(const QString &text) {
    Show(Parent(), QMessageBox::Critical, text, QMessageBox::Ok);
}

void TMessageBoxMessenger::ShowMessage(const QString &text) {
    Show(Parent(), QMessageBox::Information, text, QMessageBox::Ok);
}

bool TMessageBoxMessenger::Ask(const QString &text) {
    return Show(Parent(), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
