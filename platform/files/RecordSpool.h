#pragma once

#include <QByteArray>
#include <QDataStream>
#include <functional>
#include <memory>
#include <vector>

class TPageFile;

// Records written one after another and read back in order. They gather a
// megabyte at a time and go together to a temporary file in the temporary
// folder, so holding them does not grow memory; where no file can be made
// they stay in memory.
class TRecordSpool {
public:
    TRecordSpool();
    ~TRecordSpool();
    TRecordSpool(const TRecordSpool &) = delete;
    TRecordSpool &operator=(const TRecordSpool &) = delete;

    // False when the file did not take what had gathered.
    bool Append(const std::function<void(QDataStream &)> &write);
    // Every record appended, in order, until `read` says no more (*stopped).
    // False when records do not come back as written, or when stopped.
    bool ForEach(const std::function<bool(QDataStream &)> &read, bool *stopped = nullptr) const;
    qsizetype Count() const { return count_; }
    void Clear();

private:
    bool Flush();

    struct TChunk {
        qint64 Offset;
        qsizetype Size;
    };
    std::shared_ptr<TPageFile> file_;
    bool fileTried_ = false;
    std::vector<TChunk> chunks_;
    QByteArray pending_;
    qsizetype count_ = 0;
};
