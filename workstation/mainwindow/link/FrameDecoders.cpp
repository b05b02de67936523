/*
 * Turns the raw bytes of one complete frame into a typed record. A decoder first compares the
 * payload length with its layout, then copies the fields from fixed offsets, and last checks that
 * time, place and sensor values are usable. The checks come after the copying, so a record may be
 * filled although the status is not Ok; callers must look at the status before they use it.
 */
#include "workstation/mainwindow/link/FrameDecoders.h"

#include "workstation/mainwindow/link/LinkBytes.h"

#include <cmath>
#include <initializer_list>

namespace {

// 360/255 as the server's clients have always taken it.
constexpr double kCourseStep = 1.41176470588235;

// Reads at offsets counted from the frame's "<".
class TFrameBytes {
public:
    TFrameBytes(const std::uint8_t *data, const TFrameRef &frame) : at_(data + frame.Offset) {}
    // No bounds are checked here, so a decoder has to test the frame's length before its first
    // read.
    template <typename T> T Get(std::size_t offset) const { return ReadLinkValue<T>(at_ + offset); }
    float Float(std::size_t offset) const { return Get<float>(offset); }
    std::uint8_t Byte(std::size_t offset) const { return at_[offset]; }

private:
    const std::uint8_t *at_;
};

// The lower bound is included and the upper one is not: 2958465.99 passes, 2958466.0 fails.
bool TimeUsable(double time) {
    return std::isfinite(time) && time >= kEarliestFrameTime && time < kLatestFrameTime;
}

TDecodeStatus CheckPlace(double time, float x, float y) {
    // Time is tested first, so a frame whose time and place are both bad reports BadTime.
    if (!TimeUsable(time))
        return TDecodeStatus::BadTime;
    if (!std::isfinite(x) || !std::isfinite(y))
        return TDecodeStatus::BadPlace;
    return TDecodeStatus::Ok;
}

// A sensor value that is not finite has no meaning and no integer form: the
// frame is refused like one with an unusable time or place.
TDecodeStatus CheckSensors(TDecodeStatus place, std::initializer_list<float> values) {
    // A fault found earlier wins over a bad sensor value.
    if (place != TDecodeStatus::Ok)
        return place;
    for (const float value : values)
        if (!std::isfinite(value))
            return TDecodeStatus::BadSensor;
    return TDecodeStatus::Ok;
}

// Time, longitude and latitude at 14, 22 and 26 in every position frame.
TFixFields PlaceOf(const TFrameBytes &bytes) {
    TFixFields fix;
    fix.Time = bytes.Get<double>(14);
    fix.X = bytes.Float(22);
    fix.Y = bytes.Float(26);
    return fix;
}

} // namespace

// The result keeps its fraction: byte 90 gives 127.06 + 0.5, about 127.56.
float TFixFields::ScaledCourse() const {
    return float(CourseByte * kCourseStep + 0.5);
}

TDecodeStatus DecodePosition(const std::uint8_t *data, const TFrameRef &frame, TPositionFrame &out) {
    // The payload starts at offset 14, so 41 bytes reach offset 54, the satellites byte read last.
    if (frame.Length < kPositionPayload)
        return TDecodeStatus::ShortPayload;
    const TFrameBytes bytes(data, frame);
    out.Fix = PlaceOf(bytes);
    out.Sensor1 = bytes.Float(30);
    out.Sensor2 = bytes.Float(34);
    out.Fix.Speed = bytes.Get<std::uint16_t>(50);
    out.Fix.CourseByte = bytes.Byte(52);
    out.Fix.SatellitesByte = bytes.Byte(54);
    return CheckSensors(CheckPlace(out.Fix.Time, out.Fix.X, out.Fix.Y), {out.Sensor1, out.Sensor2});
}

TDecodeStatus DecodeEvent(const std::uint8_t *data, const TFrameRef &frame, TEventFrame &out) {
    if (frame.Length < kEventPayload)
        return TDecodeStatus::ShortPayload;
    const TFrameBytes bytes(data, frame);
    out.Time = bytes.Get<double>(14);
    out.ReactionId = bytes.Get<std::int32_t>(22);
    out.Code = bytes.Get<std::uint16_t>(28);
    out.X = bytes.Float(32);
    out.Y = bytes.Float(36);
    return CheckPlace(out.Time, out.X, out.Y);
}

TDecodeStatus DecodePositionExt(const std::uint8_t *data, const TFrameRef &frame, TPositionExtFrame &out) {
    // The second kind puts the second system's voltage at 34 and its two
    // levels after the first system's, which moves the rest along.
    const bool second = frame.Type == dtPositionExt2;
    // In the first kind the levels are at 34 and 38, the four analog inputs at 42 to 57 and the
    // digital byte at 58. The second kind's extra voltage moves the levels by 4; its two extra
    // levels move the rest by 12 in all, to 54 and 70.
    const std::size_t levels = second ? 38 : 34;
    const std::size_t analog = second ? 54 : 42;
    const std::size_t digital = second ? 70 : 58;
    if (frame.Length < (second ? kPositionExt2Payload : kPositionExtPayload))
        return TDecodeStatus::ShortPayload;
    const TFrameBytes bytes(data, frame);
    out.Fix = PlaceOf(bytes);
    out.Systems[0] = {bytes.Float(30), bytes.Float(levels), bytes.Float(levels + 4)};
    // Zeros are written for the first kind, so a reused record keeps no old values and the finite
    // check below passes for this system.
    out.Systems[1] =
        second ? TFuelSystemValues{bytes.Float(34), bytes.Float(46), bytes.Float(50)} : TFuelSystemValues{};
    for (std::size_t input = 0; input < 4; ++input)
        out.Analog[input] = bytes.Float(analog + 4 * input);
    out.Digital = bytes.Byte(digital);
    out.Fix.Speed = bytes.Get<std::uint16_t>(digital + 1);
    out.Fix.CourseByte = bytes.Byte(digital + 3);
    out.Output = bytes.Byte(digital + 4);
    out.Fix.SatellitesByte = bytes.Byte(digital + 5);
    const TFuelSystemValues &a = out.Systems[0], &b = out.Systems[1];
    return CheckSensors(CheckPlace(out.Fix.Time, out.Fix.X, out.Fix.Y),
                        {a.Voltage, a.Level1, a.Level2, b.Voltage, b.Level1, b.Level2, out.Analog[0], out.Analog[1],
                         out.Analog[2], out.Analog[3]});
}

TDecodeStatus DecodePositionExt3(const std::uint8_t *data, const TFrameRef &frame, TPositionExt3Frame &out) {
    if (frame.Length < kPositionExt3Payload)
        return TDecodeStatus::ShortPayload;
    const TFrameBytes bytes(data, frame);
    const std::size_t count = bytes.Get<std::uint16_t>(kSensorItemCountOffset);
    // This must come before the resize and the item reads, as the count is taken from the frame
    // itself. Three items need 27 + 36 = 63 payload bytes.
    if (kPositionExt3Payload + kSensorItemSize * count > frame.Length)
        return TDecodeStatus::ItemsOverrun;
    out.Fix = PlaceOf(bytes);
    out.Fix.Speed = bytes.Get<std::uint16_t>(30);
    out.Fix.CourseByte = bytes.Byte(32);
    out.Fix.SatellitesByte = bytes.Byte(33);
    out.StateByte = bytes.Byte(34);
    out.DriverCode = bytes.Get<std::uint32_t>(35);
    out.Items.resize(count);
    for (std::size_t index = 0; index < count; ++index) {
        // Items start right after the two-byte count: item 0 is at 41 with its value at 49, item 1
        // at 53 with its value at 61.
        const std::size_t item = kSensorItemCountOffset + 2 + kSensorItemSize * index;
        out.Items[index] = {bytes.Get<std::int32_t>(item), bytes.Float(item + 8)};
    }
    // The place is judged before the items, so that its fault is the one reported when both are
    // bad.
    const TDecodeStatus place = CheckPlace(out.Fix.Time, out.Fix.X, out.Fix.Y);
    for (const TSensorItem &item : out.Items)
        if (!std::isfinite(item.Value))
            return place == TDecodeStatus::Ok ? TDecodeStatus::BadSensor : place;
    return place;
}

const char *DecodeStatusText(TDecodeStatus status) {
    switch (status) {
    case TDecodeStatus::Ok:
        return "ok";
    case TDecodeStatus::ShortPayload:
        return "payload shorter than its layout";
    case TDecodeStatus::ItemsOverrun:
        return "sensor items beyond the payload";
    case TDecodeStatus::BadTime:
        return "time not usable";
    case TDecodeStatus::BadPlace:
        return "coordinates not finite";
    case TDecodeStatus::BadSensor:
        return "sensor value not finite";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}
