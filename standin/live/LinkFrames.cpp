/*
 * Builds the binary frames of the live link. Position picks a layout by type, a helper fills a
 * zeroed Payload, and Frame puts the header and the end marker around it. Offsets in the helpers
 * count from the frame's start, so a payload of n bytes ends at offset 13 + n, and its size must
 * grow with its last field. Bytes that no Put touches stay zero.
 */
#include "standin/live/LinkFrames.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Little-endian writer over a payload of fixed size; offsets count from the
// start of the frame, as the wire's tables give them.
class Payload {
public:
    explicit Payload(int length) : bytes_(length, '\0') {}

    template <typename T> void Put(int frameOffset, T value) {
        // Offset 14 is payload byte 0 and offset 30 is byte 16. The bounds are checked only where
        // Q_ASSERT is compiled in, so offsets and payload sizes have to agree by construction.
        const int at = frameOffset - HeaderSize;
        Q_ASSERT(at >= 0 && at + int(sizeof(T)) <= bytes_.size());
        qToLittleEndian(value, bytes_.data() + at);
    }
    void PutByte(int frameOffset, quint8 value) { Put<quint8>(frameOffset, value); }

    const QByteArray &Bytes() const { return bytes_; }

    static constexpr int HeaderSize = 14;

private:
    QByteArray bytes_;
};

constexpr double CourseStep = 1.41176470588235;

// Fills offsets 14 to 29, the same in the four position kinds, so their own fields start at 30.
void PutCommon(Payload &p, const LinkPosition &pos) {
    p.Put<double>(14, pos.Time);
    p.Put<float>(22, pos.Lon);
    p.Put<float>(26, pos.Lat);
}

void PutAnalog(Payload &p, int frameOffset, const LinkPosition &pos) {
    for (int i = 0; i < 4; ++i)
        p.Put<float>(frameOffset + 4 * i, pos.Analog[i]);
}

QByteArray OlderKind(const LinkPosition &pos) {
    Payload p(41);
    PutCommon(p, pos);
    p.Put<float>(30, pos.Sensor1);
    p.Put<float>(34, pos.Sensor2);
    // Offsets 38 to 49, and 53 further down, are left zero.
    p.Put<quint16>(50, pos.Speed);
    // This kind carries whole degrees in one byte; courses past 255 cannot be told.
    p.PutByte(52, quint8(std::clamp(int(pos.Course), 0, 255)));
    p.PutByte(54, LinkFrames::SatellitesByte(pos.Satellites, pos.Valid));
    return p.Bytes();
}

QByteArray Extended(const LinkPosition &pos) {
    Payload p(50);
    PutCommon(p, pos);
    p.Put<float>(30, pos.Voltage1);
    p.Put<float>(34, pos.Level1);
    p.Put<float>(38, pos.Level2);
    PutAnalog(p, 42, pos);
    p.PutByte(58, pos.Digital);
    p.Put<quint16>(59, pos.Speed);
    p.PutByte(61, LinkFrames::ScaledCourse(pos.Course));
    p.PutByte(62, pos.Output);
    p.PutByte(63, LinkFrames::SatellitesByte(pos.Satellites, pos.Valid));
    return p.Bytes();
}

QByteArray TwoSystems(const LinkPosition &pos) {
    Payload p(62);
    PutCommon(p, pos);
    p.Put<float>(30, pos.Voltage1);
    p.Put<float>(34, pos.Voltage2);
    p.Put<float>(38, pos.Level1);
    p.Put<float>(42, pos.Level2);
    p.Put<float>(46, pos.Level2_1);
    p.Put<float>(50, pos.Level2_2);
    PutAnalog(p, 54, pos);
    p.PutByte(70, pos.Digital);
    p.Put<quint16>(71, pos.Speed);
    p.PutByte(73, LinkFrames::ScaledCourse(pos.Course));
    p.PutByte(74, pos.Output);
    p.PutByte(75, LinkFrames::SatellitesByte(pos.Satellites, pos.Valid));
    return p.Bytes();
}

QByteArray WithItems(const LinkPosition &pos) {
    // The length field has 16 bits, so at most (65535 - 27) / 12 = 5459 items fit; further sensors
    // are dropped without notice.
    const int items = int(std::min<std::size_t>(pos.Sensors.size(), (0xFFFF - 27) / 12));
    Payload p(27 + 12 * items);
    PutCommon(p, pos);
    p.Put<quint16>(30, pos.Speed);
    p.PutByte(32, LinkFrames::ScaledCourse(pos.Course));
    p.PutByte(33, LinkFrames::SatellitesByte(pos.Satellites, pos.Valid));
    // Bit 7 belongs to Idle, so the output's own top bit is cut: Output 0x83 with Idle false goes
    // out as 0x03.
    p.PutByte(34, quint8((pos.Output & 0x7F) | (pos.Idle ? 0x80 : 0)));
    p.Put<quint32>(35, pos.DriverCode);
    p.Put<quint16>(39, quint16(items));
    for (int i = 0; i < items; ++i) {
        // An item takes 12 bytes: the number at 0, four zero bytes, the value at 8. The second
        // item thus starts at offset 53.
        p.Put<qint32>(41 + 12 * i, pos.Sensors[std::size_t(i)].first);
        p.Put<float>(41 + 12 * i + 8, pos.Sensors[std::size_t(i)].second);
    }
    return p.Bytes();
}

} // namespace

namespace LinkFrames {

// The header is 2 + 2 + 2 + 8 = 14 bytes, and the length counts the payload alone, without header
// or end marker. A payload must not exceed 65535 bytes, or the cast would cut its length.
QByteArray Frame(quint16 type, quint64 objectId, const QByteArray &payload) {
    QByteArray frame(Payload::HeaderSize, '\0');
    frame[0] = '<';
    frame[1] = '<';
    qToLittleEndian<quint16>(type, frame.data() + 2);
    qToLittleEndian<quint16>(quint16(payload.size()), frame.data() + 4);
    qToLittleEndian<quint64>(objectId, frame.data() + 6);
    return frame + payload + QByteArrayLiteral(">>");
}

QByteArray Position(quint16 type, quint64 objectId, const LinkPosition &position) {
    switch (type) {
    case dtPosition: return Frame(type, objectId, OlderKind(position));
    case dtPositionExt: return Frame(type, objectId, Extended(position));
    case dtPositionExt2: return Frame(type, objectId, TwoSystems(position));
    case dtPositionExt3: return Frame(type, objectId, WithItems(position));
    // Without asserts an unlisted type yields an empty array, which is no frame at all.
    default: Q_ASSERT_X(false, "LinkFrames::Position", "not a position type"); return {};
    }
}

QByteArray Event(quint64 objectId, const LinkEvent &event) {
    Payload p(26);
    p.Put<double>(14, event.Time);
    p.Put<qint32>(22, event.Reaction);
    // Offsets 26, 27, 30 and 31, on either side of the code, stay zero.
    p.Put<quint16>(28, event.Code);
    p.Put<float>(32, event.Lon);
    p.Put<float>(36, event.Lat);
    return Frame(dtEvent, objectId, p.Bytes());
}

QByteArray ConnAlive() { return Frame(dtConnAlive, 0, {}); }

quint8 ScaledCourse(float degrees) {
    // Picks the nearest byte: 90 degrees give 89.5 / 1.41 = 63.4, so 63, which reads back as about
    // 89.4. The clamp keeps a course outside the circle from wrapping in the cast: 400 gives 255.
    return quint8(std::clamp(std::lround((double(degrees) - 0.5) / CourseStep), 0L, 255L));
}

// Nine satellites with a valid fix give 0x89. A count above 127 loses its top bit, so 130 would
// read as 2.
quint8 SatellitesByte(quint8 count, bool valid) { return quint8((count & 0x7F) | (valid ? 0x80 : 0)); }

} // namespace LinkFrames
