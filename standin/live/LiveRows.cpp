/*
 * Turns a stored track row into the position record the link sends. The frame type depends on the
 * object alone, so it stays the same for all its rows, while the values come from the row through
 * the same sensor lookup that fills the sensor list.
 */
#include "standin/live/LiveRows.h"

#include <algorithm>
#include "standin/generator/VehicleSimulator.h"

#include <cmath>

namespace {

constexpr std::size_t ManySensors = 6, FewSensors = 4;

bool HasTankLevels(const FleetObject &object) {
    return std::any_of(object.Sensors.begin(), object.Sensors.end(),
                       [](const Sensor &s) { return s.Id >= 1001 && s.Id <= 1003; });
}

quint8 SatellitesOf(const TrackRow &row) {
    // A fix with more satellites while the sky is open; a few without one.
    const auto second = quint8(DateTimeToClock(row.RegTime) % 7);
    // The remainder runs from 0 to 6, giving 6 to 12 satellites with a fix and 0 to 3 without.
    // Taking it from the row's time makes a row show the same number whenever it is sent.
    return row.Nav ? quint8(6 + second) : quint8(second % 4);
}

} // namespace

namespace LiveRows {

quint16 FrameTypeOf(const FleetObject &object) {
    // The second fuel system is tested first, so it wins over the sensor count.
    if (object.FuelVol2 > 0)
        return dtPositionExt2;
    if (object.Sensors.size() >= ManySensors)
        return dtPositionExt3;
    // The oldest kind has room for switches 1 and 2 only: a tracker that
    // measures the tank sends a kind that carries its levels.
    if (object.Sensors.size() <= FewSensors && !HasTankLevels(object))
        return dtPosition;
    return dtPositionExt;
}

float SensorValue(const Sensor &sensor, const TrackRow &row) {
    switch (sensor.Id) {
    case 1000: return row.Pow;
    case 1001: return row.Fuel1 + row.Fuel2;
    case 1002: return row.Fuel1;
    case 1003: return row.Fuel2;
    case 2000: return row.Pow2;
    case 2001: return row.Fuel1_2 + row.Fuel2_2;
    case 2002: return row.Fuel1_2;
    case 2003: return row.Fuel2_2;
    default: break;
    }
    // Inputs are numbered from 1, and an unmapped 0 falls back to the first. A digital sensor on
    // input 3 tests 1 << 2 and so reads 4 or 0, not 1.
    const int input = std::max(sensor.MappedIn - 1, 0);
    if (sensor.SType == 2)
        return float(row.Switches & (1 << input));
    if (sensor.SType == 1)
        return input == 0 ? row.UnivIn1 : input == 1 ? row.UnivIn2 : 0.0f;
    return 0;
}

LinkPosition PositionOf(const FleetObject &object, const TrackRow &row, bool idle, quint32 driverCode) {
    LinkPosition p;
    p.Time = row.RegTime;
    p.Lon = float(row.X);
    p.Lat = float(row.Y);
    // Clamped before the cast, since a negative or too large speed would wrap around in 16 bits.
    p.Speed = quint16(std::clamp(std::lround(row.Vel), 0L, 0xFFFFL));
    p.Course = row.Cur;
    p.Valid = row.Nav != 0;
    p.Satellites = SatellitesOf(row);
    p.Digital = quint8(row.Switches & 0xFF);
    p.Analog[0] = row.UnivIn1;
    p.Analog[1] = row.UnivIn2;
    p.Voltage1 = row.Pow;
    p.Voltage2 = row.Pow2;
    p.Level1 = row.Fuel1;
    p.Level2 = row.Fuel2;
    p.Level2_1 = row.Fuel1_2;
    p.Level2_2 = row.Fuel2_2;
    p.Idle = idle;
    p.DriverCode = driverCode;
    // Sensors 1 and 2 go out twice, in fields of their own and in the list, which holds every
    // sensor in the object's order.
    for (const Sensor &sensor : object.Sensors) {
        const float value = SensorValue(sensor, row);
        if (sensor.Id == 1)
            p.Sensor1 = value;
        else if (sensor.Id == 2)
            p.Sensor2 = value;
        p.Sensors.emplace_back(sensor.Id, value);
    }
    return p;
}

} // namespace LiveRows
