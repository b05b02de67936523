#pragma once

#include "workstation/core/TrackRecords.h"

#include <QString>

#include <vector>

// The computations behind the playback window, free of widgets.
namespace PlaybackSteps {

// At or below this speed (km/h) a point counts as standing.
constexpr float StandingSpeed = 2.0f;
constexpr int StandingInterval = 5; // ms

bool IsStanding(float speed);

// Milliseconds until the next step: the speed slider's maximum and position
// give 15 ms steps from (max - position + 2) * 15; standing points go fast.
int StepInterval(int sliderMaximum, int sliderPosition, float speed);
int SliderInterval(int sliderMaximum, int sliderPosition);

// The point index a position slider stands for: beyond the last point it is
// the last point; -1 for a path without points.
int IndexOfPosition(int position, int pointCount);

// The first point whose time is at or after utc; -1 when none is that late.
int FirstPointAtOrAfter(const TTrackPointSet &points, TDateTime utc);

// The list line of an event, its time in local time.
QString EventLineText(const TInterestPoint &event, const TTrackContainer &path);

// Which event lines are ticked while a point is shown; the one starting at
// the point's very time is selected and scrolled to the list's middle.
struct TEventMarks {
    std::vector<bool> Ticked;
    int Selected = -1;
    int TopRow = 0; // the first visible line when a line is selected
};
TEventMarks MarkEvents(const TInterestPointList &events, TDateTime pointTime, int visibleRows);

// "dd.mm.yy hh:nn:ss" of a local time.
QString TimeText(TDateTime local);

// The read-out of the chart's time under the mouse (local): held to the
// path's period, since the chart's margins lie before its first point and
// after its last; empty for a path without points.
QString ReadoutText(TDateTime local, const TTrackPointSet &points);

} // namespace PlaybackSteps
