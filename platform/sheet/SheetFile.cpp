/*
 * Writes a file under a temporary name and moves it over its target in one rename, and picks a
 * spreadsheet name that no program holds open. The constructor creates the temporary file, the
 * caller fills it through TemporaryPath(), and Commit() renames it. An object destroyed without a
 * successful commit removes its temporary file.
 */
#include "platform/sheet/SheetFile.h"

#include "platform/files/SystemReason.h"
#include "platform/files/TemporaryFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

TReplacingFile::TReplacingFile(const QString &target) : target_(target) {
    TemporaryFiles::RemoveAbandoned(QFileInfo(target).absolutePath());
    // mkstemp() fills in the template in place, so the buffer must be writable and holds the real
    // path only after the call.
    QByteArray name = TemporaryFiles::Template(target);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error_ = SystemReason::OfError(errno);
        return;
    }
    temporary_ = QFile::decodeName(name);
    // Readable as a file the user saved would be, not only by its owner.
    ::fchmod(fd, 0644);
    ::close(fd);
}

TReplacingFile::~TReplacingFile() {
    if (!committed_ && !temporary_.isEmpty())
        QFile::remove(temporary_);
}

bool TReplacingFile::Commit() {
    if (temporary_.isEmpty())
        return false;
    if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
        error_ = SystemReason::OfError(errno);
        return false;
    }
    committed_ = true;
    return true;
}

namespace {

bool IsOpenElsewhere(const QFileInfo &file) {
    return QFileInfo::exists(file.absolutePath() + QStringLiteral("/.~lock.") + file.fileName() + u'#');
}

} // namespace

QString FreeSpreadsheetName(const QString &path) {
    const QFileInfo info(path);
    if (!IsOpenElsewhere(info))
        return path;
    // Only the last suffix is split off: with "report.v1.xlsx" locked, the first candidate is
    // "report.v1_2.xlsx".
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int number = 2;; ++number) {
        const QString candidate = stem + u'_' + QString::number(number) + suffix;
        if (!IsOpenElsewhere(QFileInfo(candidate)))
            return candidate;
    }
}
