/*
 * Runs the playback form without a map, on a short track whose texts, intervals and indexes can be
 * worked out by hand. The fixture builds the track and installs a PlaybackStep that advances the
 * form and records the index reached. Tests hand over the path with SetTrack, then drive the form
 * through its slider handler, its actions or its step method, and read the panels, event list,
 * timers and chart pixels. Callbacks the form should raise are counted by small lambdas.
 */
#include "workstation/paths/Simulator.h"

#include "platform/chart/Chart.h"
#include "tests/support/Eventually.h"
#include "workstation/core/TimeConversion.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Five points one minute apart from 08:00, with speeds 40, 41, 2, 43 and 44, courses in steps of
// 10 and distances in steps of 1500. Point 2 is slow enough to count as standing.
struct SimulatorTest : ::testing::Test {
    SimulatorTest() {
        // The panels show local time. With UTC as the local zone the expected texts equal the
        // stored times on any machine; the setting outlives the fixture, so the destructor puts
        // the system's zone back.
        SetLocalTimeZone(QTimeZone::utc());
        path = std::make_shared<TTrackContainer>();
        const TDateTime start = EncodeDateTime(QDate(2026, 5, 4), QTime(8, 0));
        for (int i = 0; i < 5; ++i) {
            TTrackPoint point;
            point.REG_TIME = start + EncodeTime(0, i, 0);
            point.O_VEL = i == 2 ? 2.0f : 40.0f + float(i);
            point.O_CUR = float(i * 10);
            point.PhaseDistance = float(i * 1500);
            path->Points.push_back(point);
        }
        // Two parkings of one minute, starting exactly at points 1 and 3, so the tests can stand
        // on an event's start and just before it.
        for (int i : {1, 3}) {
            TInterestPoint event;
            event.Kind = ikParking;
            event.StartTime = path->Points[std::size_t(i)].REG_TIME;
            event.EndTime = event.StartTime + EncodeTime(0, 1, 0);
            path->Events.push_back(event);
        }
        // The timer's work is left to this callback: it has to move the form on itself, and the
        // index is noted after the move.
        form.PlaybackStep = [this] {
            form.StepForward();
            shown << form.Index();
        };
    }
    ~SimulatorTest() override { SetLocalTimeZone(QTimeZone::systemTimeZone()); }

    std::shared_ptr<TTrackContainer> path;
    TSimForm form{nullptr};
    QList<int> shown;
};

TEST_F(SimulatorTest, SetTrackFillsChartSliderAndEvents) {
    form.SetTrack(QStringLiteral("Truck"), path);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Simulation for Truck"));
    // One past the last index 4, which is why the slider can deliver a position that has no point.
    EXPECT_EQ(form.MoveScroll->maximum(), 5);
    EXPECT_EQ(form.VelGraph->Count(), 5);
    EXPECT_EQ(form.EventsListBox->count(), 2);
    EXPECT_EQ(form.TimePanel->text(), QStringLiteral("04.05.26 08:00:00"));
    EXPECT_EQ(form.VelPanel->text(), QStringLiteral("40.0"));
    EXPECT_TRUE(form.ActionPlay->isEnabled());
    EXPECT_FALSE(form.ActionStop->isEnabled());

    form.MoveScrollScroll(0, 3); // an event starts at this point
    // The distance 4500 of point 3 is shown as 4.5.
    EXPECT_EQ(form.RunPanel->text(), QStringLiteral("4.5"));
    EXPECT_EQ(form.Compass->text(), QStringLiteral("30"));
    EXPECT_EQ(form.EventsListBox->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form.EventsListBox->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form.EventsListBox->currentRow(), 1);
    // One point back is before the second event's start, so its check must be taken away again:
    // the marks follow the position in both directions.
    form.MoveScrollScroll(0, 2);
    EXPECT_EQ(form.EventsListBox->item(1)->checkState(), Qt::Unchecked);

    int picked = 0;
    form.OnPlaybackPoint = [&picked] { ++picked; };
    // Position 5 is held to the last index 4, and ending the scroll reports the pick once.
    form.MoveScrollScroll(TSimForm::EndScroll, 5); // past the last point
    EXPECT_EQ(form.Index(), 4);
    EXPECT_EQ(form.TimePanel->text(), QStringLiteral("04.05.26 08:04:00"));
    EXPECT_EQ(picked, 1);
}

TEST_F(SimulatorTest, PlayStepsThroughAndEndsStoppedAndRewound) {
    form.SetTrack(QStringLiteral("Truck"), path);
    form.ScrollBar2->setValue(250);
    int started = 0;
    form.OnPlaybackStart = [&started] { ++started; };
    form.ActionPlay->trigger();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(form.ActionStop->isEnabled());
    EXPECT_FALSE(form.ActionPlay->isEnabled());
    ASSERT_EVENTUALLY(!form.Playing());
    // After the last point 4 comes one more step that stays there, then one that rewinds to 0. The
    // path's end is thus noticed a step after it is shown.
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 4, 0}));
    EXPECT_EQ(form.Index(), 0);
    EXPECT_EQ(form.MoveScroll->value(), 0);
    EXPECT_TRUE(form.ActionPlay->isEnabled());
    // Index 0 lies before the first event, so rewinding clears its mark.
    EXPECT_EQ(form.EventsListBox->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(SimulatorTest, StepIntervalFollowsTheShownPointsSpeed) {
    form.SetTrack(QStringLiteral("Truck"), path);
    form.PlaybackStep = nullptr;
    form.ActionPlay->trigger();
    // Direct calls allow the timer's interval to be read right after the step that set it.
    form.StepForward(); // point 1 at 41 km/h, slider at 190
    EXPECT_EQ(form.Timer1->interval(), 930);
    EXPECT_TRUE(form.Timer2->isActive());
    form.StepForward(); // point 2 stands
    // The speed of 2 counts as standing, so the next step follows after 5 ms and a stop does not
    // hold up the playback.
    EXPECT_EQ(form.Timer1->interval(), 5);
    form.ActionStop->trigger();
    // Timer2 runs during playback and has to end with it.
    EXPECT_FALSE(form.Timer2->isActive());
}

TEST_F(SimulatorTest, TheChartTakesTheSkinsEditColoursOnShowing) {
    const QColor edit(10, 20, 30), font(250, 240, 5);
    // The colours are handed over as functions, set before show() because the chart asks for them
    // when the window appears.
    form.EditColor = [edit] { return edit; };
    form.EditFontColor = [font] { return font; };
    form.SetTrack(QStringLiteral("Truck"), path);
    form.MoveScrollScroll(0, 2);
    form.show();
    const QImage chart = form.SimChart->grab().toImage();
    EXPECT_EQ(chart.pixelColor(1, 1), edit); // the background outside the axes
    // The x of point 2, the one shown, where a vertical line in the font colour is expected. The
    // rows checked next pin its lower end: row 61 still has the colour and row 62 does not.
    const int x = int(form.SimChart->TimeToPixel(form.VelGraph->XValue(2)));
    EXPECT_EQ(chart.pixelColor(x, 20), font);
    EXPECT_EQ(chart.pixelColor(x, 61), font);
    EXPECT_NE(chart.pixelColor(x, 62), font);
}

// The time under the mouse stays within the path's period, also over the
// chart's margins before its first point and after its last.
TEST_F(SimulatorTest, TheReadoutUnderTheChartStaysWithinThePath) {
    form.SetTrack(QStringLiteral("Truck"), path);
    form.show();
    // The plot rectangle depends on the laid-out size, so it is read after the window is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TChart &chart = *form.SimChart;
    const QRect plot = chart.PlotRect();
    const int y = plot.center().y();
    const struct {
        int x;
        const char *shown;
    } cases[] = {
        {1, "04.05.26 08:00:00"},
        {plot.left() - 10, "04.05.26 08:00:00"},
        {plot.right() + 10, "04.05.26 08:04:00"},
        {chart.width() - 1, "04.05.26 08:04:00"},
    };
    for (const auto &c : cases) {
        // Clearing first ensures the text comes from this mouse move and not from the previous
        // case.
        form.Panel9->clear();
        QTest::mouseMove(&chart, QPoint(c.x, y));
        EXPECT_EQ(form.Panel9->text(), QString::fromLatin1(c.shown)) << c.x;
    }
    // Within the plot the time is the chart's own.
    QTest::mouseMove(&chart, QPoint(int(std::lround(chart.TimeToPixel(form.VelGraph->XValue(2)))), y));
    // Rounding to a whole pixel shifts the time a little, so the exact second of point 2 is not
    // asked for. The prefix and the two inequalities show that the time is inside the path and not
    // held to one of its ends.
    EXPECT_TRUE(form.Panel9->text().startsWith(QStringLiteral("04.05.26 08:0"))) << form.Panel9->text().toStdString();
    EXPECT_NE(form.Panel9->text(), QStringLiteral("04.05.26 08:00:00"));
    EXPECT_NE(form.Panel9->text(), QStringLiteral("04.05.26 08:04:00"));
    // Without a path there is no period to read.
    form.SetTrack(QString(), nullptr);
    // A text is put in so that an empty panel afterwards proves the mouse move cleared it.
    form.Panel9->setText(QStringLiteral("unchanged"));
    QTest::mouseMove(&chart, QPoint(plot.left() + 5, y));
    EXPECT_TRUE(form.Panel9->text().isEmpty()) << form.Panel9->text().toStdString();
}

TEST_F(SimulatorTest, RemovingThePathLeavesTheWindowEmpty) {
    form.SetTrack(QStringLiteral("Truck"), path);
    form.SetTrack(QString(), nullptr);
    EXPECT_EQ(form.MoveScroll->maximum(), 0);
    EXPECT_EQ(form.VelGraph->Count(), 0);
    EXPECT_EQ(form.EventsListBox->count(), 0);
    EXPECT_FALSE(form.ActionPlay->isEnabled());
    EXPECT_FALSE(form.ActionRewind->isEnabled());
    // Index() is 0 both on the first point and without a path; the null pointer from
    // CurrentPoint() is what tells the two apart.
    EXPECT_EQ(form.CurrentPoint(), nullptr);
    form.MoveScrollScroll(TSimForm::EndScroll, 3); // nothing to show
    EXPECT_EQ(form.Index(), 0);
}

TEST_F(SimulatorTest, ClosingHidesStopsAndReports) {
    form.SetTrack(QStringLiteral("Truck"), path);
    int closed = 0;
    form.OnPlaybackClose = [&closed] { ++closed; };
    form.show();
    // Starts the step timer directly, with a minute to the first tick, so the form counts as
    // playing but no step comes in between.
    form.Timer1->start(60000);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(form.Playing());
}

} // namespace
