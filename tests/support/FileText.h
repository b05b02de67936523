#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole-file access for tests that prepare or inspect files byte for byte.
inline bool WriteFileText(const QString &path, const QByteArray &text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// "<missing>" when the file cannot be read.
inline QByteArray FileText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASCII text as a UTF-16 editor saves it (little-endian, no mark): a NUL
// after every character, what a reader of 8-bit text must not take for text.
inline QByteArray AsUtf16(const QByteArray &ascii) {
    QByteArray wide;
    for (char c : ascii)
        wide += QByteArray(1, c) + '\0';
    return wide;
}
