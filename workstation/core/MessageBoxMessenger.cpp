#include "workstation/core/MessageBoxMessenger.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString Caption() {
    return QApplication::applicationDisplayName();
}

} // namespace

void TMessageBoxMessenger::ShowError(const QString &text) {
    QMessageBox::critical(QApplication::activeWindow(), Caption(), text);
}

void TMessageBoxMessenger::ShowMessage(const QString &text) {
    QMessageBox::information(QApplication::activeWindow(), Caption(), text);
}

bool TMessageBoxMessenger::Ask(const QString &text) {
    return QMessageBox::question(QApplication::activeWindow(), Caption(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
