#pragma once

#include <QBuffer>
#include <QFile>
#include <QString>

// Text written into memory and moved on to its file whenever enough has
// gathered, so that the file gets large writes and a failed one tells the
// system's reason.
class TSpilledText {
public:
    explicit TSpilledText(const QString &path) : file_(path) {}

    bool Open(QString *error);
    QIODevice *Device() { return &chunk_; }

    // Moves the gathered text on once there is enough of it, or whatever there is.
    bool Spill(bool all, QString *error);
    // Adds the whole of another file, a megabyte at a time.
    bool AppendFile(const QString &path, QString *error);

private:
    QFile file_;
    QBuffer chunk_;
};
