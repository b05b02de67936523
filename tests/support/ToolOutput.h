#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a command-line reader printed, trimmed; on failure a marker with its
// errors, so a comparison shows why.
inline QString ToolOutput(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
