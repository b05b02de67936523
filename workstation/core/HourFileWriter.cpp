#include "workstation/core/HourFileWriter.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/TemporaryFiles.h"
#include "platform/files/WholeWrite.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

THourFileWriter::THourFileWriter(const QString &objectFolder)
    : folder_(objectFolder) {
    // What writers killed in earlier runs left behind (see TemporaryFiles).
    if (folder_.Fd() >= 0)
        TemporaryFiles::RemoveAbandonedOnce(objectFolder);
}

bool THourFileWriter::Write(const QString &fileName, std::span<const TTrackCacheRec> records) {
    const THourFolder::TWriting writing;
    if (folder_.Fd() < 0)
        return false;
    switch (WriteNew(QFile::encodeName(fileName), records)) {
    case TNew::Written:
        return true;
    case TNew::Failed:
        return false;
    case TNew::NotNew:
        break;
    }
    return Replace(fileName, records);
}

// NotNew when the file is there already, or when a file without a name
// cannot be made or named here: the hour is then replaced the usual way.
THourFileWriter::TNew THourFileWriter::WriteNew(const QByteArray &name, std::span<const TTrackCacheRec> records) {
    struct stat info {};
    if (::fstatat(folder_.Fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return TNew::NotNew;
    if (records.empty()) {
        const int fd = ::openat(folder_.Fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return TNew::NotNew;
        return ::close(fd) == 0 ? TNew::Written : TNew::Failed;
    }
    const int fd = ::openat(folder_.Fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return TNew::NotNew;
    TNew result = TNew::Failed;
    if (WriteWhole(fd, reinterpret_cast<const char *>(records.data()), records.size_bytes())) {
        char self[32];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        // Fails when another writer was first, or without /proc.
        result = ::linkat(AT_FDCWD, self, folder_.Fd(), name.constData(), AT_SYMLINK_FOLLOW) == 0 ? TNew::Written
                                                                                              : TNew::NotNew;
    }
    ::close(fd);
    return result;
}

bool THourFileWriter::Replace(const QString &fileName, std::span<const TTrackCacheRec> records) {
    return TAtomicFile(folder_.Path() + QLatin1Char('/') + fileName, TAtomicFile::NoSync)
        .Commit(QByteArrayView(reinterpret_cast<const char *>(records.data()), qsizetype(records.size_bytes())));
}
