/*
 * Brings report templates into the templates folder, either one chosen file or the set of
 * examples. CopyTemplate reads the source whole before it touches the target, and returns a file
 * name or an error, not both.
 */
#include "workstation/reports/framework/TemplateCopy.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/SystemReason.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TTemplateCopy CopyTemplate(const QString &chosen, const QString &folder) {
    if (folder.isEmpty())
        return {chosen, {}};
    const QString target = QDir(folder).filePath(QFileInfo(chosen).fileName());
    const QFileInfo chosenInfo(chosen);
    const QFileInfo targetInfo(target);
    // Canonical paths see through links and "..", so a file is not copied onto itself. A missing
    // file has an empty canonical path, hence the test that the target exists.
    if (targetInfo.exists() && chosenInfo.canonicalFilePath() == targetInfo.canonicalFilePath())
        return {target, {}};
    const auto failed = [&](const QString &reason) {
        return TTemplateCopy{{},
                             QCoreApplication::translate("ReportParams", "The template cannot be copied to %1: %2")
                                 .arg(QDir::toNativeSeparators(target), reason)};
    };
    QFile source(chosen);
    if (!source.open(QIODevice::ReadOnly))
        return failed(SystemReason::OfFile(source));
    const QByteArray bytes = source.readAll();
    // readAll returns what it got before a failure, so without this test a truncated template
    // could replace a good one.
    if (source.error() != QFileDevice::NoError)
        return failed(SystemReason::OfFile(source));
    TAtomicFile copy(target);
    if (!copy.Commit(bytes))
        return failed(copy.ErrorString());
    return {target, {}};
}

void MakeTemplateFolder(const QString &folder, const QString &examples) {
    const QStringList templates{QStringLiteral("*.xml")};
    // A missing folder lists as empty too, so it goes on to be created; mkpath also succeeds when
    // the folder is already there.
    if (!QDir(folder).entryList(templates, QDir::Files).isEmpty() || !QDir().mkpath(folder))
        return;
    const QDir from(examples);
    for (const QString &name : from.entryList(templates, QDir::Files))
        QFile::copy(from.filePath(name), QDir(folder).filePath(name));
}
