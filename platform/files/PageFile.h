#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// The temporary file that pages out of memory wait in: records one after
// the other, found by their offsets. It is named as the program's other
// temporary files are, so one a killed program left is removed by the next
// program that pages a report out; it goes when its last holder does.
class TPageFile {
public:
    // None when no file can be made in the folder.
    static std::shared_ptr<TPageFile> Create(const QString &folder);
    ~TPageFile();
    TPageFile(const TPageFile &) = delete;
    TPageFile &operator=(const TPageFile &) = delete;

    // Where the bytes went; -1 when they could not all be written.
    qint64 Append(QByteArrayView bytes);
    // False when the file does not give back `size` bytes from `offset`.
    bool Read(qint64 offset, qsizetype size, QByteArray *bytes) const;
    QString FileName() const { return name_; }

private:
    TPageFile(int descriptor, QString name) : descriptor_(descriptor), name_(std::move(name)) {}

    int descriptor_;
    QString name_;
    qint64 end_ = 0;
};
