#include "workstation/mainwindow/ShellOpener.h"

#include <QDesktopServices>
#include <QProcess>

std::function<void(const QUrl &)> &ShellOpener() {
    // A platform without desktop services (a headless or embedded one) still
    // has the desktop's own opener for files.
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) {
        if (!QDesktopServices::openUrl(url) && url.isLocalFile())
            QProcess::startDetached(QStringLiteral("xdg-open"), {url.toLocalFile()});
    };
    return opener;
}
