#include "workstation/mainwindow/ShellOpener.h"

#include <QDesktopServices>

std::function<void(const QUrl &)> &ShellOpener() {
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}
