#include "workstation/mainwindow/eventlog/EventLogFile.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/files/SystemReason.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 RecordSize = sizeof(TEventLogRec);

QString SystemError() { return SystemReason::OfError(errno); }

} // namespace

namespace EventLogFiles {

QString Folder(const QString &userFolder, const QString &subFolder) {
    return userFolder + QStringLiteral("/Logs/") + subFolder;
}

QString DayPath(const QString &userFolder, const QString &subFolder, TDateTime day) {
    return Folder(userFolder, subFolder) + u'/' + FormatDateTime(QStringLiteral("dd_mm_yy"), day) +
           QStringLiteral(".dsp");
}

} // namespace EventLogFiles

bool TEventDayFile::Open(const QString &path, QString *error) {
    Close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (error)
            *error = SystemError();
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool TEventDayFile::Append(const TEventLogRec &record) {
    if (fd_ < 0)
        return false;
    struct stat before {};
    if (::fstat(fd_, &before) != 0)
        return false;
    // A record cut short at the end (by a crash or a full disk) is no event:
    // it is cut back to the last whole record, so that this one and every
    // later one stay whole and in place.
    const off_t whole = before.st_size - before.st_size % off_t(RecordSize);
    if (whole != before.st_size && ::ftruncate(fd_, whole) != 0)
        return false;
    ssize_t written;
    do
        written = ::write(fd_, &record, RecordSize);
    while (written < 0 && errno == EINTR);
    if (written == RecordSize)
        return true;
    // A cut record would shift every later one: take it back.
    if (written > 0 && ::ftruncate(fd_, whole) != 0)
        return false;
    return false;
}

void TEventDayFile::Close() {
    if (fd_ < 0)
        return;
    ::fsync(fd_);
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

bool TEventViewFile::Open(const QString &path) {
    Close();
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

void TEventViewFile::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

qint64 TEventViewFile::Count() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return 0;
    return qint64(info.st_size) / RecordSize;
}

bool TEventViewFile::Read(qint64 index, TEventLogRec &record) const {
    if (fd_ < 0 || index < 0)
        return false;
    TEventLogRec read;
    if (::pread(fd_, &read, RecordSize, off_t(index * RecordSize)) != RecordSize)
        return false;
    record = read;
    return true;
}
