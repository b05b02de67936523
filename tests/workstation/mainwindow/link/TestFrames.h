/*
 * Builds binary frames in memory as QByteArray values, one builder per frame type. A builder sizes
 * a zero-filled Payload, fills it through chained Put calls at frame offsets, and hands the bytes
 * to Frame, which adds the 14-byte header and the two closing bytes. Position builders share Fix
 * and start from PlaceOf, which writes time and coordinates at 14, 22 and 26. HeaderStart and
 * EndingIn instead cut or alter a finished frame, giving partial or changed input. Numbers are
 * copied in the byte order of the machine running the tests.
 */
#pragma once

// Frames of the live link written byte by byte at the wire's offsets, for
// the tests; kept apart from the workstation's reader so each checks the other.

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <utility>
#include <vector>

namespace TestFrames {

// A payload addressed by frame offsets (the payload starts at 14).
class Payload {
public:
    explicit Payload(int length) : bytes_(length, '\0') {}
    // The type of the argument decides how many bytes are written, so callers cast where the width
    // matters. Nothing checks the range: frameOffset must be at least 14, and frameOffset - 14 +
    // sizeof value must not exceed the payload length.
    template <typename T> Payload &Put(int frameOffset, T value) {
        std::memcpy(bytes_.data() + frameOffset - 14, &value, sizeof value);
        return *this;
    }
    const QByteArray &Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Header layout: "<<" at 0, type at 2, length at 4, id at 6, payload from 14. The length counts
// the payload alone, so an empty one gives a 16-byte frame announcing 0. Another endMarker spoils
// the first closing byte only.
inline QByteArray Frame(quint16 type, quint64 id, const QByteArray &payload, char endMarker = '>') {
    QByteArray frame("<<");
    const quint16 length = quint16(payload.size());
    frame.append(reinterpret_cast<const char *>(&type), 2);
    frame.append(reinterpret_cast<const char *>(&length), 2);
    frame.append(reinterpret_cast<const char *>(&id), 8);
    frame.append(payload);
    frame.append(endMarker);
    frame.append('>');
    return frame;
}

struct Fix {
    double Time = 0; // UTC
    float X = 37.5f;
    float Y = 55.75f;
    quint16 Speed = 0;
    quint8 Course = 0; // the byte as sent
    quint8 Satellites = 9;
    bool Valid = true;
    // Bit 7 carries validity, the low seven bits the count: 9 satellites give 0x89 when valid and
    // 0x09 when not.
    quint8 SatellitesByte() const { return quint8((Satellites & 0x7F) | (Valid ? 0x80 : 0)); }
};

inline Payload PlaceOf(int length, const Fix &fix) {
    Payload payload(length);
    payload.Put(14, fix.Time).Put(22, fix.X).Put(26, fix.Y);
    return payload;
}

// The last byte goes to offset 54, index 40 of the payload, so length must be 41 or more; bytes
// not written stay zero.
inline QByteArray Position(quint64 id, const Fix &fix, float sensor1 = 0, float sensor2 = 0,
                           int length = 41) {
    Payload payload = PlaceOf(length, fix);
    payload.Put(30, sensor1)
        .Put(34, sensor2)
        .Put(50, fix.Speed)
        .Put(52, fix.Course)
        .Put(54, fix.SatellitesByte());
    return Frame(0, id, payload.Bytes());
}

inline QByteArray Event(quint64 id, double time, qint32 reaction, quint16 code, float x = 30.25f,
                        float y = 59.9f) {
    Payload payload(26);
    payload.Put(14, time).Put(22, reaction).Put(28, code).Put(32, x).Put(36, y);
    return Frame(1, id, payload.Bytes());
}

struct ExtValues {
    quint8 Digital = 0;
    float Analog[4] = {0, 0, 0, 0};
    quint8 Output = 0;
    // 1000, 1002, 1003, 2000, 2002, 2003
    float Voltage1 = 0, Level11 = 0, Level12 = 0, Voltage2 = 0, Level21 = 0, Level22 = 0;
};

// The satellites byte at 63 is the last of the 50; extra appends zero bytes after it, which the
// announced length includes.
inline QByteArray PositionExt(quint64 id, const Fix &fix, const ExtValues &values = {}, int extra = 0) {
    Payload payload = PlaceOf(50 + extra, fix);
    payload.Put(30, values.Voltage1).Put(34, values.Level11).Put(38, values.Level12);
    for (int input = 0; input < 4; ++input)
        payload.Put(42 + 4 * input, values.Analog[input]);
    payload.Put(58, values.Digital).Put(59, fix.Speed).Put(61, fix.Course).Put(62, values.Output);
    payload.Put(63, fix.SatellitesByte());
    return Frame(3, id, payload.Bytes());
}

// Unlike PositionExt, Voltage2 comes before the levels, and the second pair of levels is sent too,
// moving the analog inputs from 42 to 54.
inline QByteArray PositionExt2(quint64 id, const Fix &fix, const ExtValues &values = {}) {
    Payload payload = PlaceOf(62, fix);
    payload.Put(30, values.Voltage1).Put(34, values.Voltage2).Put(38, values.Level11).Put(42, values.Level12);
    payload.Put(46, values.Level21).Put(50, values.Level22);
    for (int input = 0; input < 4; ++input)
        payload.Put(54 + 4 * input, values.Analog[input]);
    payload.Put(70, values.Digital).Put(71, fix.Speed).Put(73, fix.Course).Put(74, values.Output);
    payload.Put(75, fix.SatellitesByte());
    return Frame(4, id, payload.Bytes());
}

struct Ext3Values {
    bool Idle = false;
    quint8 Output = 0;
    quint32 Driver = 0;
    std::vector<std::pair<qint32, float>> Items;
};

// `declaredItems` below 0 declares as many items as are written.
inline QByteArray PositionExt3(quint64 id, const Fix &fix, const Ext3Values &values = {},
                               int declaredItems = -1) {
    const int count = int(values.Items.size());
    // Fixed fields end before offset 41, hence 27 bytes, and an item takes 12: two items make 51
    // bytes, the second starting at 53.
    Payload payload = PlaceOf(27 + 12 * count, fix);
    payload.Put(30, fix.Speed).Put(32, fix.Course).Put(33, fix.SatellitesByte());
    payload.Put(34, quint8((values.Output & 0x7F) | (values.Idle ? 0x80 : 0)));
    // Only the declared count changes with declaredItems; the payload keeps its real size, so the
    // two can be made to disagree.
    payload.Put(35, values.Driver).Put(39, quint16(declaredItems < 0 ? count : declaredItems));
    for (int index = 0; index < count; ++index) {
        payload.Put(41 + 12 * index, values.Items[index].first);
        payload.Put(41 + 12 * index + 4, qint32(-1)); // not used
        payload.Put(41 + 12 * index + 8, values.Items[index].second);
    }
    return Frame(7, id, payload.Bytes());
}

inline QByteArray ConnAlive(quint64 id = 0) {
    return Frame(6, id, {});
}

// The first `count` bytes of a header of `type` announcing `length`.
inline QByteArray HeaderStart(quint16 type, quint16 length, int count = 14) {
    return Frame(type, 0x0807060504030201ull, QByteArray(length, '\0')).left(count);
}

// The frame with the last bytes of its payload replaced by `tail`.
inline QByteArray EndingIn(QByteArray frame, const QByteArray &tail) {
    // The two closing bytes stay in place, and so do the frame's size and announced length. A tail
    // longer than the payload would overwrite the header.
    return frame.replace(frame.size() - 2 - tail.size(), tail.size(), tail);
}

} // namespace TestFrames
