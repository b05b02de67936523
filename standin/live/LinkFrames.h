#pragma once

#include "platform/datetime/DateTime.h"

#include <QByteArray>
#include <utility>
#include <vector>

// The frames the link pushes to workstations: "<<", 16-bit type, 16-bit
// payload length, 64-bit object identifier, payload, ">>"; numbers
// little-endian. Written from the wire's tables alone, so that the
// workstation's reader and this writer check each other.
enum LinkFrameType : quint16 {
    dtPosition = 0,
    dtEvent = 1,
    dtPositionExt = 3,
    dtPositionExt2 = 4,
    dtConnAlive = 6,
    dtPositionExt3 = 7,
};

// What a position frame can carry; each type takes the fields it has room for.
struct LinkPosition {
    TDateTime Time = 0;      // UTC
    float Lon = 0, Lat = 0;
    quint16 Speed = 0;       // km/h
    float Course = 0;        // degrees
    quint8 Satellites = 0;   // 0..127
    bool Valid = false;
    quint8 Digital = 0;      // bit n = input n
    float Analog[4] = {0, 0, 0, 0};
    float Sensor1 = 0, Sensor2 = 0;       // the older kind's two sensors
    float Voltage1 = 0, Voltage2 = 0;     // virtual sensors 1000 and 2000
    float Level1 = 0, Level2 = 0;         // 1002, 1003
    float Level2_1 = 0, Level2_2 = 0;     // 2002, 2003
    quint8 Output = 0;
    bool Idle = false;
    quint32 DriverCode = 0;
    std::vector<std::pair<qint32, float>> Sensors;   // the third kind's items
};

struct LinkEvent {
    TDateTime Time = 0;   // UTC
    qint32 Reaction = 0;
    quint16 Code = 0;
    float Lon = 0, Lat = 0;
};

namespace LinkFrames {

QByteArray Frame(quint16 type, quint64 objectId, const QByteArray &payload);
// Types dtPosition, dtPositionExt, dtPositionExt2 and dtPositionExt3.
QByteArray Position(quint16 type, quint64 objectId, const LinkPosition &position);
QByteArray Event(quint64 objectId, const LinkEvent &event);
QByteArray ConnAlive();

// The course byte of the newer kinds: degrees = byte * 360/255 + 0.5.
quint8 ScaledCourse(float degrees);
// The satellites byte: count in bits 0..6, the fix's validity in bit 7.
quint8 SatellitesByte(quint8 count, bool valid);

} // namespace LinkFrames
