/*
 * Names temporary files after the process that writes them and deletes those whose process no
 * longer exists. Template puts the process id into the name, IsAbandoned reads it back and asks
 * the system about it, and RemoveAbandoned applies that to a folder. The pattern and Template must
 * therefore change together.
 */
#include "platform/files/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const QRegularExpression &TemporaryName() {
    // ".a.ini.part-4711-Ab3dE9" matches and captures 4711; the last group admits a second
    // six-character suffix.
    static const QRegularExpression name(QStringLiteral("^\\..+\\.part-(\\d{1,10})-[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    return name;
}

bool ProcessIsGone(qint64 pid) {
    // kill takes zero and negative numbers as process groups, and a larger number would not fit
    // pid_t; such a file is left alone.
    if (pid <= 0 || pid > 0x7FFFFFFF)
        return false;
    // Signal 0 just tests for existence. Failing with EPERM means the process runs under another
    // user, so ESRCH alone counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

namespace TemporaryFiles {

QByteArray Template(const QString &target) {
    const QFileInfo info(target);
    return QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part-") +
                             QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
}

bool IsAbandoned(const QString &fileName) {
    const QRegularExpressionMatch match = TemporaryName().match(fileName);
    return match.hasMatch() && ProcessIsGone(match.captured(1).toLongLong());
}

void RemoveAbandoned(const QString &folder) {
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names)
        if (IsAbandoned(name))
            QFile::remove(QDir(folder).filePath(name));
}

void RemoveAbandonedOnce(const QString &folder) {
    static QMutex mutex;
    static QSet<QString> done;
    static pid_t owner = 0;
    // The absolute path lets a relative and a full spelling of one folder share an entry.
    const QString key = QFileInfo(folder).absoluteFilePath();
    {
        QMutexLocker lock(&mutex);
        // A forked child starts a life of its own.
        if (owner != ::getpid()) {
            owner = ::getpid();
            done.clear();
        }
        if (done.contains(key))
            return;
        // Marked before the removal, which runs outside the lock: other threads do not wait for
        // it.
        done.insert(key);
    }
    RemoveAbandoned(folder);
}

} // namespace TemporaryFiles
