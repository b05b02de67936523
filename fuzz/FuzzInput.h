#pragma once

// What every reader's fuzz target shares: the input as a file for the
// readers that take a path, a selector byte for targets that serve several
// formats, and a check that aborts so the fuzzer keeps the input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace FuzzInput {

inline void Require(bool condition) {
    if (!condition)
        std::abort();
}

// A folder of this process for its input files.
inline QString Folder() {
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/kalvisto-fuzz-") + QString::number(getpid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// The bytes as a file named `name` in the process's folder.
inline QString AsFile(const std::uint8_t *data, std::size_t size, const QString &name) {
    const QString path = Folder() + u'/' + name;
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Require(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    return path;
}

inline QByteArray Bytes(const std::uint8_t *data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace FuzzInput
