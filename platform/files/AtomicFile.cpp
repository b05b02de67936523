#include "platform/files/AtomicFile.h"

#include "platform/files/SystemReason.h"
#include "platform/files/TemporaryFiles.h"
#include "platform/files/WholeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The process's file creation mask, read without changing it.
mode_t CreationMask() {
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            while (!status.atEnd()) {
                const QByteArray line = status.readLine();
                if (line.startsWith("Umask:"))
                    return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
            }
        return mode_t(022);
    }();
    return mask;
}

// Puts a replaced file's contents on the disk; a file gone meanwhile needs nothing.
void SyncInBackground(const QString &fileName) {
    QThreadPool::globalInstance()->start([name = QFile::encodeName(fileName)] {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fdatasync(fd);
        ::close(fd);
    });
}

} // namespace

// The same replacement without the disk sync: a temporary file beside the
// target, written whole, renamed over it.
class TAtomicFile::TUnsynced {
public:
    explicit TUnsynced(const QString &fileName) : target_(QFile::encodeName(fileName)) {}
    ~TUnsynced() { Discard(); }

    bool Open(QString &error) {
        if (fd_ >= 0)
            return true;
        struct stat existing {};
        mode_t mode = 0666 & ~CreationMask();
        if (::stat(target_.constData(), &existing) == 0) {
            if (::access(target_.constData(), W_OK) != 0)
                return Fail(error, errno);
            mode = existing.st_mode & 07777;
        }
        const QString target = QFile::decodeName(target_);
        TemporaryFiles::RemoveAbandonedOnce(QFileInfo(target).absolutePath());
        QByteArray name = TemporaryFiles::Template(target);
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0)
            return Fail(error, errno);
        temporary_ = name;
        if (::fchmod(fd_, mode) != 0)
            return Fail(error, errno);
        return true;
    }

    // A write cut short is tried on for the rest, which then fails with the
    // system's own reason (no space, file too large).
    bool Append(QByteArrayView bytes, QString &error) {
        if (!Open(error))
            return false;
        if (!WriteWhole(fd_, bytes.data(), std::size_t(bytes.size())))
            return Fail(error, errno);
        return true;
    }

    bool Commit(QByteArrayView bytes, QString &error) {
        if (!Append(bytes, error))
            return false;
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            return Fail(error, errno);
        if (::rename(temporary_.constData(), target_.constData()) != 0)
            return Fail(error, errno);
        temporary_.clear();
        return true;
    }

private:
    bool Fail(QString &error, int reason) {
        error = SystemReason::OfError(reason);
        Discard();
        return false;
    }
    void Discard() {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
        if (!temporary_.isEmpty())
            ::unlink(temporary_.constData());
        temporary_.clear();
    }

    QByteArray target_;
    QByteArray temporary_;
    int fd_ = -1;
};

TAtomicFile::TAtomicFile(const QString &fileName, TSync sync)
    : file_(fileName), unsynced_(sync == Durable ? nullptr : std::make_unique<TUnsynced>(fileName)), sync_(sync) {}

TAtomicFile::~TAtomicFile() = default;

bool TAtomicFile::Open() {
    if (failed_)
        return false;
    if (unsynced_)
        return Settle(unsynced_->Open(error_));
    if (file_.isOpen() || file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    Fail();
    // QSaveFile refuses a target it may not replace in words of its own,
    // without the system's reason (a read-only disk, no rights).
    if (::access(QFile::encodeName(file_.fileName()).constData(), W_OK) != 0 && errno != ENOENT)
        error_ = SystemReason::OfError(errno);
    return false;
}

bool TAtomicFile::Append(QByteArrayView bytes) {
    if (unsynced_)
        return !failed_ && Settle(unsynced_->Append(bytes, error_));
    return Open() && WriteAll(bytes);
}

bool TAtomicFile::Commit(QByteArrayView bytes) {
    if (unsynced_) {
        if (failed_ || !Settle(unsynced_->Commit(bytes, error_)))
            return false;
        if (sync_ == SyncLater)
            SyncInBackground(file_.fileName());
        return true;
    }
    if (!Open() || !WriteAll(bytes))
        return false;
    if (file_.commit())
        return true;
    return Fail();
}

// A write cut short is tried on for the rest, which then fails with the
// system's own reason (no space, file too large); the new file is dropped.
bool TAtomicFile::WriteAll(QByteArrayView bytes) {
    if (failed_)
        return false;
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file_.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            Fail();
            failed_ = true;
            file_.cancelWriting();
            return false;
        }
        done += written;
    }
    return true;
}

// Once the unsynced file has failed, its temporary file is gone: every later
// call fails too rather than starting a new file with half the contents.
bool TAtomicFile::Settle(bool ok) {
    if (!ok)
        failed_ = true;
    return ok;
}

bool TAtomicFile::Fail() {
    error_ = SystemReason::OfFile(file_);
    return false;
}
