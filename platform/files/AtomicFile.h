#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <memory>

// A file replaced only by its complete new contents. The bytes go out
// unbuffered, so a short write (a full disk, a file size limit) shows in the
// count written and cancels the replacement: a buffered QSaveFile would
// commit the cut file as whole. Whatever fails, the previous file stays.
class TAtomicFile {
public:
    // Durable files reach the disk before they replace the previous one.
    // SyncLater files replace it at once and are put on the disk by a
    // background thread, so a large file costs its writer no disk wait.
    // NoSync is for caches: the rename still leaves either the whole new
    // file or the previous one, and after a system crash a cache file may be
    // empty or cut, which its reader takes as missing.
    enum TSync { Durable, SyncLater, NoSync };

    explicit TAtomicFile(const QString &fileName, TSync sync = Durable);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    // Optional: makes the temporary file beside the target now, so a target
    // that cannot be written is known before costly contents are made.
    bool Open();
    // Adds bytes to the new contents as they are made, for contents too
    // large to hold; false (and every later call false) when they cannot
    // all be written.
    bool Append(QByteArrayView bytes);
    // Writes all of bytes after what was appended and puts the whole in
    // place of the previous file.
    bool Commit(QByteArrayView bytes = {});
    // Why Open or Commit failed, the system's reason in the program's language.
    QString ErrorString() const { return error_; }

private:
    class TUnsynced;

    bool Fail();
    bool Settle(bool ok);
    bool WriteAll(QByteArrayView bytes);

    QSaveFile file_;
    std::unique_ptr<TUnsynced> unsynced_;
    TSync sync_;
    QString error_;
    bool failed_ = false;
};
