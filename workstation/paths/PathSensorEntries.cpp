/*
 * Builds the rows a path's sensor list offers and converts between their check states and the
 * chart mask. A row's index is the link throughout: element i of the entries, element i of the
 * check states and bit i of the mask mean the same row, so the order Build produces decides what a
 * stored mask means.
 */
#include "workstation/paths/PathSensorEntries.h"

#include "workstation/core/TrackRecords.h"

#include <QCoreApplication>

namespace {

constexpr int AnalogFuelSensorId = 1000;

QString Translated(const char *text) { return QCoreApplication::translate("TTrackParamsFrm", text); }

// The entry text of a sensor, empty for kinds that are not charted.
QString EntryText(unsigned id, const TSensorInfo &sensor) {
    switch (sensor.SType) {
    case TSensorInfo::Analog:
        return sensor.Name + Translated(" (analog)");
    case TSensorInfo::Digital:
        return sensor.Name + Translated(" (digital)");
    case TSensorInfo::Fuel:
        return sensor.Name + (id == AnalogFuelSensorId ? Translated(" (analog)") : Translated(" (fuel)"));
    default:
        return {};
    }
}

} // namespace

namespace PathSensorEntries {

std::vector<TPathSensorEntry> Build(const TSMovePoint &object) {
    std::vector<TPathSensorEntry> entries{{Translated("Speed diagram")}, {Translated("Sending of the data")}};
    for (const auto &[id, sensor] : object.Sensors) {
        // The limit counts entries, not sensors visited, so uncharted kinds take no place; the
        // list ends at 2 + 8 = 10 rows.
        if (entries.size() == FixedEntries + MaxSensors)
            break;
        const QString text = EntryText(id, sensor);
        if (!text.isEmpty())
            entries.push_back({text, true, id, sensor.SType});
    }
    return entries;
}

// The range test comes first because shifting 32 bits by 32 or more is undefined; entry must not
// be negative.
bool IsChecked(quint32 mask, int entry) { return entry < 32 && (mask >> entry) & 1u; }

quint32 WithCheckStates(quint32 mask, const std::vector<bool> &checked) {
    for (size_t i = 0; i < checked.size() && i < 32; ++i) {
        const quint32 bit = 1u << i;
        mask = checked[i] ? (mask | bit) : (mask & ~bit);
    }
    return mask;
}

bool FitsPath(const std::vector<TPathSensorEntry> &entries, const std::vector<bool> &checked) {
    int analog = 0;
    int digital = 0;
    for (size_t i = 0; i < entries.size() && i < checked.size(); ++i) {
        if (!checked[i] || !entries[i].HasSensor)
            continue;
        // Fuel sensors count as analog here, as they do in PathSensorTable::Build.
        ++(entries[i].Kind == TSensorInfo::Digital ? digital : analog);
    }
    return analog <= TTrackContainer::MaxAnalogSlots && digital <= TTrackContainer::MaxDigitalSlots;
}

} // namespace PathSensorEntries
