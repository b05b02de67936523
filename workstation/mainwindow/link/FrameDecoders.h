#pragma once

#include "workstation/mainwindow/link/ServerFrame.h"

#include <cstdint>
#include <vector>

// What every position frame carries at the same place.
struct TFixFields {
    double Time = 0; // UTC, days since 1899-12-30
    float X = 0;     // longitude
    float Y = 0;     // latitude
    std::uint16_t Speed = 0;
    std::uint8_t CourseByte = 0;
    std::uint8_t SatellitesByte = 0; // count in bits 0..6, navigation valid in bit 7

    int Satellites() const { return SatellitesByte & 0x7F; }
    bool NavValid() const { return (SatellitesByte & 0x80) != 0; }
    // The newer kinds scale the course byte to degrees.
    float ScaledCourse() const;
};

// dtPosition: the course byte is in degrees as it stands.
struct TPositionFrame {
    TFixFields Fix;
    float Sensor1 = 0;
    float Sensor2 = 0;
};

struct TEventFrame {
    double Time = 0; // UTC
    std::int32_t ReactionId = 0;
    std::uint16_t Code = 0;
    float X = 0;
    float Y = 0;
};

// One fuel system: its supply voltage and its two tank levels.
struct TFuelSystemValues {
    float Voltage = 0;
    float Level1 = 0;
    float Level2 = 0;
};

// dtPositionExt and dtPositionExt2; the first carries no second fuel system.
struct TPositionExtFrame {
    TFixFields Fix;
    TFuelSystemValues Systems[2];
    float Analog[4] = {0, 0, 0, 0};
    std::uint8_t Digital = 0; // bit n = input n
    std::uint8_t Output = 0;
};

struct TSensorItem {
    std::int32_t Id = 0;
    float Value = 0;
};

// dtPositionExt3.
struct TPositionExt3Frame {
    TFixFields Fix;
    std::uint8_t StateByte = 0; // bit 7 idle, bits 0..6 output
    std::uint32_t DriverCode = 0;
    std::vector<TSensorItem> Items;

    bool Idle() const { return (StateByte & 0x80) != 0; }
    std::uint8_t Output() const { return StateByte & 0x7F; }
};

enum class TDecodeStatus {
    Ok,
    ShortPayload, // the length is below the type's layout
    ItemsOverrun, // the sensor items do not fit in the length
    BadTime,      // not finite, or outside the years the clock handles
    BadPlace,     // a coordinate is not finite
    BadSensor,    // a sensor value is not finite
};

// The smallest payload each type's layout needs.
constexpr std::uint16_t kPositionPayload = 41;
constexpr std::uint16_t kEventPayload = 26;
constexpr std::uint16_t kPositionExtPayload = 50;
constexpr std::uint16_t kPositionExt2Payload = 62;
constexpr std::uint16_t kPositionExt3Payload = 27; // before its items
constexpr std::uint16_t kSensorItemSize = 12;
// Where the third extended kind gives the number of its sensor items.
constexpr std::size_t kSensorItemCountOffset = 39;

// Times from 0001-01-01 to the end of 9999-12-31: the range of dates.
constexpr double kEarliestFrameTime = -693593.0;
constexpr double kLatestFrameTime = 2958466.0;

// Each decoder takes the scanned bytes and a complete frame in them of its
// type; extra payload beyond the layout is ignored.
TDecodeStatus DecodePosition(const std::uint8_t *data, const TFrameRef &frame, TPositionFrame &out);
TDecodeStatus DecodeEvent(const std::uint8_t *data, const TFrameRef &frame, TEventFrame &out);
TDecodeStatus DecodePositionExt(const std::uint8_t *data, const TFrameRef &frame, TPositionExtFrame &out);
TDecodeStatus DecodePositionExt3(const std::uint8_t *data, const TFrameRef &frame, TPositionExt3Frame &out);

const char *DecodeStatusText(TDecodeStatus status);
