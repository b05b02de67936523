/*
 * Checks the helpers behind playback with small hand-made inputs: the timer step, the lookup of
 * points, the lines and marks of the event list and the arrow's outline. Most cases call a
 * function and compare its result directly. EventLineTest also depends on the process-wide local
 * time zone, which it sets for each test and puts back afterwards.
 */
#include "workstation/paths/PlaybackSteps.h"

#include "platform/datetime/FloatFormat.h"
#include "workstation/map/overlay/SimObjUnit.h"

#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

#include <gtest/gtest.h>

using namespace PlaybackSteps;

namespace {

struct IntervalCase {
    int position;
    float speed;
    int interval;
};

class StepIntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(StepIntervalTest, FollowsSpeedSliderAndStanding) {
    const IntervalCase &c = GetParam();
    EXPECT_EQ(StepInterval(250, c.position, c.speed), c.interval);
}

// The moving rows fit 15 * (250 - position) + 30: position 190 gives 930, 220 gives 480 and 250
// gives 30. At speeds of 2 or less the interval is 5 wherever the slider stands.
INSTANTIATE_TEST_SUITE_P(Table, StepIntervalTest,
                         ::testing::Values(IntervalCase{190, 60, 930}, IntervalCase{250, 60, 30},
                                           IntervalCase{220, 2.01f, 480}, IntervalCase{190, 2.0f, 5},
                                           IntervalCase{250, 0, 5}));

TEST(PlaybackStepsTest, StandingIsAtOrBelowTwoKilometresAnHour) {
    EXPECT_TRUE(IsStanding(2.0f));
    EXPECT_FALSE(IsStanding(2.01f));
}

// Position 5 of 5 points is one past the end and is clamped to index 4. With no points there is no
// index to clamp to, so the result is -1.
TEST(PlaybackStepsTest, PositionBeyondTheLastPointShowsTheLastPoint) {
    EXPECT_EQ(IndexOfPosition(5, 5), 4);
    EXPECT_EQ(IndexOfPosition(3, 5), 3);
    EXPECT_EQ(IndexOfPosition(0, 0), -1);
}

// An equal time counts as a match, so 20 finds index 1, while 20.5 moves on to index 2. When no
// point is late enough, or there are none, the result is -1.
TEST(PlaybackStepsTest, FirstPointAtOrAfterATime) {
    TTrackPointSet points(3);
    points[0].REG_TIME = 10;
    points[1].REG_TIME = 20;
    points[2].REG_TIME = 30;
    EXPECT_EQ(FirstPointAtOrAfter(points, 5), 0);
    EXPECT_EQ(FirstPointAtOrAfter(points, 20), 1);
    EXPECT_EQ(FirstPointAtOrAfter(points, 20.5), 2);
    EXPECT_EQ(FirstPointAtOrAfter(points, 31), -1); // right of the last point
    EXPECT_EQ(FirstPointAtOrAfter({}, 0), -1);
}

struct EventLineTest : ::testing::Test {
    // A fixed offset of three hours turns the event's 09:04:07 into the 12:04:07 expected in the
    // lines, on any machine.
    EventLineTest() { SetLocalTimeZone(QTimeZone(3 * 3600)); }
    ~EventLineTest() override { SetLocalTimeZone(QTimeZone::systemTimeZone()); }

    TInterestPoint Event(int kind, float value) const {
        TInterestPoint event;
        event.Kind = kind;
        event.StartTime = EncodeDateTime(QDate(2026, 3, 5), QTime(9, 4, 7));
        event.EndTime = event.StartTime + EncodeTime(1, 2, 0);
        event.Value = value;
        // Selects DigSensors[1], so the test has to put the sensor's name and texts there.
        event.SensorIndex = 1;
        return event;
    }
    TTrackContainer path;
};

TEST_F(EventLineTest, FourKindsOfLines) {
    path.DigSensors[1].Name = QStringLiteral("Дверь");
    path.DigSensors[1].StateText0 = QStringLiteral("открыта");
    path.DigSensors[1].StateText1 = QStringLiteral("закрыта");
    // Litres in the dispatcher's separator, as the map's label writes them.
    const QString separator = SystemDecimalSeparator();
    // Litres are shown with one decimal, so 12.34 becomes 12.3 and 40 becomes 40.0. For a sensor
    // change the value 1 selects StateText0 and 0 selects StateText1.
    const struct {
        TInterestPoint event;
        QString text;
    } cases[] = {
        {Event(ikLossOfFuel, 12.34f), "05.03.26 12:04:07 Loss of fuel 12" + separator + "3 liters"},
        {Event(ikRefuelling, 40), "05.03.26 12:04:07 Fuel fill 40" + separator + "0 liters"},
        {Event(ikParking, 0), "05.03.26 12:04:07 Parking " + DurationToText(EncodeTime(1, 2, 0))},
        {Event(ikSensorChange, 1), "05.03.26 12:04:07 Дверь: открыта"},
        {Event(ikSensorChange, 0), "05.03.26 12:04:07 Дверь: закрыта"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EventLineText(c.event, path), c.text);
}

TEST(EventMarksTest, WalkTicksSelectsAndScrollsToTheMiddle) {
    TInterestPointList events(12);
    for (std::size_t i = 0; i < events.size(); ++i)
        events[i].StartTime = double(i);
    // Events up to and including the given time are ticked. With six rows in view, the top row is
    // 8 - 6 / 2 = 5, which brings the selected line to the middle.
    const TEventMarks atEight = MarkEvents(events, 8, 6);
    EXPECT_EQ(atEight.Selected, 8);
    EXPECT_EQ(atEight.TopRow, 5);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(atEight.Ticked[i], i <= 8) << i;

    // No event starts at exactly 3.5, so none is selected, but events 0 to 3 have passed and stay
    // ticked.
    const TEventMarks between = MarkEvents(events, 3.5, 6);
    EXPECT_EQ(between.Selected, -1);
    EXPECT_EQ(std::count(between.Ticked.begin(), between.Ticked.end(), true), 4);

    const TEventMarks early = MarkEvents(events, 1, 6);
    // 1 - 3 would be -2, so the top row is held at 0.
    EXPECT_EQ(early.TopRow, 0); // never above the first line
    EXPECT_EQ(MarkEvents(events, -1, 6).Ticked, std::vector<bool>(12, false));
}

} // namespace

namespace {

// Point 3 is the tip, 12 pixels from the centre at (16, 16). The course turns clockwise with y
// growing downwards, so 90 degrees moves the tip from (16, 4) to (28, 16). Checking point 0 as
// well shows that the tail turns with it.
TEST(PlaybackArrowTest, CourseTurnsTheTip) {
    EXPECT_EQ(TSimObject::ArrowPoints(0).at(3), QPoint(16, 4));  // up
    EXPECT_EQ(TSimObject::ArrowPoints(90).at(3), QPoint(28, 16)); // right
    EXPECT_EQ(TSimObject::ArrowPoints(90).at(0), QPoint(4, 24));
    EXPECT_EQ(TSimObject::ArrowPoints(180).at(3), QPoint(16, 28)); // down
}

} // namespace
