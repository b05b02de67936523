#pragma once

#include "workstation/core/ObjectRecord.h"

#include <QString>

#include <vector>

// One entry of the path dialog's sensor list: the two fixed charts (speed and
// sending) carry no sensor. The sensor is named by its identifier, not held:
// the object's sensors may be reloaded while the list is shown.
struct TPathSensorEntry {
    QString Text;
    bool HasSensor = false;
    unsigned SensorId = 0;
    quint8 Kind = 0; // the sensor's SType
};

namespace PathSensorEntries {

constexpr int FixedEntries = 2;
constexpr int MaxSensors = 8;

// The two fixed entries, then at most eight of the object's analog, digital
// and fuel sensors in ascending identifier, their kind after the name.
std::vector<TPathSensorEntry> Build(const TSMovePoint &object);

// Entry i is checked when bit i of the chart mask is set.
bool IsChecked(quint32 mask, int entry);
// The mask with bit i = entry i's check state; bits beyond the list kept.
quint32 WithCheckStates(quint32 mask, const std::vector<bool> &checked);

// A path holds at most 6 analog values and 4 digital sensors; what the
// checked entries ask for beyond that cannot be drawn.
bool FitsPath(const std::vector<TPathSensorEntry> &entries, const std::vector<bool> &checked);

} // namespace PathSensorEntries
