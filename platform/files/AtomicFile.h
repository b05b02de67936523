#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A file replaced only by its complete new contents. The bytes go out
// unbuffered, so a short write (a full disk, a file size limit) shows in the
// count written and cancels the replacement: a buffered QSaveFile would
// commit the cut file as whole. Whatever fails, the previous file stays.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString &fileName);

    // Optional: makes the temporary file beside the target now, so a target
    // that cannot be written is known before costly contents are made.
    bool Open();
    // Writes all of bytes and puts them in place of the previous file.
    bool Commit(QByteArrayView bytes);
    // Why Open or Commit failed, as the system told it.
    QString ErrorString() const { return error_; }

private:
    bool Fail();

    QSaveFile file_;
    QString error_;
};
