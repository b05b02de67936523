// The shift report's plain parts: which waybill rows are printed, and what a
// shift's track registered, on synthetic points and through the hour loop.

#include "tests/workstation/reports/framework/SyntheticHours.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/shifts/ShiftRows.h"
#include "workstation/reports/shifts/ShiftTrackComputation.h"

#include <QTemporaryDir>

#include <cmath>
#include <utility>

#include <gtest/gtest.h>

namespace {

using synthetic::At;
using synthetic::TTrack;

// ---------------------------------------------------------------- selection

TWaybillRow Row(const QString &driver, int fromHour, int toHour) {
    TWaybillRow row;
    row.VODITEL = driver;
    // Both ends are laid on 5 March whatever the hours, so Row("c", 22, 6) gets a TOTIME sixteen
    // hours before its FROMTIME. That reversed pair is how the cases express a shift running past
    // midnight.
    row.FROMTIME = EncodeDate(2024, 3, 5) + fromHour * OneHour;
    row.TOTIME = EncodeDate(2024, 3, 5) + toHour * OneHour;
    return row;
}

// GoogleTest builds the test's name from the name field, so it has to be unique in the list and
// made of letters and digits.
struct SelectionCase {
    const char *name;
    std::vector<TWaybillRow> rows;
    std::vector<QString> printed; // drivers in NUM_SM order
};

class ShiftSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ShiftSelection, TakesTwoRowsThenTheFirstAcrossMidnight) {
    TObjectShifts shifts;
    shifts.BeginObject(77);
    // Rows are offered in list order and the choice depends on it. In ThirdAtNight a and b are
    // taken as they come, c (22 to 6) is third because it crosses midnight, and d is left out
    // although it crosses midnight too.
    for (const TWaybillRow &row : GetParam().rows)
        shifts.Offer(row);
    shifts.EndObject();
    std::vector<QString> printed;
    for (std::size_t i = 0; i < shifts.Smens.size(); ++i) {
        const TShiftRow &taken = shifts.Smens[i];
        printed.push_back(taken.VODITEL);
        // NUM_SM follows the rows taken, not the rows offered: in NightFourth the row d is offered
        // fourth and gets number 3, because c (20 to 21) was passed over.
        EXPECT_EQ(taken.NUM_SM, int(i) + 1);
        EXPECT_EQ(taken.OBJ_ID, 77u);
        EXPECT_EQ(taken.N, 1);
    }
    EXPECT_EQ(printed, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShiftSelection,
    ::testing::Values(
        SelectionCase{"ThirdAtNight",
                      {Row("a", 6, 14), Row("b", 14, 22), Row("c", 22, 6), Row("d", 23, 5)},
                      {"a", "b", "c"}},
        SelectionCase{"NightFourth",
                      {Row("a", 6, 14), Row("b", 14, 20), Row("c", 20, 21), Row("d", 21, 5)},
                      {"a", "b", "d"}},
        SelectionCase{"NoNightAfterTwo", {Row("a", 6, 14), Row("b", 14, 20), Row("c", 20, 21)}, {"a", "b"}},
        SelectionCase{"TwoNightsFirstTwo", {Row("a", 22, 6), Row("b", 23, 5)}, {"a", "b"}},
        SelectionCase{"None", {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShiftNumbering, ObjectsWithoutShiftsKeepTheNumber) {
    TObjectShifts shifts;
    shifts.BeginGroup();
    std::vector<int> numbers;
    // The three objects have two, no and one shift. Both shifts of the first carry N 1, the second
    // object prints nothing and uses up no number, so the third object's shift carries 2.
    for (int shiftsOfObject : {2, 0, 1}) {
        shifts.BeginObject(1);
        for (int s = 0; s < shiftsOfObject; ++s)
            shifts.Offer(Row("x", 6 + s, 7 + s));
        // The rows are read before EndObject here and after it in the selection test, so Smens has
        // to be usable at both moments.
        for (const TShiftRow &row : shifts.Smens)
            numbers.push_back(row.N);
        shifts.EndObject();
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 1, 2}));
    shifts.BeginGroup();
    EXPECT_EQ(shifts.N, 1);
}

TEST(ShiftWindow, AShiftEndingBeforeItStartsEndsNextDay) {
    const TDateTime day = EncodeDate(2024, 3, 5);
    // A TDateTime counts days, so day + 1 + 6 * OneHour is 06:00 on 6 March. The pair 22 and 6
    // becomes a window of eight hours, while 6 and 14 is already in order and stays as it is.
    EXPECT_EQ(ShiftWindow(day + 22 * OneHour, day + 6 * OneHour),
              std::make_pair(day + 22 * OneHour, day + 1 + 6 * OneHour));
    EXPECT_EQ(ShiftWindow(day + 6 * OneHour, day + 14 * OneHour),
              std::make_pair(day + 6 * OneHour, day + 14 * OneHour));
}

// -------------------------------------------------------------- computation

TSMovePoint Object() {
    TSMovePoint object = synthetic::Object();
    object.Voltage = 12;
    return object;
}

// The shift is two hours long from At(0), which is where the 2.0 and 7200 in the downtime checks
// below come from.
TShiftTrackValues Compute(TTrack &track, const TSMovePoint &object = Object()) {
    return ComputeShiftTrack(object, track.Points, At(0), At(2 * 3600), false);
}

TEST(ShiftTrack, FewerThanTwoPointsRegisterNothing) {
    for (int points : {0, 1}) {
        TTrack track;
        // A stand of zero seconds lays no point and a stand of one Step lays one. Neither leaves a
        // step to measure, so the whole two hours count as downtime.
        track.Stand(points * synthetic::Step);
        const TShiftTrackValues values = Compute(track);
        EXPECT_EQ(values.Mileage, 0) << points;
        EXPECT_EQ(values.Work, 0);
        EXPECT_EQ(values.FuelUsed, 0);
        EXPECT_NEAR(values.Downtime, 2.0, 1e-9);
    }
}

TEST(ShiftTrack, WorkCountsTheVoltageAboveItsThreshold) {
    // With a setting of 12, 13 V counts as work and 9 V does not. With a setting of 0, a voltage
    // above zero is enough, so 0.5 V works and 0 V does not.
    struct Case {
        int voltageSetting;
        float pointVoltage;
        double work; // hours
    };
    // An hour of points every 10 s from the shift's start: 3590 s of steps.
    for (const Case &c : {Case{12, 13.0f, 3590.0 / 3600}, Case{12, 9.0f, 0}, Case{0, 0.5f, 3590.0 / 3600},
                          Case{0, 0.0f, 0}}) {
        TTrack track;
        track.Stand(3600);
        for (TTrackPoint &p : track.Points)
            p.O_POW = c.pointVoltage;
        TSMovePoint object = Object();
        object.Voltage = c.voltageSetting;
        const TShiftTrackValues values = Compute(track, object);
        EXPECT_NEAR(values.Work, c.work, 1e-6) << c.voltageSetting << " " << c.pointVoltage;
        EXPECT_NEAR(values.Downtime, 2.0 - c.work, 1e-6);
    }
}

// Two points in a shift from 0: at 60 s and at 180 s. A step counts as work
// when the engine runs at its end, whatever it did at its start.
TEST(ShiftTrack, WorkCountsTheStepsEndingWithTheEngineOn) {
    // The time from the shift's start to the first point counts as a step too. "on, off" gives its
    // 60 s, "off, on" gives the 120 s between the points, and "on, on" gives 60 + 120 = 180 s. The
    // time after the last point counts as downtime.
    struct Case {
        const char *name;
        float first, second; // volts at 60 s and 180 s; on above 9.6
        double seconds;      // of work
    };
    for (const Case &c : {Case{"off, off", 0, 0, 0}, Case{"on, off", 13, 0, 60}, Case{"off, on", 0, 13, 120},
                          Case{"on, on", 13, 13, 180}}) {
        TTrack track;
        // Twenty seconds of standing lay two points ten seconds apart; the second is then moved to
        // 180 s to make one long step.
        track.StartAt(60).Stand(20);
        track.Points[1].REG_TIME = At(180);
        track.Points[0].O_POW = c.first;
        track.Points[1].O_POW = c.second;
        const TShiftTrackValues values = Compute(track);
        EXPECT_NEAR(values.Work * 3600, c.seconds, 1e-3) << c.name;
        EXPECT_NEAR(values.Downtime * 3600, 7200 - c.seconds, 1e-3) << c.name;
    }
}

TEST(ShiftTrack, MileageCountsMovementsAndNotHeldFixes) {
    TTrack track;
    track.Stand(300).Move(600).Stand(300);
    const double moved = Compute(track).Mileage;
    EXPECT_NEAR(moved, track.MovingMetres * 0.001, 0.2);
    EXPECT_GT(moved, 5.0);

    TTrack jumpy;
    jumpy.Stand(300).Move(600).Stand(300);
    // Points come every 10 s, so indices 40 to 49 lie at 400 to 490 s, well inside the movement
    // that runs from 300 to 900 s. Clearing Flags makes these fixes invalid, and the jump must add
    // nothing to the mileage.
    for (std::size_t i = 40; i < 50; ++i) {
        jumpy.Points[i].Flags = 0;
        jumpy.Points[i].O_Y += 0.05f; // five kilometres north, had it been believed
    }
    EXPECT_NEAR(Compute(jumpy).Mileage, moved, 0.01);

    TTrack brief; // moving shorter than MIN_RUN is no movement
    brief.Stand(300).Move(30).Stand(300);
    EXPECT_EQ(Compute(brief).Mileage, 0);
}

TEST(ShiftTrack, AFillIsNeverFuelUsed) {
    TTrack track;
    track.Stand(600).Stand(1200);
    for (std::size_t i = 60; i < track.Points.size(); ++i)
        track.Points[i].FUEL = 250.0f - 0.1f * float(i - 60); // 150 l in, then a slow consumption
    const TShiftTrackValues values = Compute(track);
    // There are 60 + 120 = 180 points, so the level falls 119 times by 0.1 l, which is 11.9 l. The
    // track as a whole ends about 138 l higher than it began, so this figure comes out only if the
    // fill is kept apart from the consumption.
    const double consumed = 0.1 * double(track.Points.size() - 61);
    EXPECT_LT(values.FuelUsed, consumed + 0.5);
    EXPECT_GT(values.FuelUsed, consumed - 1.0);
}

TEST(ShiftTrack, ALongFarFallIsFuelUsedAndOtherFallsAreDrains) {
    struct Case {
        const char *name;
        double fallSeconds;
        bool moving;
        bool used;
    };
    // The first and last cases have the same 35 minutes of falling level and differ only in
    // whether the vehicle moves. The first and second both move and differ only in the length of
    // the fall.
    for (const Case &c : {Case{"long and far", 35 * 60, true, true}, Case{"short", 5 * 60, true, false},
                          Case{"near", 35 * 60, false, false}}) {
        TTrack track;
        track.Stand(600).Stand(60);
        c.moving ? track.Move(c.fallSeconds) : track.Stand(c.fallSeconds);
        track.Stand(600);
        const std::size_t opening = 60;
        const std::size_t end = opening + 6 + std::size_t(c.fallSeconds / synthetic::Step);
        float level = 100;
        for (std::size_t i = opening; i < track.Points.size(); ++i) {
            // The level drops by 60 l at once, then by 0.2 l a point, and a rise of 0.1 l ends the
            // fall before the level stays flat. In the short case end is 60 + 6 + 30 = 96, so 35
            // small steps take 7 l and the level settles at 33.1 l.
            if (i == opening)
                level -= 60;
            else if (i < end)
                level -= 0.2f;
            else if (i == end)
                level += 0.1f;
            track.Points[i].FUEL = level;
        }
        const double fall = track.Points.front().FUEL - track.Points.back().FUEL;
        const TShiftTrackValues values = Compute(track);
        if (c.used)
            EXPECT_NEAR(values.FuelUsed, fall, 0.5) << c.name;
        else
            EXPECT_LT(values.FuelUsed, 1.0) << c.name << ", the fall was " << fall;
    }
}

TEST(ShiftTrack, FuelUsedAndDowntimeAreNeverNegative) {
    TTrack rise; // 30 l more, below the fill limit: the level only rose
    rise.Stand(600);
    for (std::size_t i = 0; i < rise.Points.size(); ++i)
        rise.Points[i].FUEL = 100.0f + 0.5f * float(i);
    EXPECT_EQ(Compute(rise).FuelUsed, 0);

    TTrack longer; // points beyond a shift of a quarter of an hour
    longer.Stand(3600);
    // An hour of points against a shift of 900 s gives nearly one hour of work. Work is not cut to
    // the shift's length, and the shift minus the work would be below zero, so the downtime has to
    // stop at 0.
    const TShiftTrackValues values = ComputeShiftTrack(Object(), longer.Points, At(0), At(900), false);
    EXPECT_EQ(values.Downtime, 0);
    EXPECT_GT(values.Work, 0.9);
}

TEST(ShiftTrack, LevelChangesBeforeTheFirstValidFixAreIgnored) {
    const auto drained = [](bool validFromStart) {
        TTrack track;
        track.Stand(1200);
        for (std::size_t i = 0; i < track.Points.size(); ++i) {
            if (!validFromStart && i < 40)
                track.Points[i].Flags = 0;
            // The level drops from 100 to 40 l at point 20 and then climbs by 0.1 l a point to
            // 49.9 l at point 119. With the first 40 fixes invalid, the drop lies before the first
            // valid one.
            track.Points[i].FUEL = i < 20 ? 100.0f : 40.0f + 0.1f * float(i - 20);
        }
        return Compute(track).FuelUsed;
    };
    EXPECT_LT(drained(true), 1.0) << "a drain";
    EXPECT_NEAR(drained(false), 100 - 49.9, 0.01) << "not believed: the level's fall is fuel used";
}

// ------------------------------------------------------------- hour loading

// A row every two minutes of every hour asked for, the engine running.
class TTwoMinuteRows : public TReportHourSource {
public:
    // The hours are kept in the order they were asked for, so a test can check the first, the last
    // and the count.
    std::vector<qint64> Hours;
    void BeginObject(quint64) override {}
    void FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) override {
        Hours.push_back(hourIndex);
        records.clear();
        // The last row of an hour is at minute 58 and the next hour begins with minute 0, so the
        // two-minute step carries on across the hour's edge and no work is lost there.
        for (int minute = 0; minute < 60; minute += 2) {
            TTrackCacheRec r{};
            r.REG_TIME = HourStartOf(hourIndex) + minute * OneMinute;
            r.O_X = 37.6f;
            r.O_Y = 55.75f;
            r.O_POW = 13;
            r.O_FUEL1 = 100;
            r.NavValid = 1;
            records.push_back(r);
        }
    }
    void EndObject() override {}
};

class ShiftLoading : public ::testing::Test {
protected:
    TShiftTrackRequest Request(TDateTime from, TDateTime to) {
        const auto [start, end] = ShiftWindow(from, to);
        TShiftTrackRequest request;
        request.ObjectId = 7;
        request.Start = start;
        request.End = end;
        request.CacheRoot = cache.path();
        request.NoCache = true;
        return request;
    }
    TShiftTrackLoader Loader() {
        TShiftTrackLoader loader(source);
        // The clock is fixed five days after the shifts, so the result does not depend on the day
        // the test is run.
        loader.Hooks.NowUtc = [] { return EncodeDate(2024, 3, 10); };
        loader.Hooks.Pump = [] {};
        // The hook keeps a pointer to the fixture, so the loader must not outlive the test that
        // made it.
        loader.Hooks.Status = [this](int code, const QString &text) { statuses.emplace_back(code, text); };
        return loader;
    }

    QTemporaryDir cache;
    TTwoMinuteRows source;
    std::vector<std::pair<int, QString>> statuses;
    const TDateTime day = EncodeDate(2024, 3, 5);
};

TEST_F(ShiftLoading, ANightShiftTakesItsPointsUpToTheNextMorning) {
    TSMovePoint object = Object();
    object.MapText = QStringLiteral("Truck");
    const std::optional<TShiftTrackValues> values =
        Loader().LoadShiftTrack(&object, Request(day + 22 * OneHour, day + 6 * OneHour));
    ASSERT_TRUE(values);
    EXPECT_EQ(source.Hours.front(), HourIndexOf(day + 22 * OneHour));
    // The hour that starts exactly at the shift's end is asked for as well. Its 06:00 row closes
    // the step from 05:58, which the full 8.0 hours of work need.
    EXPECT_EQ(source.Hours.back(), HourIndexOf(day + 1 + 6 * OneHour));
    EXPECT_NEAR(values->Work, 8.0, 1e-6);
    EXPECT_NEAR(values->Downtime, 0, 1e-6);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), std::make_pair(-1, QStringLiteral("Loading the data of object: 'Truck'")));
}

TEST_F(ShiftLoading, TwoShiftsOfADayTakeTheirOwnHours) {
    TSMovePoint object = Object();
    const TShiftTrackValues first = *Loader().LoadShiftTrack(&object, Request(day + 6 * OneHour, day + 9 * OneHour));
    const std::size_t firstHours = source.Hours.size();
    const TShiftTrackValues second =
        *Loader().LoadShiftTrack(&object, Request(day + 9 * OneHour, day + 14 * OneHour));
    // From 6 to 9 the hours 6, 7, 8 and 9 are fetched, and from 9 to 14 the six hours 9 to 14.
    // Hour 9 is fetched once for each shift.
    EXPECT_EQ(firstHours, 4u);
    EXPECT_EQ(source.Hours.size() - firstHours, 6u);
    EXPECT_NEAR(first.Work, 3.0, 1e-6);
    EXPECT_NEAR(second.Work, 5.0, 1e-6);
}

TEST_F(ShiftLoading, AStopLeavesTheShiftUnanalysedAndAMissingObjectAsksNothing) {
    TShiftTrackLoader loader = Loader();
    loader.Hooks.Stopped = [] { return true; };
    TSMovePoint object = Object();
    EXPECT_FALSE(loader.LoadShiftTrack(&object, Request(day + 6 * OneHour, day + 9 * OneHour)));
    EXPECT_EQ(source.Hours.size(), 1u) << "the hour in progress ends the loop";

    source.Hours.clear();
    const std::optional<TShiftTrackValues> missing =
        Loader().LoadShiftTrack(nullptr, Request(day + 6 * OneHour, day + 9 * OneHour));
    // Without an object the result still holds values: no work and the full three hours of
    // downtime. A stop, in contrast, returns no values at all.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(source.Hours.empty());
    EXPECT_EQ(missing->Work, 0);
    EXPECT_NEAR(missing->Downtime, 3.0, 1e-9);
}


// A tunnel driven through as one shift hands over to the next: each shift
// keeps the way it drove, whether the fix was there or not.
TEST(ShiftLoadingAcrossALoss, EachShiftKeepsTheWayItDrove) {
    const TDateTime edge = At(3 * 3600);
    TTrack clean;
    // The track starts half an hour before the edge, stands ten minutes and then moves for forty.
    // The edge falls twenty minutes into the movement, so both shifts get half of it.
    clean.StartAt(3 * 3600 - 1800).Stand(600).Move(2400, 60).Stand(600);
    TTrack tunnel = clean;
    for (TTrackPoint &p : tunnel.Points)
        if (std::abs(p.REG_TIME - edge) < 2 * OneMinute) {
            p.Flags = 0;
            p.O_VEL = 0;
            // The loop runs forwards, so the point before already holds the longitude of the last
            // good fix, and the whole loss freezes on it. The first point has no predecessor, but
            // it lies half an hour from the edge and is not touched.
            p.O_X = (&p - 1)->O_X;
        }
    const TSMovePoint object = Object();
    const auto shift = [&](const TTrackPointSet &points, TDateTime from, TDateTime to) {
        QTemporaryDir cache;
        synthetic::TTrackHours rows(points);
        TShiftTrackLoader loader(rows);
        loader.Hooks.NowUtc = [] { return EncodeDate(2024, 3, 10); };
        loader.Hooks.Pump = [] {};
        TShiftTrackRequest request;
        request.ObjectId = 7;
        request.Start = from;
        request.End = to;
        request.CacheRoot = cache.path();
        request.NoCache = true;
        return loader.LoadShiftTrack(&object, request)->Mileage;
    };
    // The two windows share the edge as end and start. The clean track run through the same loader
    // gives the expected mileage, so the check is on the loss alone, within 50 m.
    for (const auto &[from, to] : {std::pair(At(0), edge), std::pair(edge, At(6 * 3600))}) {
        const double expected = shift(clean.Points, from, to);
        EXPECT_GT(expected, 5);
        EXPECT_NEAR(shift(tunnel.Points, from, to), expected, 0.05);
    }
}

} // namespace
