/*
 * Keeps byte records in a temporary file made by mkstemp and held open by one descriptor. Append
 * returns the offset a record starts at, and the caller must keep that offset and the size to get
 * the record back with Read. Both name their position in the call, so reading does not move the
 * place of the next append.
 */
#include "platform/files/PageFile.h"

#include "platform/files/TemporaryFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

std::shared_ptr<TPageFile> TPageFile::Create(const QString &folder) {
    TemporaryFiles::RemoveAbandonedOnce(folder);
    QByteArray name = TemporaryFiles::Template(QDir(folder).filePath(QStringLiteral("report-pages")));
    const int descriptor = ::mkstemp(name.data());
    // The folder is missing or not writable, for example; the caller gets a null pointer.
    if (descriptor < 0)
        return nullptr;
    return std::shared_ptr<TPageFile>(new TPageFile(descriptor, QFile::decodeName(name)));
}

TPageFile::~TPageFile() {
    ::close(descriptor_);
    QFile::remove(name_);
}

qint64 TPageFile::Append(QByteArrayView bytes) {
    const qint64 at = end_;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(descriptor_, bytes.data() + written, size_t(bytes.size() - written), at + written);
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes already written stay in the file, but end_ has not moved, so the next Append
        // starts at the same offset and writes over them.
        if (n <= 0)
            return -1;
        written += n;
    }
    end_ += written;
    return at;
}

bool TPageFile::Read(qint64 offset, qsizetype size, QByteArray *bytes) const {
    bytes->resize(size);
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(descriptor_, bytes->data() + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before size bytes were read.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
