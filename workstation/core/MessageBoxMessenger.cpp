#include "workstation/core/MessageBoxMessenger.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString Caption() {
    return QApplication::applicationDisplayName();
}

} // namespace

QWidget *TMessageBoxMessenger::Parent() const {
    return over_ ? over_.data() : QApplication::activeWindow();
}

void TMessageBoxMessenger::ShowError(const QString &text) {
    QMessageBox::critical(Parent(), Caption(), text);
}

void TMessageBoxMessenger::ShowMessage(const QString &text) {
    QMessageBox::information(Parent(), Caption(), text);
}

bool TMessageBoxMessenger::Ask(const QString &text) {
    return QMessageBox::question(Parent(), Caption(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
