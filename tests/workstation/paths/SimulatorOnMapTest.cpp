// The playback window over the stand-in fixture truck's day and a real map
// window: the playback point and the marker follow the shown point.
#include "tests/support/Eventually.h"
#include "tests/workstation/map/MapFixture.h"
#include "tests/workstation/paths/PathChartsFixture.h"

#include "platform/chart/Chart.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/overlay/SimObjUnit.h"
#include "workstation/paths/PlaybackSteps.h"
#include "workstation/paths/Simulator.h"
#include "workstation/paths/SimulatorMap.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTimer>

namespace {

// Connects a playback form to a map window through the form's callbacks, and notes the index and
// marker position after each playback step so that tests can compare the whole run.
class SimulatorOnMap : public MapFixture {
protected:
    // The map comes first because the callbacks work on it. They ask for map.get() when they are
    // called, not when they are set.
    void SetUp() override {
        ASSERT_TRUE(truck.Error.isEmpty()) << truck.Error.toStdString();
        map = MakeWindow();
        InitMap(*map);
        map->SimObject->show();
        form.OnPlaybackStart = [this] { SimulatorMap::Center(form, map.get()); };
        form.OnPlaybackClose = [this] { SimulatorMap::ShowMarker(map.get(), false); };
        form.OnPlaybackPoint = [this] { SimulatorMap::PointPicked(form, map.get()); };
        form.PlaybackStep = [this] {
            SimulatorMap::Step(form, map.get());
            // Taken after Step, so the entry holds the result of the step and not the state before
            // it.
            steps << TStep{form.Index(), Marker()};
        };
        form.SetTrack(QStringLiteral("Truck"), truck.Path);
        // Latitude is passed before longitude: O_Y is the latitude and O_X the longitude, as in
        // the other map calls here.
        map->ViewSelectedArea(0.02, Point(0).O_Y, Point(0).O_X);
    }

    struct TStep {
        int Index;
        QPoint Marker;
        bool operator==(const TStep &) const = default;
    };

    // The position slider dragged to a point.
    void GoTo(int index, int scrollCode = 0) {
        // The slider is set and its handler is then called by hand with the scroll code. With the
        // default code 0 the panels follow but the marker stays put; EndScroll counts as a pick
        // and moves the marker as well.
        form.MoveScroll->setValue(index);
        form.MoveScrollScroll(scrollCode, index);
    }
    // A view half a degree beside the point.
    void LookAway(const TTrackPoint &point) { map->ViewSelected(point.O_Y + 0.5, point.O_X + 0.5); }
    bool InView(const TTrackPoint &point) const { return map->IsPointInView(point.O_Y, point.O_X); }

    QPoint Marker() const { return map->SimObject->geometry().center(); }
    // Gives the pixel in the map's present view, cut to whole numbers. The result is outdated once
    // the map is moved, so compare it with a marker placed in the same view.
    QPoint PixelOf(const TTrackPoint &point) const {
        double x = 0, y = 0;
        EXPECT_TRUE(map->LatLonToPixel(point.O_Y, point.O_X, x, y));
        return QPoint(int(x), int(y));
    }
    const TTrackPoint &Point(int index) const { return truck.Path->Points[std::size_t(index)]; }
    int Count() const { return int(truck.Path->Points.size()); }
    // The first point from `from` on whose speed is, or is not, standing.
    int FindPoint(int from, bool standing) const {
        // The result is -1 when no such point follows, so callers check it before using it as an
        // index.
        for (int i = from; i < Count(); ++i)
            if (PlaybackSteps::IsStanding(Point(i).O_VEL) == standing)
                return i;
        return -1;
    }
    // Checks both places that hold the playback position: the map's PlayPoint in coordinates, and
    // the SimObject widget in pixels and course.
    void ExpectPlayPointOn(const TTrackPoint &point) const {
        EXPECT_EQ(map->PlayPoint.X, point.O_X);
        EXPECT_EQ(map->PlayPoint.Y, point.O_Y);
        EXPECT_EQ(map->PlayPoint.Course, point.O_CUR);
        EXPECT_EQ(Marker(), PixelOf(point));
        EXPECT_EQ(map->SimObject->Course(), point.O_CUR);
    }

    const TFixtureTruck &truck = TFixtureTruck::Instance();
    // Declared before the form and so destroyed after it, which keeps the map alive as long as the
    // form whose callbacks use it.
    std::unique_ptr<TIMapShowForm> map;
    TSimForm form{nullptr};
    QList<TStep> steps;
};

TEST_F(SimulatorOnMap, TheDayFillsTheChartTheSliderAndTheEvents) {
    // The maximum is the number of points, one more than the last index.
    EXPECT_EQ(form.MoveScroll->maximum(), Count());
    EXPECT_EQ(form.VelGraph->Count(), Count());
    EXPECT_EQ(form.VelGraph->YValue(Count() - 1), double(Point(Count() - 1).O_VEL));
    const TInterestPointList &events = truck.Path->Events;
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(form.EventsListBox->count(), int(events.size()));
    QStringList lines;
    for (int i = 0; i < form.EventsListBox->count(); ++i) {
        lines << form.EventsListBox->item(i)->text();
        EXPECT_TRUE(lines.back().startsWith(PlaybackSteps::TimeText(UTCToLocal(events[std::size_t(i)].StartTime))))
            << lines.back().toStdString();
    }
    EXPECT_FALSE(lines.filter(QStringLiteral("Fuel fill")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.filter(QStringLiteral("Parking")).isEmpty());
    EXPECT_EQ(form.TimePanel->text(), PlaybackSteps::TimeText(UTCToLocal(Point(0).REG_TIME)));
    EXPECT_TRUE(form.ActionPlay->isEnabled());

    // The path removed from the list.
    form.SetTrack(QString(), nullptr);
    EXPECT_EQ(form.MoveScroll->maximum(), 0);
    EXPECT_EQ(form.VelGraph->Count(), 0);
    EXPECT_EQ(form.EventsListBox->count(), 0);
    EXPECT_FALSE(form.ActionPlay->isEnabled());
    EXPECT_FALSE(form.ActionRewind->isEnabled());
    // Triggered in spite of being disabled: without a path playback must not start.
    form.ActionPlay->trigger();
    EXPECT_FALSE(form.Playing());
}

TEST_F(SimulatorOnMap, PlayRunsToTheEndStopsRewindsAndLeavesTheMarkerOnTheLastPoint) {
    const int last = Count() - 1;
    GoTo(last - 2, TSimForm::EndScroll); // a pick moves the marker
    ExpectPlayPointOn(Point(last - 2));
    // The slider takes part in the step interval; its far end is chosen so that the run fits the
    // time allowed below.
    form.ScrollBar2->setValue(form.ScrollBar2->maximum());
    form.ActionPlay->trigger();
    ASSERT_EVENTUALLY_WITHIN(!form.Playing(), 30000);
    const QPoint end = PixelOf(Point(last));
    // Starting at last - 2, two steps advance, a third stays on the last point and a fourth
    // returns to index 0 while the marker keeps its place. The expected pixels are computed after
    // the run, so they match only if the map did not move during it.
    EXPECT_EQ(steps, (QList<TStep>{{last - 1, PixelOf(Point(last - 1))}, {last, end}, {last, end}, {0, end}}));
    ExpectPlayPointOn(Point(last));
    EXPECT_EQ(form.MoveScroll->value(), 0);
    EXPECT_TRUE(form.ActionPlay->isEnabled());
    EXPECT_FALSE(form.ActionStop->isEnabled());

    // Rewind puts the panels on the first point and leaves the marker.
    GoTo(5);
    form.ActionRewind->trigger();
    EXPECT_EQ(form.Index(), 0);
    EXPECT_EQ(form.TimePanel->text(), PlaybackSteps::TimeText(UTCToLocal(Point(0).REG_TIME)));
    EXPECT_EQ(Marker(), end);
}

TEST_F(SimulatorOnMap, EachStepMovesThePlayPointAndTheMarkerAndMovingPointsStayInView) {
    // The search restarts behind the first moving point, so the result is at least 1 and moving -
    // 1 is a valid index. If the first moving point is 0, the search goes on from 1.
    const int moving = FindPoint(FindPoint(0, false) + 1, false);
    ASSERT_GT(moving, 0);
    GoTo(moving - 1);
    LookAway(Point(moving - 1));
    // Makes sure the view really left the point, otherwise the check after Play would prove
    // nothing.
    ASSERT_FALSE(InView(Point(moving - 1)));
    form.ActionPlay->trigger(); // centres the map on the shown point
    EXPECT_TRUE(InView(Point(moving - 1)));
    LookAway(Point(moving));
    for (int i = 0; i < 3; ++i) {
        // Steps are called by hand so that the state can be checked after each one.
        form.PlaybackStep();
        ASSERT_EQ(form.Index(), moving + i);
        SCOPED_TRACE(form.Index());
        // The points after the first may already be standing, and those are allowed to lie outside
        // the view.
        EXPECT_TRUE(PlaybackSteps::IsStanding(Point(moving + i).O_VEL) || InView(Point(moving + i)));
        ExpectPlayPointOn(Point(moving + i));
    }

    // A standing point neither re-centres the map nor waits for paint events;
    // the read-out under the chart is refreshed.
    const int standing = FindPoint(moving, true);
    ASSERT_GT(standing, 0);
    GoTo(standing - 1);
    LookAway(Point(standing));
    // Emptied so that any text found after the step must have been written by it.
    form.Panel9->clear();
    form.PlaybackStep();
    ASSERT_EQ(form.Index(), standing);
    EXPECT_FALSE(InView(Point(standing)));
    EXPECT_EQ(form.Timer1->interval(), PlaybackSteps::StandingInterval);
    EXPECT_FALSE(form.Panel9->text().isEmpty());
    // The marker is placed at the point's pixel even though that pixel lies outside the view.
    ExpectPlayPointOn(Point(standing));
    form.ActionStop->trigger();
}

TEST_F(SimulatorOnMap, ClosingTheWindowHidesTheMarker) {
    // Switches the marker and PlayPoint.Shown on first, so that finding them off later is the work
    // of closing.
    SimulatorMap::ShowMarker(map.get(), true);
    form.show();
    form.ActionPlay->trigger();
    form.close();
    EXPECT_TRUE(form.isHidden());
    EXPECT_TRUE(map->SimObject->isHidden());
    EXPECT_FALSE(map->PlayPoint.Shown);
    EXPECT_FALSE(form.Playing());
}

} // namespace
