/*
 * Builds the hint text for a pointer position by trying three sources in turn: objects, path
 * events, then path points. The first two return at the first hit, while the points are searched
 * through to the last path and a later hit replaces an earlier one. Candidates are projected to
 * map pixels anew on each call, and testing an object also stores its pixel in the shared object
 * set.
 */
#include "workstation/map/overlay/MapHintText.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/core/Colors.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/overlay/PathDrawing.h"

#include <QRect>

#include <algorithm>

namespace {

constexpr TColor ObjectHintColor = 0xD6FD9F;
constexpr TColor PointHintColor = 0x9FE6FD;
constexpr int ObjectReachSquared = 100;
constexpr int PointReach = 20;

QString LocalTimeText(TDateTime utc) {
    return ToQDateTime(UTCToLocal(utc)).toString(QStringLiteral("dd.MM hh:mm:ss"));
}

// Compares squared distances, with the edge left out: an offset of (6, 7) gives 85 and is near,
// (6, 8) gives 100 and is not.
bool Near(int px, int py, int x, int y) {
    return (px - x) * (px - x) + (py - y) * (py - y) < ObjectReachSquared;
}

} // namespace

TMapHintText::TMapHintText(const IMapPixels &pixels, TSMovePointSet &objects, const TTrackSet &paths)
    : pixels_(pixels), objects_(objects), paths_(paths) {}

bool TMapHintText::ObjectNear(TSMovePoint &object, int px, int py) const {
    QPoint pixel;
    if (!PixelOf(pixels_, object.Y, object.X, pixel))
        return false;
    // Stored before the distance test, so an object that is too far away gets its pixel updated as
    // well.
    object.ScreenX = pixel.x();
    object.ScreenY = pixel.y();
    return Near(px, py, pixel.x(), pixel.y());
}

QString TMapHintText::At(int px, int py, bool objectsShown, bool pathsShown, TColor &color) const {
    // Set before any search, so the colour has a value on an empty result too; only a path point
    // changes it.
    color = ObjectHintColor;
    const QChar separator = SystemDecimalSeparator();
    const auto motion = [&](float speed, float course) {
        return tr("Speed: ") + FormatFloat(tr("0.0 km/h"), speed, separator) + u'\n' + tr("Direction: ") +
               FormatFloat(QStringLiteral("0"), course, separator) + QChar(0x00B0) + u'\n';
    };
    if (objectsShown) {
        for (auto &[id, object] : objects_) {
            // Only what the map shows has a hint.
            if (object.ShowOnMap && ObjectNear(object, px, py))
                return tr("Object: ") + object.Name + u'\n' + motion(object.Speed, object.Course);
        }
    }
    if (!pathsShown || paths_.empty())
        return QString();
    // The null test comes first, and a path that is hidden or not settled is passed over before
    // its events or points are read.
    const auto readable = [](const std::shared_ptr<TTrackContainer> &path) {
        return path && path->Visible && path->IsSettled();
    };
    for (const auto &[key, path] : paths_) {
        if (!readable(path))
            continue;
        for (const TInterestPoint &event : path->Events) {
            double x, y;
            if (!pixels_.LatLonToPixel(event.Lat, event.Lon, x, y) || !Near(px, py, int(x), int(y)))
                continue;
            const QString head = tr("Object: ") + TPathDrawing::ObjectName(objects_, event.ObjectId) + u'\n';
            const QString time = LocalTimeText(event.StartTime) + QStringLiteral("\n ");
            const QString duration = DurationToText(event.EndTime - event.StartTime);
            switch (event.Kind) {
            case ikLossOfFuel:
            case ikRefuelling:
                // The continue below belongs to the event loop, not the switch, so a hidden event
                // lets another one at the same place answer.
                if (!path->ShowFuelEvents)
                    continue;
                return head + (event.Kind == ikLossOfFuel ? tr("Loss") : tr("Refuelling")) + QStringLiteral(": ") +
                       time + tr("Value") + QStringLiteral(": ") +
                       FormatFloat(tr("0.0 l."), event.Value, separator);
            case ikParking:
                if (!path->ShowParkings)
                    continue;
                return head + tr("Parking") + QStringLiteral(": ") + time + tr("Duration: ") + duration;
            case ikSensorChange: {
                // The index is held to 0..3 before the lookup: -1 reads entry 0 and 7 reads entry
                // 3.
                const TUsedDigSensorsInfo &sensor = path->DigSensors.at(std::clamp(event.SensorIndex, 0, 3));
                const bool swapped = sensor.State != 0;
                return head + sensor.Name + QStringLiteral(": ") + (swapped ? sensor.StateText1 : sensor.StateText0) +
                       tr(" from ") + LocalTimeText(event.EndTime) + u'\n' +
                       (swapped ? sensor.StateText0 : sensor.StateText1) + u' ' + duration;
            }
            default:
                continue;
            }
        }
    }
    QString text;
    // QRect leaves out its far edge, so for a pointer at 100 the range is 80 to 119.
    const QRect reach(px - PointReach, py - PointReach, 2 * PointReach, 2 * PointReach);
    for (const auto &[key, path] : paths_) {
        // A path whose object is not in the set is skipped, because the text needs the owner's
        // name.
        const auto owner = readable(path) ? objects_.find(path->ObjectId) : objects_.end();
        if (owner == objects_.end())
            continue;
        for (const TTrackPoint &point : path->Points) {
            double x, y;
            if (!pixels_.LatLonToPixel(point.O_Y, point.O_X, x, y) || !reach.contains(int(x), int(y)))
                continue;
            // A later path under the pointer wins.
            text = tr("Object: ") + owner->second.Name + u'\n' + tr("Time: ") + LocalTimeText(point.REG_TIME) + u'\n' +
                   motion(point.O_VEL, point.O_CUR);
            color = PointHintColor;
            // Ends this path only: its first point in the box is taken, not its nearest, and the
            // next path is still searched.
            break;
        }
    }
    return text;
}
