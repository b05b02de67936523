/*
 * Follows the way from a track to zones on the map: TParkingAnalysis makes rows of parkings from
 * points, MergeParkings leaves out the short and the near ones, ParkingZones turns the rest into
 * named circles and AddParkingZone puts one into the list. The first three steps get input written
 * by hand, so a failure points to one of them. Points, Stand and Drive build tracks in seconds
 * after Base, and their stretches must be appended in order of time.
 */
#include "workstation/map/parkings/ParkingAnalysis.h"
#include "workstation/map/parkings/ParkingImport.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/map/geometry/MapGeometry.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const TDateTime Base = EncodeDate(2024, 3, 5) + EncodeTime(8, 0, 0);

// Times are counted in days, so a second is 1/86400.
TDateTime Second(int s) { return Base + s / 86400.0; }

struct TRow {
    int second;
    double lat, lon;
    float speed;
    bool navValid = true;
    float pow = 12.5f;
};

TTrackPointSet Points(std::initializer_list<TRow> rows) {
    TTrackPointSet points;
    for (const TRow &row : rows) {
        TTrackPoint &p = points.emplace_back();
        p.REG_TIME = Second(row.second);
        // Positions are narrowed to float here, so expected values are written as float(37.6); the
        // double 37.6 would not compare equal.
        p.O_Y = float(row.lat);
        p.O_X = float(row.lon);
        p.O_VEL = row.speed;
        p.O_POW = row.pow;
        p.Flags = row.navValid ? tpNavValid : 0;
    }
    return points;
}

// Standing at (lat, lon) from `from` to `to` seconds, a point every 30 s.
void Stand(TTrackPointSet &points, int from, int to, double lat, double lon) {
    // The end is included, so the next stretch starts 30 s after it.
    for (int s = from; s <= to; s += 30)
        points.push_back(Points({{s, lat, lon, 0}}).front());
}

// Driving north from (lat, lon) at about 13 km/h, a point every 30 s.
double Drive(TTrackPointSet &points, int from, int to, double lat, double lon) {
    // The latitude grows after each point, so the loop leaves it one step too far and the return
    // takes that step off. From 330 to 630 s there are 11 points, 55.70 to 55.71, and the next
    // stand begins at 55.71 without a jump.
    for (int s = from; s <= to; s += 30, lat += 0.001)
        points.push_back(Points({{s, lat, lon, 13}}).front());
    return lat - 0.001;
}

TParkingRows Analyse(const TTrackPointSet &points, const TSMovePoint &object = {}) {
    return TParkingAnalysis(object, Base, true).Run(points);
}

} // namespace

TEST(ParkingAnalysisTest, StandingAllThePeriodIsOneParkingAtTheLastPoint) {
    // The fix wanders by about a metre: still standing.
    TTrackPointSet points = Points({{0, 55.75, 37.6, 0}, {60, 55.75001, 37.6, 0}, {600, 55.75002, 37.6, 0}});
    const TParkingRows rows = Analyse(points);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].BeginTime, Base);
    EXPECT_EQ(rows[0].EndTime, Second(600));
    EXPECT_EQ(rows[0].OY, float(55.75002));
    EXPECT_EQ(rows[0].OX, float(37.6));
    EXPECT_TRUE(Analyse(Points({{0, 55.75, 37.6, 0}, {110, 55.75, 37.6, 0}})).empty()) << "not past MinStay";
}

TEST(ParkingAnalysisTest, AParkingBetweenTripsRunsFromTheStopToTheNextStart) {
    TTrackPointSet points;
    Stand(points, 0, 300, 55.70, 37.60);
    const double north = Drive(points, 330, 630, 55.70, 37.60);
    Stand(points, 660, 1200, north, 37.60);
    Drive(points, 1230, 1500, north, 37.60);
    const TParkingRows rows = Analyse(points);
    // The closing drive adds no row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].BeginTime, Base);
    EXPECT_EQ(rows[0].EndTime, Second(330)) << "the first moving point";
    EXPECT_EQ(rows[0].OY, float(55.70));
    EXPECT_EQ(rows[1].BeginTime, Second(630)) << "the point before the first standing one";
    EXPECT_EQ(rows[1].EndTime, Second(1230));
    // The latitude is a sum of small steps rounded to float, so it is compared with a tolerance.
    EXPECT_NEAR(rows[1].OY, north, 1e-5);
}

// Without a fix a point stands where the last one was; the first such point
// of the track is the last position itself.
TEST(ParkingAnalysisTest, InvalidNavigationHoldsTheFirstReportedPosition) {
    const TParkingRows rows = Analyse(Points({{0, 55.75, 37.6, 0, false},
                                              {60, 55.90, 37.9, 40, false},
                                              {120, 56.10, 38.2, 40, false},
                                              {300, 56.30, 38.5, 0, false}}));
    // The speed of 40 on the points without a fix does not count as motion either.
    ASSERT_EQ(rows.size(), 1u) << "the jumps are held: no motion";
    EXPECT_EQ(rows[0].OY, float(55.75));
    EXPECT_EQ(rows[0].OX, float(37.6));
}

// Driving with the supply below 0.8 × Voltage counts as standing at the last
// position; with the check off the same track moves.
TEST(ParkingAnalysisTest, ALowSupplyStandsAtTheLastPositionWhenTheVoltageIsChecked) {
    // The threshold is 0.8 × 12 = 9.6 V, and the later rows at 9.59 V lie just below it. This
    // first row has full supply, so it gives the position at which the others are held.
    TTrackPointSet points = Points({{0, 55.70, 37.60, 0, true, 12}});
    for (int s = 30; s <= 600; s += 30)
        points.push_back(Points({{s, 55.70 + s * 0.00003, 37.60, 50, true, 9.59f}}).front());
    TSMovePoint object;
    object.Voltage = 12;
    object.Options = ooCheckVoltage;
    const TParkingRows checked = Analyse(points, object);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].EndTime, Second(600));
    EXPECT_EQ(checked[0].OY, float(55.70));
    // Now the rows with speed 50 are motion again; only the first point stands, too briefly for a
    // parking.
    for (TTrackPoint &p : points)
        p.O_POW = 9.6f;
    EXPECT_TRUE(Analyse(points, object).empty()) << "9.6 V reaches the threshold";
}

TEST(ParkingAnalysisTest, ParkingsOfAMinuteOrLessMakeNoZone) {
    const TDateTime minute = 1.0 / 1440;
    // A row is begin, end, longitude, latitude, the other way round from TRow. The parkings last
    // 50 s, 59 s and two minutes and lie kilometres apart, so the radius of 50 m plays no part and
    // only the length decides.
    const TParkingRows rows = {{Base, Base + 50 / 86400.0, 37.6, 55.7},
                               {Base + 0.01, Base + 0.01 + 59 / 86400.0, 37.7, 55.7},
                               {Base + 0.02, Base + 0.02 + 2 * minute, 37.8, 55.7}};
    const std::vector<TPointInfo> kept = MergeParkings(rows, 50);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Lon, 37.8f);
    EXPECT_EQ(kept[0].BeginTime, Base + 0.02);
}

// A parking nearer than the merge radius to one kept before it is left out;
// one exactly at the radius is kept.
TEST(ParkingAnalysisTest, NearParkingsMergeIntoTheEarlierOne) {
    const TDateTime hour = 1.0 / 24;
    const auto parking = [&](int n, double lat) { return TParkingRow{Base + n * hour, Base + n * hour + hour, 37.6, lat}; };
    // A degree of latitude is about 111 km, so this is some 30 m north. Rounding to float can
    // shift it by tenths of a metre, so the distance is measured from the floats.
    const double north = 55.7 + 30.0 / 111000;
    const double metres = MapGeometry::Distance(false, 1, 0, 0, float(55.7), float(37.6), float(north), float(37.6));
    ASSERT_NEAR(metres, 30, 0.5);
    const TParkingRows near = {parking(0, 55.7), parking(1, north), parking(2, 55.7)};
    const std::vector<TPointInfo> merged = MergeParkings(near, 50);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].BeginTime, Base);
    // The radius is cut to whole metres and so does not exceed the distance: the second parking
    // stays. The third lies on the first and is still left out, so a parking is compared with
    // earlier kept ones, not just the last.
    EXPECT_EQ(MergeParkings(near, int(metres)).size(), 2u) << "farther than the radius";
    // Only a distance below the radius merges, and 0 is not below 0.
    EXPECT_EQ(MergeParkings({parking(0, 55.7), parking(1, 55.7)}, 0).size(), 2u) << "0 m apart, radius 0";
    EXPECT_EQ(MergeParkings({parking(0, 55.7), parking(1, 55.7)}, 1).size(), 1u);
}

TEST(ParkingAnalysisTest, ZonesAreNumberedOnOrNamedByTheirLocalStart) {
    // The time zone outlives this test, so the old one is kept to be put back after the names are
    // checked.
    const QTimeZone previous = LocalTimeZone();
    SetLocalTimeZone(QTimeZone("Europe/Moscow"));
    // These times are UTC, and Moscow is three hours ahead: 07:15:30 becomes 10:15:30, and 21:00
    // becomes midnight of the next day, where the name is the date alone.
    const std::vector<TPointInfo> parkings = {{37.6f, 55.7f, EncodeDate(2024, 3, 5) + EncodeTime(7, 15, 30)},
                                              {37.7f, 55.8f, EncodeDate(2024, 3, 5) + EncodeTime(21, 0, 0)}};
    TParkingZoneOptions options;
    options.FirstNumber = 6;
    options.Radius = 250;
    options.Icon = 4;
    std::vector<TZone> zones = ParkingZones(parkings, options);
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].Name, "6");
    EXPECT_EQ(zones[1].Name, "7");
    EXPECT_EQ(zones[1].Address, "7") << "without the address lookup";
    EXPECT_EQ(zones[1].Radius, 250);
    EXPECT_EQ(zones[1].Icon, 4);
    ASSERT_EQ(zones[1].Points.size(), 1u);
    EXPECT_EQ(zones[1].Points[0].Lat, 55.8f);
    EXPECT_EQ(zones[1].Points[0].Lon, 37.7f);

    options.Naming = TParkingNaming::Time;
    options.Address = [](double lat, double lon) { return QString("at %1 %2").arg(lat).arg(lon); };
    zones = ParkingZones(parkings, options);
    EXPECT_EQ(zones[0].Name, "05.03.2024 10:15:30");
    EXPECT_EQ(zones[1].Name, "06.03.2024") << "local midnight";
    EXPECT_EQ(zones[1].Address, QString("at %1 %2").arg(double(55.8f)).arg(double(37.7f)));
    SetLocalTimeZone(previous);

    TZonesList list;
    // The keys are 0 and 5, so the new zone must get 6, one past the largest, and not the free 1.
    list[0].Name = "a";
    list[5].Name = "b";
    // Set against what is expected below, so that the checks show AddParkingZone setting these
    // fields itself.
    zones[0].Active = zones[0].Visible = false;
    zones[0].EditState = 1;
    AddParkingZone(list, zones[0]);
    // Asked before list[6] is read, since the index operator would create the entry.
    ASSERT_TRUE(list.count(6));
    EXPECT_TRUE(list[6].Active && list[6].Visible);
    EXPECT_EQ(list[6].EditState, 0);
    EXPECT_EQ(list[6].Type, TZone::Circle);
}
