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
