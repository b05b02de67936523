#pragma once

#include <QByteArray>
#include <QtEndian>
#include <vector>

// Reads the wire's fields at the offsets of its tables, apart from the
// writer's code; frames are cut by their length field.
struct WireFrame {
    QByteArray Bytes;

    quint16 Type() const { return U16(2); }
    quint16 Length() const { return U16(4); }
    quint64 Object() const { return qFromLittleEndian<quint64>(Bytes.constData() + 6); }
    quint8 U8(int at) const { return quint8(Bytes[at]); }
    quint16 U16(int at) const { return qFromLittleEndian<quint16>(Bytes.constData() + at); }
    qint32 I32(int at) const { return qFromLittleEndian<qint32>(Bytes.constData() + at); }
    quint32 U32(int at) const { return qFromLittleEndian<quint32>(Bytes.constData() + at); }
    float F32(int at) const { return qFromLittleEndian<float>(Bytes.constData() + at); }
    double F64(int at) const { return qFromLittleEndian<double>(Bytes.constData() + at); }
};

// Whole frames from the front of `buffer`, which keeps an incomplete tail.
inline std::vector<WireFrame> CutFrames(QByteArray &buffer) {
    std::vector<WireFrame> frames;
    while (buffer.size() >= 16) {
        const int length = qFromLittleEndian<quint16>(buffer.constData() + 4) + 16;
        if (buffer.size() < length)
            break;
        frames.push_back({buffer.left(length)});
        buffer.remove(0, length);
    }
    return frames;
}
