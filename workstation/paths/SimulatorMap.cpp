/*
 * Carries the playback form's current point over to the map. A step first advances the form, then
 * copies the point's position and course into the map's play point and moves the marker; a picked
 * point skips the advance. The form decides which point is current, and nothing here stores it.
 */
#include "workstation/paths/SimulatorMap.h"

#include "workstation/map/MapWindow2.h"
#include "workstation/map/overlay/SimObjUnit.h"
#include "workstation/paths/PlaybackSteps.h"
#include "workstation/paths/Simulator.h"

namespace {

void MovePlayPoint(TSimForm &form, TIMapShowForm &map, bool standingRefresh) {
    const TTrackPoint *point = form.CurrentPoint();
    if (!point)
        return;
    TSMovePoint &play = map.PlayPoint;
    play.X = point->O_X;
    play.Y = point->O_Y;
    play.Course = point->O_CUR;
    // The map shifts for a moving point that has left the view, and never for a standing one.
    if (!PlaybackSteps::IsStanding(point->O_VEL)) {
        if (!map.IsPointInView(play.Y, play.X))
            map.ViewSelected(play.Y, play.X);
    } else if (standingRefresh) {
        form.RefreshAfterStandingStep();
    }
    // Comes last, once the play point holds its new position and course.
    map.MoveSimObject();
}

} // namespace

namespace SimulatorMap {

void Step(TSimForm &form, TIMapShowForm *map) {
    if (!map)
        return;
    form.StepForward();
    // StepForward may have stopped and rewound the form; without this test the marker would jump
    // to the first point.
    if (form.Playing())
        MovePlayPoint(form, *map, true);
}

void PointPicked(TSimForm &form, TIMapShowForm *map) {
    if (map)
        MovePlayPoint(form, *map, false);
}

void Center(const TSimForm &form, TIMapShowForm *map) {
    const TTrackPoint *point = form.CurrentPoint();
    if (!map || !point)
        return;
    try {
        // Latitude-like order: Y is passed before X here, as in the other view calls.
        map->ViewSelected(point->O_Y, point->O_X);
    } catch (const std::exception &) {
        map->ViewAll();
    }
}

void ShowMarker(TIMapShowForm *map, bool shown) {
    if (!map)
        return;
    if (map->SimObject)
        map->SimObject->setVisible(shown);
    // A redraw is requested just when the flag changes, so repeated calls with the same value do
    // not repaint the map.
    if (map->PlayPoint.Shown != shown) {
        map->PlayPoint.Shown = shown;
        map->RedrawMap();
    }
}

} // namespace SimulatorMap
