#include "platform/sheet/DesktopApplication.h"

#include <QFileInfo>
#include <QProcess>

QString DefaultApplicationFor(const QString &mimeType) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // A shell script reading a few small files: ten seconds means something is wrong.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool OpenWithDefaultApplication(const QString &file) {
    // The path goes as one argument, never through a shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QFileInfo(file).absoluteFilePath()});
}
