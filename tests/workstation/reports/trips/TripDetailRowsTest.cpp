#include "workstation/reports/trips/TripDetailRows.h"

#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace synthetic;

TDetailObjectReport Detail(TTrack &track, double periodSeconds = 3600, const TSMovePoint &object = Object()) {
    return BuildDetailRows(track.Points, &object, T0, At(periodSeconds), false);
}

std::vector<qint16> Types(const TDetailRows &rows) {
    std::vector<qint16> types;
    for (const TDetailRow &row : rows)
        types.push_back(row.TYP);
    return types;
}

// The run along the track up to each point, as the split measures it.
std::vector<double> RunAt(const TTrackPointSet &points) {
    std::vector<double> run(points.size(), 0.0);
    for (size_t i = 1; i < points.size(); ++i)
        run[i] = run[i - 1] + GeoDistance(false, points[i - 1].O_X, points[i - 1].O_Y, points[i].O_X, points[i].O_Y);
    return run;
}

double RunAtTime(const TTrackPointSet &points, const std::vector<double> &run, TDateTime time) {
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].REG_TIME == time)
            return run[i];
    ADD_FAILURE() << "no point at " << Seconds(time);
    return 0;
}

TEST(TripDetailRows, MovementRowsEvery2000MetresWithTheCountRunningAcrossAParking) {
    TTrack track;
    track.Stand(600).Move(1000).Stand(600).Move(1000).Stand(600);
    const TDetailObjectReport report = Detail(track);
    const TTrackPointSet &points = track.Points;
    const std::vector<double> run = RunAt(points);

    std::vector<double> marks;
    for (const TDetailRow &row : report.Rows)
        if (row.TYP == dtMovement) {
            marks.push_back(RunAtTime(points, run, row.BEGINTIME));
            EXPECT_EQ(row.FROM, row.BEGINTIME);
            EXPECT_EQ(row.TO, row.BEGINTIME);
            EXPECT_EQ(row.VELOCITY, 36.0f);
        }
    ASSERT_EQ(marks.size(), 9u); // 20 km of run
    EXPECT_GT(marks[0], 2000);
    EXPECT_LT(marks[0], 2110);
    for (size_t i = 1; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        // 2000 m passed, then the step that passed it is counted too
        EXPECT_GT(marks[i] - marks[i - 1], 2000);
        EXPECT_LT(marks[i] - marks[i - 1], 2101);
    }
    // the parking between the trips does not start the count again: the
    // second trip's first mark comes after far less than 2000 m of its own
    const double secondTripStart = run[160];
    EXPECT_LT(marks[4] - secondTripStart, 1000);
}

TEST(TripDetailRows, ParkingsWithTheirPlacesListBeforeTheMarksOfTheMovementThatConfirmedThem) {
    TTrack track;
    track.Stand(600).Move(1000).Stand(600).Move(1000).Stand(600);
    const TDetailObjectReport report = Detail(track);
    const std::vector<qint16> expected = {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0};
    ASSERT_EQ(Types(report.Rows), expected);
    for (size_t i = 1; i < report.Rows.size(); ++i)
        EXPECT_LE(report.Rows[i - 1].BEGINTIME, report.Rows[i].BEGINTIME) << i;

    const TDetailRow &second = report.Rows[5];
    EXPECT_NEAR(Seconds(second.FROM), 1590, 0.01);
    EXPECT_NEAR(Seconds(second.TO), 2200, 0.01);
    // its first mark came from a point of the candidate run, before the trip
    // was confirmed (about 60 s later)
    EXPECT_LT(Seconds(report.Rows[6].BEGINTIME) - Seconds(second.TO), 60);
    EXPECT_EQ(second.X, track.Points[170].O_X);
    EXPECT_EQ(second.Y, track.Points[170].O_Y);
    EXPECT_EQ(second.VELOCITY, 0);
    EXPECT_NEAR(Seconds(report.Rows.back().TO), track.LastSecond(), 0.01);
    EXPECT_EQ(report.MaxSpeed, 36);
}

// A trip whose last point falls on a mark: the parking after it starts at
// that point's second, and the mark, the arriving trip's, lists before it.
TEST(TripDetailRows, AMarkAtTheSecondAParkingStartsListsBeforeIt) {
    TTrack track;
    track.Stand(600).Move(610).Stand(600);
    const TDetailObjectReport report = Detail(track);
    const std::vector<qint16> expected = {0, 1, 1, 1, 0};
    ASSERT_EQ(Types(report.Rows), expected);
    EXPECT_EQ(report.Rows[3].BEGINTIME, report.Rows[4].BEGINTIME);
    EXPECT_NEAR(Seconds(report.Rows[4].FROM), 1200, 0.01);
}

TEST(TripDetailRows, ATrackEndingMovingEndsWithItsLastMovementRow) {
    TTrack track;
    track.Stand(600).Move(1000);
    const TDetailObjectReport report = Detail(track, 3600);
    const std::vector<qint16> expected = {0, 1, 1, 1, 1};
    EXPECT_EQ(Types(report.Rows), expected);

    TTrack noObject;
    noObject.Stand(600).Move(600);
    EXPECT_TRUE(BuildDetailRows(noObject.Points, nullptr, T0, At(3600), false).Rows.empty());
}

// A point that has not moved tests as stopped in the detail split, whatever
// speed it recorded; the standard split takes the recorded speed then.
TEST(TripDetailRows, RecordedSpeedWithoutDistanceMovesOnlyTheStandardSplit) {
    struct Case {
        const char *name;
        float standingSpeed;
        std::vector<TTripRowType> standard;
        std::vector<qint16> detail;
    };
    for (const Case &c : {Case{"recorded speed while standing", 36, {ptParking, ptTrip, ptParking}, {dtParking}},
                          Case{"no recorded speed", 0, {ptParking}, {dtParking}}}) {
        SCOPED_TRACE(c.name);
        TTrack track;
        track.Stand(600);
        const size_t from = track.Points.size();
        track.Stand(300).Stand(600);
        for (size_t i = from; i < from + 30; ++i)
            track.Points[i].O_VEL = c.standingSpeed;
        TTrack copy = track;
        const TSMovePoint object = Object();
        std::vector<TTripRowType> standard;
        for (const TTripRow &row : BuildStandardRows(copy.Points, &object, T0, At(3600), false).Rows)
            standard.push_back(TTripRowType(row.PTYPE));
        EXPECT_EQ(standard, c.standard);
        EXPECT_EQ(Types(Detail(track).Rows), c.detail);
    }
}

TEST(TripDetailRows, TotalsAreTheStandardSplitsSums) {
    TSMovePoint object = Object();
    object.Options = ooCheckVoltage;
    TTrack track;
    track.Stand(600).Move(1000).Stand(600).Move(700);
    track.Points[90].O_POW = 5; // a power loss mid-trip holds the position in both passes
    track.Points[90].O_X += 0.05f;
    TTrack copy = track;

    const TDetailObjectReport detail = Detail(track, 3600, object);
    const TTripObjectReport standard = BuildStandardRows(copy.Points, &object, T0, At(3600), false);
    TTripPrintSums sums;
    for (const TTripRow &row : standard.Rows)
        sums.Add(row);
    const TTripPrintSums &totals = detail.Totals.Sums;
    EXPECT_NEAR(totals.Run, sums.Run, 1e-9);
    EXPECT_NEAR(totals.Run, 17.0, 0.1);
    EXPECT_NEAR(totals.MovingTime, sums.MovingTime, 1e-9);
    EXPECT_NEAR(totals.ParkingTime, sums.ParkingTime, 1e-9);
    EXPECT_GT(totals.MovingTime * SecondsPerDay, 1600); // the final trip counts
    EXPECT_NEAR(detail.Totals.ParkingEngineOn, standard.ParkingEngineOn, 1e-9);
    EXPECT_EQ(totals.FuelByNorm + totals.TripFuel + totals.ParkingFuel, 0);
}

} // namespace
