/*
 * Lists the event sources a user can choose for the events report, each as a kind and an element,
 * and turns the kind of a printed event back into text. The fixed entries come first, and an
 * object's own sensors follow them.
 */
#include "workstation/reports/events/EventSources.h"

namespace {

// The server's source kinds and the elements of the fixed entries.
constexpr int Navigator = 1, Speed = 2, Output = 3, Sensor = 4, Route = 5, GeofenceIn = 6, GeofenceOut = 7,
              TimeLoss = 9;

} // namespace

// Without an object there is a single engine entry, element 1000; ForObject splits it into
// elements 1000 and 2000.
TEventSourceList TEventSources::Defaults() {
    return {{tr("Navigator"), {Navigator, 100}},
            {tr("Output"), {Output, 300}},
            {tr("Engine"), {Sensor, 1000}},
            {tr("Time loss"), {TimeLoss, 550}}};
}

TEventSourceList TEventSources::ForObject(const TSMovePoint &object) {
    // The engines use elements 1000 and 2000 of the sensor kind. Sensors added below stay under
    // 1000, so no kind and element pair appears twice.
    TEventSourceList sources{{tr("Navigator"), {Navigator, 100}},
                             {tr("Output"), {Output, 300}},
                             {tr("Двигатель основной ТС"), {Sensor, 1000}},
                             {tr("Двигатель дополнительной ТС"), {Sensor, 2000}},
                             {tr("Time loss"), {TimeLoss, 550}}};
    // The sensor map is keyed by identifier, so it is walked in ascending order.
    for (const auto &[id, sensor] : object.Sensors)
        if (id < unsigned(FirstSystemSensor))
            sources.push_back({sensor.Name, {Sensor, qint32(id)}, sensor.EventSelected});
    return sources;
}

QString TEventSources::SourceText(int sourceId, const QString &sourceName) {
    const QString quoted = QStringLiteral("'") + sourceName + QStringLiteral("'");
    // Navigator and Speed ignore the name. A kind without a case, TimeLoss included, reads
    // "Device".
    switch (sourceId) {
    case Navigator: return tr("Navigator");
    case Speed: return tr("Speed sensor");
    case Output: return tr("Output") + QStringLiteral(": ") + quoted;
    case Sensor: return tr("Sensor:") + QStringLiteral(" ") + quoted;
    case Route: return tr("Route") + QStringLiteral(": ") + quoted;
    case GeofenceIn:
    case GeofenceOut: return tr("Geofence") + QStringLiteral(": ") + quoted;
    default: return tr("Device");
    }
}
