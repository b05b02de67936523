#pragma once

#include <QByteArray>
#include <QtEndian>
#include <vector>

// A plain 16-bit PCM wave file, written byte by byte so that tests do not
// depend on the decoder they check.
inline QByteArray PcmWaveBytes(const std::vector<qint16> &samples, int rate, int channels) {
    const auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    const auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    const quint32 dataSize = quint32(samples.size() * 2);
    QByteArray bytes = "RIFF" + le32(36 + dataSize) + "WAVEfmt " + le32(16) + le16(1) + le16(quint16(channels)) +
                       le32(quint32(rate)) + le32(quint32(rate * channels * 2)) + le16(quint16(channels * 2)) +
                       le16(16) + "data" + le32(dataSize);
    for (qint16 s : samples)
        bytes += le16(quint16(s));
    return bytes;
}
