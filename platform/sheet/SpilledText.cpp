/*
 * Gathers text in a memory buffer and moves it to a file in large writes. After Open(), callers
 * write to Device() and call Spill() from time to time; the last call must pass true, or the
 * remaining text never reaches the file.
 */
#include "platform/sheet/SpilledText.h"

#include "platform/files/SystemReason.h"

namespace {

constexpr qsizetype ChunkBytes = 1 << 20;

} // namespace

bool TSpilledText::Open(QString *error) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !chunk_.open(QIODevice::WriteOnly)) {
        *error = SystemReason::OfFile(file_);
        return false;
    }
    return true;
}

bool TSpilledText::Spill(bool all, QString *error) {
    QByteArray &text = chunk_.buffer();
    if (!all && text.size() < ChunkBytes)
        return true;
    // A write may take only part of the text, so the loop goes on from where it stopped.
    for (qsizetype at = 0; at < text.size();) {
        const qint64 written = file_.write(text.constData() + at, text.size() - at);
        if (written <= 0) {
            *error = SystemReason::OfFile(file_);
            return false;
        }
        at += written;
    }
    text.clear();
    // Clearing the bytes does not move the buffer's position; without the seek the next write
    // would land past a gap.
    chunk_.seek(0);
    return true;
}

bool TSpilledText::AppendFile(const QString &path, QString *error) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = SystemReason::OfFile(source);
        return false;
    }
    while (!source.atEnd()) {
        chunk_.write(source.read(ChunkBytes));
        if (!Spill(false, error))
            return false;
    }
    return true;
}
