// The loading and workload computations over the demo fleet's two weeks, as
// a dispatcher gets them the afternoon after they were generated: every
// object-day adds up to the part of the day that has passed, every total to
// its rows, and parked vehicles keep their engines running only briefly;
// and every report that splits the tracks into stays and movements agrees
// with the others on what it gives of each object.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/reports/trips/DemoFleetPoints.h"

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/trips/SplittingReports.h"
#include "workstation/core/FixWindow.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/core/TimeConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr double Tolerance = 1e-9; // days, about 0.1 ms

class DemoFleetDays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FleetOptions options;
        options.Seed = 64;
        options.Until = EncodeDate(2024, 3, 13) + EncodeTime(12, 30, 0); // 15:30 local
        fleet_.emplace(FleetModel::Demo(options));
        for (std::size_t i = 0; i < fleet_->Catalogue().Objects.size(); ++i)
            tracks_.push_back(fleet_->Track(i));
    }
    static void TearDownTestSuite() {
        tracks_.clear();
        fleet_.reset();
    }

    static const FleetModel &Fleet() { return *fleet_; }
    static const ObjectTrack &Track(std::size_t object) { return tracks_[object]; }
    static TDateTime NowLocal() { return UTCToLocal(Fleet().Until()); }
    static TWorkloadPeriod Period() {
        return TWorkloadPeriod::FromDates(UTCToLocal(Fleet().From()), NowLocal());
    }

    // The object's points over [from, to] as the reports' hour loop gives them.
    static TTrackPointSet Points(std::size_t object, TDateTime from, TDateTime to) {
        return PointsOf(tracks_[object], from, to);
    }

    // The part of a local day that has passed at the fleet's end.
    static TDateTime Elapsed(TDateTime localDay) {
        const TDateTime from = LocalToUTC(localDay);
        return std::clamp(Fleet().Until(), from, LocalToUTC(localDay + 1)) - from;
    }

    static void ExpectParts(double moving, double stayOn, double stayOff, TDateTime localDay) {
        EXPECT_GE(moving, 0);
        EXPECT_GE(stayOn, 0);
        EXPECT_GE(stayOff, 0);
        EXPECT_NEAR(moving + stayOn + stayOff, Elapsed(localDay), Tolerance);
    }

private:
    static inline std::optional<FleetModel> fleet_;
    static inline std::vector<ObjectTrack> tracks_;
    TScopedLocalZone zone_{QTimeZone(Fleet().UtcOffsetSeconds())};
};

TEST_F(DemoFleetDays, EveryLoadingDayAddsUpAndEveryTotalIsItsRows) {
    const TWorkloadPeriod period = Period();
    ASSERT_GE(period.DayCount, 14);
    const TDateTime from = period.PeriodFrom();
    const TDateTime to = period.DayTo(period.DayCount - 1) - 1.0 / MSecsPerDay;
    double fleetMoving = 0, fleetStayOn = 0, fleetStayOff = 0;
    for (std::size_t i = 0; i < Fleet().Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = Fleet().Catalogue().Objects[i];
        SCOPED_TRACE(fleetObject.Name.toStdString());
        const TSMovePoint object = ObjectRecord(fleetObject);
        TTrackPointSet points = Points(i, from, to);
        const TLoadingResult result = ComputeLoading(points, &object, from, to, NowLocal(), false);
        ASSERT_EQ(result.Days.size(), std::size_t(period.DayCount));
        double moving = 0, stayOn = 0, stayOff = 0;
        for (const TLoadingDayRow &day : result.Days) {
            SCOPED_TRACE(ToQDateTime(day.OUTDATE).toString(Qt::ISODate).toStdString());
            ExpectParts(day.MOVETIME, day.STAYONTIME, day.STAYOFFTIME, day.OUTDATE);
            moving += day.MOVETIME;
            stayOn += day.STAYONTIME;
            stayOff += day.STAYOFFTIME;
        }
        EXPECT_NEAR(result.TotalMoving, moving, Tolerance);
        EXPECT_NEAR(result.TotalStayOn, stayOn, Tolerance);
        EXPECT_NEAR(result.TotalStayOff, stayOff, Tolerance);
        // none keeps its engine running through its parkings, not even a bus
        // waiting at its stops or the generator working where it stands
        EXPECT_LT(result.TotalStayOn, result.TotalStayOff);
        fleetMoving += moving;
        fleetStayOn += stayOn;
        fleetStayOff += stayOff;
    }
    EXPECT_GT(fleetMoving, 0);
    EXPECT_LT(fleetStayOn, 0.1 * (fleetStayOn + fleetStayOff)) << fleetStayOn / (fleetStayOn + fleetStayOff);
}

TEST_F(DemoFleetDays, EveryWorkloadRowAddsUpAndItsShareTo100) {
    const TWorkloadPeriod period = Period();
    TWorkloadTotals totals;
    int rows = 0;
    for (std::size_t i = 0; i < Fleet().Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = Fleet().Catalogue().Objects[i];
        SCOPED_TRACE(fleetObject.Name.toStdString());
        const TSMovePoint object = ObjectRecord(fleetObject);
        for (int day = 0; day < period.DayCount; ++day) {
            SCOPED_TRACE(day);
            TTrackPointSet points = Points(i, period.DayFrom(day), period.DayTo(day));
            const TObjectDayRow row =
                ComputeObjectDay(points, &object, period.DayFrom(day), period.DayTo(day), NowLocal(), false);
            ExpectParts(row.RowMoving, row.RowStayOn, row.RowStayOff, period.DayDate(day));
            EXPECT_NEAR(row.RowMovingPct + row.RowStayOnPct + row.RowStayOffPct, 100, 1e-6);
            totals.Add(row);
            ++rows;
        }
    }
    // the group's times are its object-days up to now
    double elapsed = 0;
    for (int day = 0; day < period.DayCount; ++day)
        elapsed += Elapsed(period.DayDate(day));
    EXPECT_NEAR(totals.TotalMoving + totals.TotalStayOn + totals.TotalStayOff,
                elapsed * double(Fleet().Catalogue().Objects.size()), 1e-6);
    EXPECT_EQ(rows, 25 * period.DayCount);
}

// The two reports run the same pass, one over the period, the other day by
// day; the demo vehicles stand at midnight, so each day's run is the same.
TEST_F(DemoFleetDays, LoadingAndWorkloadGiveEachObjectDayTheSameRun) {
    const TWorkloadPeriod period = Period();
    const TDateTime from = period.PeriodFrom();
    const TDateTime to = period.DayTo(period.DayCount - 1) - 1.0 / MSecsPerDay;
    double fleetKm = 0;
    for (std::size_t i = 0; i < Fleet().Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = Fleet().Catalogue().Objects[i];
        SCOPED_TRACE(fleetObject.Name.toStdString());
        const TSMovePoint object = ObjectRecord(fleetObject);
        TTrackPointSet points = Points(i, from, to);
        const TLoadingResult loading = ComputeLoading(points, &object, from, to, NowLocal(), false);
        ASSERT_EQ(loading.Days.size(), std::size_t(period.DayCount));
        for (int day = 0; day < period.DayCount; ++day) {
            SCOPED_TRACE(ToQDateTime(period.DayDate(day)).toString(Qt::ISODate).toStdString());
            TTrackPointSet dayPoints = Points(i, period.DayFrom(day), period.DayTo(day));
            const TObjectDayRow workload = ComputeObjectDay(dayPoints, &object, period.DayFrom(day),
                                                            period.DayTo(day), NowLocal(), false);
            EXPECT_NEAR(loading.Days[std::size_t(day)].MOVER2, workload.RowRun * 0.001, 1e-6);
            fleetKm += loading.Days[std::size_t(day)].MOVER2;
        }
    }
    EXPECT_GT(fleetKm, 1000);
}

// A trip's run begins with the step to its first moving point, its time at
// that point, and the run is scaled by the object's odometer coefficient:
// over its time from the point before and unscaled, no trip averages faster
// than its highest speed, not even one through a lost fix, which the demo
// trackers suffer while driving now and then.
TEST_F(DemoFleetDays, NoTripAveragesFasterThanItsTopSpeed) {
    const TWorkloadPeriod period = Period();
    const TDateTime from = period.PeriodFrom();
    const TDateTime to = period.DayTo(period.DayCount - 1) - 1.0 / MSecsPerDay;
    int trips = 0, lostFixes = 0;
    for (std::size_t i = 0; i < Fleet().Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = Fleet().Catalogue().Objects[i];
        SCOPED_TRACE(fleetObject.Name.toStdString());
        const TSMovePoint object = ObjectRecord(fleetObject);
        TTrackPointSet points = Points(i, from, to);
        lostFixes += int(EventsOf(Track(i), FleetEventKind::InvalidFixes).size());
        const std::vector<TrackRow> rows = RowsBetween(Track(i), from, to);
        for (const TTripInterval &trip : SplitTrack(points, object, from, to, false).Intervals) {
            if (trip.Type != ptTrip || trip.End <= trip.Begin)
                continue;
            ++trips;
            const auto first = std::find_if(rows.begin(), rows.end(), [&](const TrackRow &row) {
                return std::fabs(row.RegTime - trip.Begin) < 0.5 / 86400;
            });
            SCOPED_TRACE(ToQDateTime(UTCToLocal(trip.Begin)).toString(Qt::ISODate).toStdString());
            ASSERT_NE(first, rows.end());
            ASSERT_NE(first, rows.begin());
            const TDateTime before = std::prev(first)->RegTime;
            const double average = trip.RunMetres / object.OdoCoeff / ((trip.End - before) * 24000.0);
            EXPECT_LE(average, trip.MaxSpeed) << trip.RunMetres << " m";
        }
    }
    EXPECT_GT(trips, 1000);
    EXPECT_GT(lostFixes, 20);
}

// Every report that splits a track into stays and movements reads the same
// run, moving time, engine time and fuel of the stays and the movements of
// each object over the two weeks, as far as it gives them and by the same
// rule, objects that check the voltage or smooth their levels included, and
// the cargo and technology summaries use as much fuel as the fleet summary:
// the trips report counts a trip still under way where the data end up to
// the last point, not to the last moving one; the summaries by days and by
// months balance a stay across midnight or a month's end in two parts.
TEST_F(DemoFleetDays, EveryReportThatSplitsATrackGivesEachObjectTheSameFigures) {
    const TWorkloadPeriod period = Period();
    const splitting::TPeriod asked{period.PeriodFrom(), period.DayTo(period.DayCount - 1) - 1.0 / MSecsPerDay,
                                   NowLocal()};
    struct Figure {
        const char *name;
        std::optional<double> splitting::TFigures::*value;
        double tolerance;
    };
    const Figure moving{"moving time", &splitting::TFigures::MovingDays, Tolerance};
    const Figure engine{"engine time", &splitting::TFigures::EngineDays, Tolerance};
    const Figure stayFuel{"stay fuel", &splitting::TFigures::StayFuel, 0.01};
    const Figure moveFuel{"movement fuel", &splitting::TFigures::MoveFuel, 0.01};
    const Figure usedFuel{"fuel used", &splitting::TFigures::UsedFuel, 0.01};
    int compared = 0;
    int smoothedVariantFuel = 0; // objects that smooth their levels whose variant fuel was compared
    // the voltage check and level smoothing of the objects whose fuel was compared
    std::set<quint16> fuelOptions;
    for (std::size_t i = 0; i < Fleet().Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = Fleet().Catalogue().Objects[i];
        SCOPED_TRACE(fleetObject.Name.toStdString());
        const TSMovePoint object = ObjectRecord(fleetObject);
        const TTrackPointSet points = Points(i, asked.From, asked.To);
        std::map<std::string, splitting::TFigures> results;
        for (const splitting::TReport &report : splitting::Reports())
            results[report.Name] = report.Compute(points, object, asked);
        TTrackPointSet tripPoints = points;
        const TTripRows trips = BuildStandardRows(tripPoints, &object, asked.From, asked.To, false).Rows;
        const auto lastTrip = std::find_if(trips.rbegin(), trips.rend(), [](const TTripRow &row) {
            return row.PTYPE == ptTrip;
        });
        const bool endsInATrip = lastTrip != trips.rend() && lastTrip->ENDTIME == points.back().REG_TIME;
        const std::set<std::string> byParts{"summary by days", "yearly summary"};
        const auto apart = [&](const Figure &figure, const std::string &report) {
            if (report != "trips")
                return (&figure == &stayFuel || &figure == &usedFuel) && byParts.count(report) != 0;
            return &figure == &moving && endsInATrip;
        };
        const splitting::TFigures &reference = results["fleet summary"];
        for (const auto &[report, figures] : results) {
            SCOPED_TRACE(report);
            EXPECT_NEAR(*figures.RunKm, *reference.RunKm, 1e-6) << "run";
            for (const Figure *figure : {&moving, &engine, &stayFuel, &moveFuel, &usedFuel}) {
                const std::optional<double> &value = figures.*figure->value;
                if (!value || apart(*figure, report))
                    continue;
                EXPECT_NEAR(*value, *(reference.*figure->value), figure->tolerance) << figure->name;
                ++compared;
                if (report == "trips" && figure == &moveFuel && *value > 0)
                    fuelOptions.insert(object.Options & (ooCheckVoltage | ooLevelSmoothing));
                if (report == "variant summary" && figure == &usedFuel && *value > 0 &&
                    (object.Options & ooLevelSmoothing))
                    ++smoothedVariantFuel;
            }
        }
    }
    EXPECT_GT(compared, 25 * 20);
    EXPECT_TRUE(fuelOptions.count(ooCheckVoltage) && fuelOptions.count(ooLevelSmoothing))
        << "both among the compared";
    EXPECT_GT(smoothedVariantFuel, 0) << "the cargo and technology fuel of an object that smooths its levels";
}

// A tracker that loses its fix as a vehicle arrives and gets it back ten
// minutes into the next drive: the trips report still lists the parking
// where the vehicle stood, between the same trips, ending no later than the
// fix came back; a stop is not taken for a slow drive through the loss.
TEST_F(DemoFleetDays, ALossPlantedAfterAnArrivalKeepsTheParking) {
    const TWorkloadPeriod period = Period();
    const TDateTime from = period.DayFrom(period.DayCount - 3);
    const TDateTime to = period.DayTo(period.DayCount - 3);
    int planted = 0;
    for (std::size_t i = 0; i < Fleet().Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = Fleet().Catalogue().Objects[i];
        SCOPED_TRACE(fleetObject.Name.toStdString());
        const TSMovePoint object = ObjectRecord(fleetObject);
        const TTrackPointSet points = Points(i, from, to);
        TTrackPointSet cleanPoints = points;
        const TTripRows clean = BuildStandardRows(cleanPoints, &object, from, to, false).Rows;
        const auto stop = std::find_if(clean.begin(), clean.end(), [&](const TTripRow &row) {
            const std::size_t k = std::size_t(&row - clean.data());
            return k > 0 && k + 1 < clean.size() && row.PTYPE == ptParking &&
                   row.ENDTIME - row.BEGINTIME >= 15 * OneMinute &&
                   clean[k + 1].ENDTIME - clean[k + 1].BEGINTIME >= 20 * OneMinute;
        });
        if (stop == clean.end())
            continue;
        TPlanted loss = PlantLoss(points, stop->BEGINTIME, stop->ENDTIME + 10 * OneMinute);
        const TDateTime fixBack = loss.FixBack;
        TTrackPointSet &spoiled = loss.Points;
        const TTripRows got = BuildStandardRows(spoiled, &object, from, to, false).Rows;
        ++planted;
        ASSERT_EQ(got.size(), clean.size());
        const std::size_t k = std::size_t(stop - clean.begin());
        EXPECT_EQ(got[k].PTYPE, ptParking);
        EXPECT_NEAR((got[k].BEGINTIME - stop->BEGINTIME) / OneMinute, 0, 1);
        // The way through the loss is taken straight, shorter than the roads.
        EXPECT_GE(got[k].ENDTIME, stop->ENDTIME - OneMinute);
        EXPECT_LE(got[k].ENDTIME, fixBack);
        EXPECT_GT(got[k + 1].RUN, 0.85 * clean[k + 1].RUN);
    }
    EXPECT_GT(planted, 10);
}

// The run of trips rows.
double RunOf(const TTripRows &rows) {
    double km = 0;
    for (const TTripRow &row : rows)
        km += row.RUN;
    return km;
}

// Metres the points of [from, to] add to each other, by the object's odometer.
double AlongTheTrack(const TTrackPointSet &points, TDateTime from, TDateTime to, float odoCoeff) {
    double metres = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i - 1].REG_TIME >= from && points[i].REG_TIME <= to)
            metres += GeoDistance(false, points[i - 1].O_X, points[i - 1].O_Y, points[i].O_X, points[i].O_Y);
    return metres * odoCoeff;
}

// A tracker that loses its fix as a vehicle arrives, a minute before it
// arrives, while it still drives, or a minute after, and gets it back a
// minute after the vehicle arrives at its next stop, standing: the trips
// report still lists every parking and trip of the day, both parkings and
// the trip between them among them (where the held fix drove, the vehicle
// drives on into the fix back and the first parking, which no fix saw
// standing, is counted apart), every time it happens over the two
// weeks where the fix comes back farther from where it was lost than a fix
// that tells no drive. The day's run is at least what the fixes recorded
// outside the loss and the straight line from where the report held the
// vehicle to where the fix came back; the trip ends within the object's
// least stay after the fix came back; the first parking begins when it did
// (or when the fix was lost), the second no earlier than it did, and lies
// where the fix that saw it stood; no trip over the loss averages faster
// than it shows or than the fixes around read. A day cut two minutes after
// the fix came back places the same drive as the two days.
TEST_F(DemoFleetDays, ALossFromAnArrivalToAMinuteAfterTheNextKeepsBothParkingsAndTheTrip) {
    const TWorkloadPeriod period = Period();
    int planted = 0, whileMoving = 0, unseenDrives = 0, stopsNoFixSaw = 0, parkingsMoved = 0, fasterThanMax = 0, fasterThanAround = 0;
    for (std::size_t i = 0; i < Fleet().Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = Fleet().Catalogue().Objects[i];
        SCOPED_TRACE(fleetObject.Name.toStdString());
        const TSMovePoint object = ObjectRecord(fleetObject);
        for (int day = 0; day + 1 < period.DayCount; ++day) {
            const TDateTime from = period.DayFrom(day);
            const TDateTime to = period.DayTo(day);
            const TTrackPointSet points = Points(i, from, to);
            const TTrackPointSet twoDays = Points(i, from, period.DayTo(day + 1));
            TTrackPointSet cleanPoints = points;
            const TTripRows clean = BuildStandardRows(cleanPoints, &object, from, to, false).Rows;
            for (std::size_t k = 1; k + 2 < clean.size(); ++k) { // a parking after an arrival
                const TTripRow &a = clean[k];
                const TTripRow &b = clean[k + 2];
                if (a.PTYPE != ptParking || a.ENDTIME - a.BEGINTIME < 15 * OneMinute || clean[k + 1].RUN < 3 ||
                    b.ENDTIME - b.BEGINTIME < 5 * OneMinute)
                    continue;
                for (const TDateTime early : {TDateTime(0), OneMinute, -OneMinute}) {
                    TPlanted loss = PlantLoss(points, a.BEGINTIME - early, b.BEGINTIME + OneMinute);
                    const auto back = std::find_if(points.begin(), points.end(), [&](const TTrackPoint &p) {
                        return p.REG_TIME == loss.FixBack;
                    });
                    if (back == points.end()) // the day ended before the fix came back
                        continue;
                    const TTrackPoint &fix = *back;
                    // From the position the report held, which a power loss may have kept from before.
                    const TTrackPoint &held = loss.Points[std::size_t(loss.Held - points.data())];
                    const double straight = GeoDistance(false, held.O_X, held.O_Y, fix.O_X, fix.O_Y);
                    if (straight <= TFixWindow::HeldReach)
                        continue;
                    SCOPED_TRACE(ToQDateTime(UTCToLocal(a.BEGINTIME)).toString(Qt::ISODate).toStdString());
                    SCOPED_TRACE(early > 0 ? "a minute before the arrival" : early < 0 ? "a minute after" : "at the arrival");
                    const TTripRows got = BuildStandardRows(loss.Points, &object, from, to, false).Rows;
                    ++planted;
                    whileMoving += loss.Held->O_VEL >= TFixWindow::MovingReading;
                    // A drive into A that no fix but its first saw, reading no speed within a
                    // receiver's drift of the fix before it, is a stand as far as the fixes tell.
                    const auto previous =
                        std::find_if(points.rbegin() + std::ptrdiff_t(points.data() + points.size() - loss.Held), points.rend(),
                                     [](const TTrackPoint &p) { return TFixWindow::Fixed(p); });
                    if (loss.Held->O_VEL < TFixWindow::DrivingReading && previous != points.rend() &&
                        GeoDistance(false, previous->O_X, previous->O_Y, loss.Held->O_X, loss.Held->O_Y) <=
                            TFixWindow::HeldReach &&
                        !(a.BEGINTIME <= loss.Held->REG_TIME) && got.size() != clean.size()) {
                        ++unseenDrives;
                        continue;
                    }
                    // The parking the held fix saw lies where it saw it; a trip over the loss
                    // averages no faster than it shows, nor than the fixes read around it.
                    for (const TTripRow &row : got) {
                        if (row.PTYPE == ptParking && row.BEGINTIME <= loss.Held->REG_TIME &&
                            loss.Held->REG_TIME < row.ENDTIME && early < 0 &&
                            GeoDistance(false, row.OX, row.OY, loss.Held->O_X, loss.Held->O_Y) > 100)
                            ++parkingsMoved;
                        if (row.PTYPE != ptTrip || row.ENDTIME <= loss.Held->REG_TIME || row.BEGINTIME >= fix.REG_TIME ||
                            !(row.ENDTIME > row.BEGINTIME))
                            continue;
                        // A trip that begins with fixes keeps the split's rule for its first
                        // row: its time is taken from the point before, as above.
                        TDateTime begin = row.BEGINTIME;
                        if (begin <= loss.Held->REG_TIME)
                            for (const TTrackPoint &p : loss.Points)
                                if (p.REG_TIME < row.BEGINTIME)
                                    begin = p.REG_TIME;
                        const double average = row.RUN / object.OdoCoeff / ((row.ENDTIME - begin) * 24);
                        fasterThanMax += average > row.MAXVEL + 0.1;
                        // The placement may go a percent faster, as the readings round.
                        fasterThanAround +=
                            average > HighestAround(loss.Points, loss.Held->REG_TIME, fix.REG_TIME) * 1.01 + 0.1;
                    }
                    // Every row of the day, the first parking in its place: a drive into it that
                    // had not yet lasted the least movement when the fix was lost goes on until it has.
                    const TDateTime inA = a.BEGINTIME + object.MinRun + OneMinute;
                    const std::size_t g = k;
                    if (got.size() != clean.size() || !(got[g].BEGINTIME <= inA && inA < got[g].ENDTIME)) {
                        // A held fix that drives shows the vehicle driving on; where the fix comes
                        // back standing, the stop comes there: no fix saw the one at A.
                        if (TFixWindow::Drives(*loss.Held) && got.size() + 2 == clean.size() &&
                            got[g - 1].PTYPE == ptTrip && got[g].PTYPE == ptParking &&
                            got[g].BEGINTIME <= loss.FixBack && loss.FixBack < got[g].ENDTIME &&
                            GeoDistance(false, got[g].OX, got[g].OY, b.OX, b.OY) <= 100) {
                            ++stopsNoFixSaw;
                            continue;
                        }
                        ADD_FAILURE() << "a row lost or added: " << int(got.size()) - int(clean.size())
                                      << " rows, the held fix read " << loss.Held->O_VEL << " km/h, the fix came back "
                                      << (loss.FixBack - loss.Held->REG_TIME) * 86400 << " s later";
                        continue;
                    }
                    EXPECT_EQ(got[g].PTYPE, ptParking);
                    EXPECT_EQ(got[g + 1].PTYPE, ptTrip);
                    EXPECT_EQ(got[g + 2].PTYPE, ptParking);
                    const double recorded = RunOf(clean) - AlongTheTrack(points, held.REG_TIME, fix.REG_TIME,
                                                                         object.OdoCoeff) / 1000;
                    EXPECT_GE(RunOf(got), recorded + 0.999 * straight * object.OdoCoeff / 1000);
                    EXPECT_LE(got[g + 1].ENDTIME, loss.FixBack + object.MinStay);
                    EXPECT_LE(got[g].BEGINTIME, inA);
                    EXPECT_GE(got[g + 2].BEGINTIME, b.BEGINTIME);

                    TPlanted longer = PlantLoss(twoDays, a.BEGINTIME - early, b.BEGINTIME + OneMinute);
                    struct TPlaced {
                        TTripRow trip;
                        TTrackPointSet points; // as the trips computation placed them
                    };
                    const auto drive = [&](TDateTime until) {
                        splitting::TLoaded loaded = splitting::Loaded(longer.Points, from, until);
                        const TTripRows rows =
                            BuildStandardRows(loaded.Points, &object, from, until, false, loaded.Fixes).Rows;
                        // The last trip to begin before the fix came back.
                        const auto trip = std::find_if(rows.rbegin(), rows.rend(), [&](const TTripRow &row) {
                            return row.PTYPE == ptTrip && row.BEGINTIME < loss.FixBack;
                        });
                        return TPlaced{trip == rows.rend() ? TTripRow{} : *trip, std::move(loaded.Points)};
                    };
                    const TPlaced cut = drive(loss.FixBack + 2 * OneMinute);
                    const TPlaced whole = drive(period.DayTo(day + 1));
                    EXPECT_EQ(cut.trip.PTYPE, ptTrip);
                    EXPECT_NEAR(cut.trip.BEGINTIME, whole.trip.BEGINTIME, Tolerance);
                    int placedApart = 0;
                    for (std::size_t p = 0; p < cut.points.size(); ++p)
                        placedApart += !(cut.points[p].Flags & tpNavValid) &&
                                       (cut.points[p].O_X != whole.points[p].O_X ||
                                        cut.points[p].O_Y != whole.points[p].O_Y ||
                                        cut.points[p].O_VEL != whole.points[p].O_VEL);
                    EXPECT_EQ(placedApart, 0);
                }
            }
        }
    }
    RecordProperty("planted", planted);
    RecordProperty("lostWhileMoving", whileMoving);
    RecordProperty("unseenDrives", unseenDrives);
    RecordProperty("stopsNoFixSaw", stopsNoFixSaw);
    std::printf("planted %d, lost while moving %d, drives into A no fix saw %d, stops at A no fix saw (the held "
                "fix drove, the fix back stood at B) %d; parkings moved %d, trips faster than their maximum %d, "
                "than the readings around %d\n",
                planted, whileMoving, unseenDrives, stopsNoFixSaw, parkingsMoved, fasterThanMax, fasterThanAround);
    EXPECT_GT(planted, 1000);
    EXPECT_GT(whileMoving, 500);
    EXPECT_LT(unseenDrives, planted / 100);
    EXPECT_EQ(parkingsMoved, 0);
    EXPECT_EQ(fasterThanMax, 0);
    EXPECT_EQ(fasterThanAround, 0);
}

} // namespace
