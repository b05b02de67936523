/*
 * Serializes records into a memory buffer and moves the buffer to a page file whenever it reaches
 * the chunk size. Each chunk is remembered by offset and size; ForEach replays the chunks in order
 * and then the buffer, which holds the newest records. A record is never split between chunks,
 * because the size is checked after a whole record is written.
 */
#include "platform/files/RecordSpool.h"

#include "platform/files/PageFile.h"

#include <QDir>

namespace {

constexpr qsizetype ChunkBytes = 1 << 20;

} // namespace

TRecordSpool::TRecordSpool() = default;

TRecordSpool::~TRecordSpool() = default;

bool TRecordSpool::Append(const std::function<void(QDataStream &)> &write) {
    {
        QDataStream out(&pending_, QIODevice::Append);
        write(out);
    }
    ++count_;
    // With records of 300000 bytes the fourth brings the buffer to 1200000, past 1048576, and all
    // four go out as one chunk.
    return pending_.size() < ChunkBytes || Flush();
}

bool TRecordSpool::Flush() {
    if (!fileTried_)
        file_ = TPageFile::Create(QDir::tempPath());
    // Remembered even on failure, so that later appends to a full buffer do not try to make the
    // file each time.
    fileTried_ = true;
    if (!file_)
        return true; // kept in memory
    const qint64 offset = file_->Append(pending_);
    // The buffer is not cleared here, so its records can still be read from memory.
    if (offset < 0)
        return false;
    chunks_.push_back({offset, pending_.size()});
    pending_.clear();
    return true;
}

bool TRecordSpool::ForEach(const std::function<bool(QDataStream &)> &read, bool *stopped) const {
    if (stopped)
        *stopped = false;
    const auto readAll = [&](const QByteArray &bytes) {
        QDataStream in(bytes);
        while (!in.atEnd()) {
            const bool more = read(in);
            // Checked before the callback's answer: a record that did not decode is a failure, not
            // a stop.
            if (in.status() != QDataStream::Ok)
                return false;
            if (!more) {
                if (stopped)
                    *stopped = true;
                return false;
            }
        }
        return true;
    };
    QByteArray bytes;
    // Chunks are recorded after a successful file append, so file_ is set whenever there is one.
    for (const TChunk &chunk : chunks_)
        if (!file_->Read(chunk.Offset, chunk.Size, &bytes) || !readAll(bytes))
            return false;
    return readAll(pending_);
}

void TRecordSpool::Clear() {
    // Letting go of the page file removes it; the next full buffer may then try to make a new one.
    file_.reset();
    fileTried_ = false;
    chunks_.clear();
    pending_.clear();
    count_ = 0;
}
