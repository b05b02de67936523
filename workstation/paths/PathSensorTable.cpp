/*
 * Turns the checked rows of the sensor list into what a path loads: analog column numbers, digital
 * bits and digital descriptions. Both public functions walk the rows through ForCheckedSensors,
 * which looks each sensor up by identifier, so rows without a sensor and sensors the object has
 * lost drop out in one place. Build starts from empty tables, so it can be run again on the same
 * path.
 */
#include "workstation/paths/PathSensorTable.h"

#include "workstation/core/TrackRecords.h"

namespace {

constexpr int UnivIn1Column = 12;
constexpr int UnivIn2Column = 11;

// The checked sensors that the object still has, in list order.
template <class TVisit>
void ForCheckedSensors(const TSMovePoint &object, const std::vector<TPathSensorEntry> &entries,
                       const std::vector<bool> &checked, TVisit visit) {
    // The shorter of the two vectors sets the end, so a check state without an entry is ignored.
    for (size_t i = 0; i < entries.size() && i < checked.size(); ++i) {
        if (!checked[i] || !entries[i].HasSensor)
            continue;
        if (const auto found = object.Sensors.find(entries[i].SensorId); found != object.Sensors.end())
            visit(entries[i].SensorId, found->second);
    }
}

// The caller must have checked that a digital slot is free, as DigitalCount indexes the arrays
// unchecked. Texts stay as Build reset them when a reaction is not in the map.
void AddDigital(TTrackContainer &path, unsigned id, const TSensorInfo &sensor, const TReactionInfoMap &reactions) {
    TUsedDigSensorsInfo &slot = path.DigSensors[size_t(path.DigitalCount)];
    slot.StateStart = 0;
    slot.LastTime = 0;
    slot.Name = sensor.Name;
    slot.SensorId = int(id);
    if (const auto state0 = reactions.find(unsigned(sensor.Reaction0)); state0 != reactions.end()) {
        slot.StateText0 = state0->second.StateMsgText;
        slot.EventText0 = state0->second.DispMsgText;
    }
    if (const auto state1 = reactions.find(unsigned(sensor.Reaction1)); state1 != reactions.end()) {
        slot.StateText1 = state1->second.StateMsgText;
        slot.EventText1 = state1->second.DispMsgText;
    }
    // The count rises only here, at the end, so a sensor's description and its bit share one
    // index.
    path.DigitalBits[size_t(path.DigitalCount++)] = sensor.MappedIn;
}

} // namespace

namespace PathSensorTable {

bool ShowsFuelEvents(const TSMovePoint &object, const std::vector<TPathSensorEntry> &entries,
                     const std::vector<bool> &checked) {
    bool shows = false;
    ForCheckedSensors(object, entries, checked, [&shows](unsigned, const TSensorInfo &sensor) {
        if (sensor.SType != TSensorInfo::Analog && sensor.SType != TSensorInfo::Digital &&
            sensor.TrackColumn >= 8 && sensor.TrackColumn <= 10)
            shows = true;
    });
    return shows;
}

void Build(TTrackContainer &path, const TSMovePoint &object, const std::vector<TPathSensorEntry> &entries,
           const std::vector<bool> &checked, const TReactionInfoMap &reactions) {
    path.AnalogCount = 0;
    path.DigitalCount = 0;
    path.AnalogColumns.fill(0);
    path.DigitalBits.fill(0);
    path.DigSensors = {};
    ForCheckedSensors(object, entries, checked, [&](unsigned id, const TSensorInfo &sensor) {
        if (sensor.SType == TSensorInfo::Digital) {
            if (path.DigitalCount < TTrackContainer::MaxDigitalSlots)
                AddDigital(path, id, sensor, reactions);
        } else if (path.AnalogCount < TTrackContainer::MaxAnalogSlots) {
            // For an analog sensor MappedIn picks the input: 1 gives column 12, any other value
            // column 11.
            const int column = sensor.SType == TSensorInfo::Analog
                                   ? (sensor.MappedIn == 1 ? UnivIn1Column : UnivIn2Column)
                                   : sensor.TrackColumn;
            path.AnalogColumns[size_t(path.AnalogCount++)] = column;
        }
    });
}

} // namespace PathSensorTable
