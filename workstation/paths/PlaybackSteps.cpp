/*
 * Turns track points, events and slider positions into step intervals, point indexes, list texts
 * and event marks. The functions keep no state: the playback window passes in its path, time or
 * slider values and applies the results to its widgets. Point and event times are UTC and become
 * local just for display, so comparisons with points and events are made in UTC.
 */
#include "workstation/paths/PlaybackSteps.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <QCoreApplication>

#include <algorithm>

namespace PlaybackSteps {

namespace {

// A free function has no class context for translation, so the context name is given here and must
// match the one in the translation files.
QString tr(const char *text) {
    return QCoreApplication::translate("PlaybackSteps", text);
}

// Litres in the dispatcher's decimal separator, as the map's label shows them.
QString FuelText(const QString &time, const QString &what, float litres) {
    return time + u' ' + what + u' ' + FormatFloat(QStringLiteral("0.0"), litres, SystemDecimalSeparator()) + u' ' +
           tr("liters");
}

} // namespace

bool IsStanding(float speed) {
    return speed <= StandingSpeed;
}

int SliderInterval(int sliderMaximum, int sliderPosition) {
    // With a maximum of 250, position 190 gives (60 + 2) * 15 = 930 ms and position 250 gives 30
    // ms; the 2 keeps the interval above zero at full speed.
    return (sliderMaximum - sliderPosition + 2) * 15;
}

int StepInterval(int sliderMaximum, int sliderPosition, float speed) {
    return IsStanding(speed) ? StandingInterval : SliderInterval(sliderMaximum, sliderPosition);
}

int IndexOfPosition(int position, int pointCount) {
    if (pointCount <= 0)
        return -1;
    // For 10 points, positions 9 and 10 both give index 9. The empty case must be handled first,
    // as clamp needs a lower bound not above the upper one.
    return std::clamp(position, 0, pointCount - 1);
}

int FirstPointAtOrAfter(const TTrackPointSet &points, TDateTime utc) {
    const auto found = std::find_if(points.begin(), points.end(),
                                    [utc](const TTrackPoint &point) { return point.REG_TIME >= utc; });
    return found == points.end() ? -1 : int(found - points.begin());
}

QString TimeText(TDateTime local) {
    return ToQDateTime(local).toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
}

QString ReadoutText(TDateTime local, const TTrackPointSet &points) {
    if (points.empty())
        return QString();
    // The clamp needs the first point's local time to be no later than the last one's.
    return TimeText(std::clamp(local, UTCToLocal(points.front().REG_TIME), UTCToLocal(points.back().REG_TIME)));
}

QString EventLineText(const TInterestPoint &event, const TTrackContainer &path) {
    const QString time = TimeText(UTCToLocal(event.StartTime));
    switch (event.Kind) {
    case ikLossOfFuel:
        return FuelText(time, tr("Loss of fuel"), event.Value);
    case ikRefuelling:
        return FuelText(time, tr("Fuel fill"), event.Value);
    case ikParking:
        return time + u' ' + tr("Parking") + u' ' + DurationToText(event.EndTime - event.StartTime);
    default: {
        // An event whose sensor is not in the path's list still gets a line, with its time alone.
        if (event.SensorIndex < 0 || event.SensorIndex >= int(path.DigSensors.size()))
            return time;
        const TUsedDigSensorsInfo &sensor = path.DigSensors[std::size_t(event.SensorIndex)];
        return time + u' ' + sensor.Name + QStringLiteral(": ") +
               (event.Value > 0 ? sensor.StateText0 : sensor.StateText1);
    }
    }
}

// Goes by list order: events that start later are skipped rather than ending the loop, but an
// exact match ends it, so lines after the match stay unticked.
TEventMarks MarkEvents(const TInterestPointList &events, TDateTime pointTime, int visibleRows) {
    TEventMarks marks;
    marks.Ticked.assign(events.size(), false);
    for (std::size_t line = 0; line < events.size(); ++line) {
        if (pointTime < events[line].StartTime)
            continue;
        marks.Ticked[line] = true;
        if (pointTime == events[line].StartTime) {
            marks.Selected = int(line);
            marks.TopRow = std::max(0, int(line) - visibleRows / 2);
            break;
        }
    }
    return marks;
}

} // namespace PlaybackSteps
