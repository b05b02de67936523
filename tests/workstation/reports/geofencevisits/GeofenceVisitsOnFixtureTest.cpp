// The geofence visits of the fixture fleet's truck on 5 March 2024, its hours
// through the reports' hour loop from the stand-in's database, against the
// parkings of the trips split over the same points.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/core/ScopedLocalZone.h"

#include "platform/datetime/DateTimeFormat.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/geofencevisits/GeofenceVisits.h"
#include "workstation/reports/trips/TripParkingSplit.h"

namespace {

using FixtureFleet::At;

// Loads the truck's hours once in SetUp and takes everything else from that track: the points, the
// three circles and the expected arrival times. Visits() then gives each test a new calculator for
// one report type over the same source and objects. Those are lent as plain pointers, so a
// calculator must not outlive the fixture.
class GeofenceVisitsOnFixture : public FixtureTrack {
protected:
    void SetUp() override {
        FixtureTrack::SetUp();
        source = std::make_unique<TDbReportHourSource>(*trackQuery, *read);
        objects[Truck().Id] = ObjectRecord(Truck());
        objects[Truck().Id].MapText = QStringLiteral("Truck");
        const Run run = Load(Truck().Id, FixtureFleet::Start(), FixtureFleet::End());
        points = run.result.Points;
        // The tests read positions from these points and PointAt needs at least one. A fatal
        // failure here keeps the test body from running at all.
        ASSERT_GT(points.size(), 150u);
        // 150 m circles around where the truck stands at 06:30, 07:50 and 09:00.
        for (const auto &[name, at] : {std::pair{"Depot", At(6, 30)}, std::pair{"Station", At(7, 50)},
                                       std::pair{"Customer", At(9, 0)}}) {
            const TTrackPoint &p = PointAt(at);
            TZone zone;
            zone.Name = QString::fromLatin1(name);
            // A zone point is latitude first, so O_Y goes before O_X. The single point is the
            // circle's centre.
            zone.Points = {{p.O_Y, p.O_X, 0}};
            // TSuperCP widens a circle by a fifth, so a visit lasts as long as the truck is within
            // 180 m.
            zone.Radius = 150;
            zones.emplace_back(zone);
        }
    }
    // Gives the first point at or after the time by binary search, which needs the points in time
    // order. A time past the last point gives the last point, so the list must not be empty.
    const TTrackPoint &PointAt(TDateTime at) const {
        const auto found = std::lower_bound(points.begin(), points.end(), at,
                                            [](const TTrackPoint &p, TDateTime t) { return p.REG_TIME < t; });
        return found == points.end() ? points.back() : *found;
    }
    std::unique_ptr<TGeofenceVisits> Visits(int type) {
        auto visits = std::make_unique<TGeofenceVisits>();
        visits->Source = source.get();
        visits->Objects = &objects;
        visits->ReportType = type;
        visits->PeriodStart = FixtureFleet::Start();
        visits->PeriodEnd = FixtureFleet::End();
        visits->CacheFolder = cache.path();
        // Now is the day after the fixture's day, so a visit still open at the end is closed at
        // PeriodEnd and not at the current time.
        visits->Hooks.NowUtc = [] { return EncodeDate(2024, 3, 6); };
        visits->Hooks.Pump = [] {};
        visits->Geofences = zones;
        return visits;
    }

    // With local time equal to UTC, the rows' local times can be compared directly with At() and
    // End().
    TScopedLocalZone zone_{QTimeZone::utc()};
    TSMovePointSet objects;
    TTrackPointSet points;
    std::vector<TSuperCP> zones;
    std::unique_ptr<TDbReportHourSource> source;
};

TEST_F(GeofenceVisitsOnFixture, TheTrucksDayIsDepotStationCustomerAndDepotAgain) {
    auto visits = Visits(vrAllVisits);
    visits->ComputeVisits(Truck().Id);
    const std::vector<TVisitRow> rows = visits->Rows;
    ASSERT_EQ(rows.size(), 4u);
    const QStringList expected{"Depot", "Station", "Customer", "Depot"};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].CPNAME, expected[int(i)]) << i;
    // The three visits the truck drove away from are closed, OPTNS 1. One minute of tolerance
    // covers the spacing of the points around each departure.
    for (const auto &[i, departure] :
         {std::pair{0, At(7, 1)}, std::pair{1, At(8, 1)}, std::pair{2, At(9, 31)}}) {
        EXPECT_NEAR(rows[std::size_t(i)].OUTTIME, departure, OneMinute) << i;
        EXPECT_EQ(rows[std::size_t(i)].OPTNS, 1);
    }
    // The truck is still at the depot when the day ends, so the fourth row stays open and takes
    // the period's end exactly.
    EXPECT_EQ(rows[3].OPTNS, 0);
    EXPECT_DOUBLE_EQ(rows[3].OUTTIME, FixtureFleet::End());

    // The arrivals are where the trips split's parkings begin, give or take
    // the last metres rolled inside the circle before the truck stood.
    TTrackPointSet split = points;
    const TSMovePoint truck = ObjectRecord(Truck());
    const TTripObjectReport trips = BuildStandardRows(split, &truck, FixtureFleet::Start(), FixtureFleet::End(), false);
    std::vector<TDateTime> parkings;
    // Stops of ten minutes or less are left out, so a short halt on the road cannot stand in for
    // an arrival.
    for (const TTripRow &row : trips.Rows)
        if (row.PTYPE == ptParking && row.ENDTIME - row.BEGINTIME > 10 * OneMinute)
            parkings.push_back(row.BEGINTIME);
    ASSERT_GE(parkings.size(), 4u);
    // Row 0 is skipped: the truck's day begins at the depot, so that visit follows no earlier one.
    // Each later arrival needs some parking that began within two minutes of it, whatever its
    // place in the list.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const TDateTime arrival = rows[i].INP_TIME;
        const bool matched = std::any_of(parkings.begin(), parkings.end(),
                                         [arrival](TDateTime begin) { return std::abs(begin - arrival) < 2 * OneMinute; });
        EXPECT_TRUE(matched) << i << " " << FormatDateTime("hh:nn:ss", arrival).toStdString();
    }
}

TEST_F(GeofenceVisitsOnFixture, PassagesCountsAndTheDepotsMovingTime) {
    auto passages = Visits(vrPassages);
    passages->ComputeVisits(Truck().Id);
    // Four visits in a row give three passages, one for each neighbouring pair. CPNAME is the
    // geofence left and ADDR, in this layout, the one reached.
    ASSERT_EQ(passages->Rows.size(), 3u);
    const QStringList from{"Depot", "Station", "Customer"}, to{"Station", "Customer", "Depot"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(passages->Rows[i].CPNAME, from[int(i)]);
        EXPECT_EQ(passages->Rows[i].ADDR, to[int(i)]);
        EXPECT_GT(passages->Rows[i].RUN, 1) << "km between them";
    }

    auto counts = Visits(vrVisitCounts);
    counts->ComputeVisits(Truck().Id);
    ASSERT_EQ(counts->Rows.size(), 3u);
    EXPECT_EQ(counts->Rows[0].CPNAME, "Depot");
    EXPECT_EQ(counts->Rows[0].NUM, 2);

    auto byObject = Visits(vrByObject);
    // The second argument is the index in Geofences, and SetUp put the depot first.
    byObject->ComputeZoneVisits(Truck().Id, 0);
    ASSERT_EQ(byObject->Rows.size(), 2u);
    for (const TVisitRow &row : byObject->Rows) {
        EXPECT_EQ(row.CPNAME, "Depot");
        // Only the metres rolled inside the circle count as moving, while each stay lasts more
        // than 20 minutes.
        EXPECT_LT(row.TOTALMOVE, 2 * OneMinute);
        EXPECT_GT(row.OUTTIME - row.INP_TIME, 20 * OneMinute);
    }
    EXPECT_NEAR(byObject->ObjectTotals.StandTime,
                byObject->ObjectTotals.VisitTime - byObject->ObjectTotals.MoveTime, 1e-12);
}

} // namespace
