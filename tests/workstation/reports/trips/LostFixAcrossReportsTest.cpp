// A tracker that loses its fix holds its last position and records no
// speed. Every report that splits a track into stays and movements takes
// such a loss as the vehicle standing where the fix was lost, unless the
// vehicle must have driven through it: a night in a garage whose fix comes
// back only a few hundred metres into the morning keeps its parking, its
// place and a drain's place where the vehicle stood and the morning trip
// keeps its run, and so do stops of five minutes and more whose fix was
// lost a minute before arriving, for an object that moves from 0.1 km/h
// too; a tunnel stays in its trip. A stop whose fix comes back well into
// the next drive, driven off fast, stays a stop of its length; a tunnel
// driven at any road speed stays in its trip. A period, a day, a shift or
// a month that begins or ends inside a loss takes it as a longer period
// does. A fix lost while driving never parks the vehicle on the road: it
// drives on into a fix back that stands, and through a loss between moving
// fixes unless the way proves a stop; a tracker that reports no speed
// reads its positions'. The shift report and the geofence visits, with
// motion rules of their own, keep their own figures the same way.

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/trips/LostFixBackLeavingCases.h"
#include "tests/workstation/reports/trips/LostFixCases.h"
#include "tests/workstation/reports/trips/LostFixDaysCases.h"
#include "tests/workstation/reports/trips/LostFixDroppedCases.h"
#include "tests/workstation/reports/trips/LostFixDroppedDayCases.h"
#include "tests/workstation/reports/trips/LostFixDroppedLongCases.h"
#include "tests/workstation/reports/trips/LostFixFasterLeftCases.h"
#include "tests/workstation/reports/trips/LostFixHostileCases.h"
#include "tests/workstation/reports/trips/LostFixInventedCases.h"
#include "tests/workstation/reports/trips/LostFixInventedDayCases.h"
#include "tests/workstation/reports/trips/LostFixLongLeftCases.h"
#include "tests/workstation/reports/trips/LostFixLongRowsCases.h"
#include "tests/workstation/reports/trips/LostFixMidnightCases.h"
#include "tests/workstation/reports/trips/LostFixMixedLeftCases.h"
#include "tests/workstation/reports/trips/LostFixMovingCases.h"
#include "tests/workstation/reports/trips/LostFixNightCases.h"
#include "tests/workstation/reports/trips/LostFixSpeedCases.h"
#include "tests/workstation/reports/trips/LostFixSpeedlessBackCases.h"
#include "tests/workstation/reports/trips/LostFixSpeedlessCases.h"
#include "tests/workstation/reports/trips/LostFixSpeedlessHopCases.h"
#include "tests/workstation/reports/trips/LostFixSpeedlessLeftCases.h"
#include "tests/workstation/reports/trips/OwnMotionReports.h"
#include "tests/workstation/reports/trips/SplittingReports.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace lostfix;

// The garage, stop and tunnel cases, then the stops and tunnels at several
// speeds, the fixes that come back anywhere and the losses while driving.
std::vector<Case> AllCases() {
    std::vector<Case> cases(std::begin(Cases), std::end(Cases));
    for (const std::vector<Case> &more :
         {StopsDrivenOffFast(), FixesBackAnywhere(), SeenStopsAndDrives(), StandingFixes(),
          MovingSide(),         LongIntervals(),     HostileReadings(),    SpeedlessAndColdStarts(),
          AcrossMidnight(),     DaysApart(),         InventedTrips(),      DroppedTrips(),
          PlacedSpeeds(),       SpeedlessLeft(),     FasterLeft(),         DroppedLong(),
          SpeedlessBack(),      BackLeaving(),       MixedLeft(),          SpeedlessHop(),
          LongRows(),           LongLeft(),          NightLeft(),          InventedDay(),
          DroppedDay()})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// The case's track, with its fixes lost or not, moved to its time.
TTrack Track(const Case &c, bool lost) {
    TTrack track = c.track();
    if (lost && c.speedless)
        track = Speedless(track);
    if (lost)
        for (const Loss &loss : c.losses)
            LoseFix(track, loss.from, loss.to);
    for (TTrackPoint &p : track.Points)
        p.REG_TIME += c.shift * OneSecond;
    return track;
}

// The time the vehicle drove while its fix was lost: the most a hold may
// take from the moving time.
double DrivenWithoutFix(const Case &c) {
    double seconds = 0;
    for (const TTrackPoint &p : c.track().Points)
        for (const Loss &loss : c.losses)
            if (p.O_VEL > 0 && Seconds(p.REG_TIME) >= loss.from && Seconds(p.REG_TIME) < loss.to)
                seconds += Step;
    return seconds;
}

class LostFixAcrossReports : public ::testing::TestWithParam<quint16> {
protected:
    TSMovePoint Vehicle(const Case &c) const {
        TSMovePoint object = Object();
        object.Options = GetParam() | c.options;
        object.Sensors[1001] = TSensorInfo{};
        return object;
    }

    static splitting::TPeriod PeriodOf(const Case &c, const TTrack &track) {
        const TDateTime to = At((c.to ? c.to : track.LastSecond() + 600) + c.shift);
        return {At(c.from + c.shift), to, UTCToLocal(to) + 1};
    }

private:
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

TEST_P(LostFixAcrossReports, EveryReportKeepsWhatTheVehicleDid) {
    std::vector<splitting::TReport> reports = splitting::Reports();
    reports.insert(reports.end(), splitting::OwnMotionReports().begin(), splitting::OwnMotionReports().end());
    for (const Case &c : AllCases()) {
        SCOPED_TRACE(c.name);
        const TSMovePoint object = Vehicle(c);
        const TTrack clean = Track(c, false);
        const TTrack spoiled = Track(c, true);
        const splitting::TPeriod period = PeriodOf(c, clean);
        const double driven = c.steady ? Step : DrivenWithoutFix(c);
        for (const splitting::TReport &report : reports) {
            SCOPED_TRACE(report.Name);
            const splitting::TFigures expected = report.Compute(clean.Points, object, period);
            const splitting::TFigures got = report.Compute(spoiled.Points, object, period);
            if (expected.RunKm) {
                EXPECT_GT(*expected.RunKm, 5);
                const double cut = c.unseenKm;
                EXPECT_NEAR(*got.RunKm, *expected.RunKm - cut / 2, 0.005 + cut / 2);
            }
            if (expected.MovingDays) {
                const double moving = *expected.MovingDays * SecondsPerDay;
                // The waybill's trips hold the stops shorter than its quarter of an hour.
                const double unseen = std::string(report.Name) == "waybill" ? c.unseen : 0;
                // Times summed in days carry a rounding far below a millisecond.
                constexpr double Rounding = 0.001;
                // A trip over a loss begins on the row it leaves from, which reads its
                // speed: it holds the step a split of fixes leaves out of a trip's time.
                const double leaves = Step * double(c.losses.size());
                EXPECT_LE(*got.MovingDays * SecondsPerDay,
                          moving + std::max(c.slack, leaves) + unseen + Rounding);
                EXPECT_GE(*got.MovingDays * SecondsPerDay,
                          moving - std::max(c.slack, driven + Step) - Rounding);
            }
        }
    }
}

// The trips report lists the same parkings, and where the fix was lost
// standing they lie where the vehicle stood; its trips show a top speed,
// none faster than the vehicle drove; the fuel report finds the night's
// drain there.
TEST_P(LostFixAcrossReports, ParkingsAndDrainsStayWhereTheVehicleStood) {
    for (const Case &c : AllCases()) {
        SCOPED_TRACE(c.name);
        const TSMovePoint object = Vehicle(c);
        const TTrack clean = Track(c, false);
        const TTrack spoiled = Track(c, true);
        const splitting::TPeriod period = PeriodOf(c, clean);
        const TTripRows expected = splitting::TripRows(clean.Points, object, period);
        const TTripRows got = splitting::TripRows(spoiled.Points, object, period);
        EXPECT_EQ(got.size() + (c.stopUnseen ? 2 : 0), expected.size());
        if (got.size() != expected.size())
            continue;
        float highest = 0;
        for (const TTrackPoint &p : clean.Points)
            highest = std::max(highest, p.O_VEL);
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].PTYPE, expected[i].PTYPE);
            // A trip shows the speed it was placed at, no faster than any the vehicle read.
            if (got[i].PTYPE == ptTrip) {
                EXPECT_LE(got[i].MAXVEL, highest * 1.02);
                // It shows at least the speed it averaged, as far as the trip with the fix
                // does; a tracker without speed shows the speeds placed over a loss alone,
                // as fast as the trip drove.
                const double hours = (got[i].ENDTIME - got[i].BEGINTIME) * 24;
                if (!c.speedless) {
                    EXPECT_GT(got[i].MAXVEL, 0);
                    EXPECT_GE(got[i].MAXVEL * 1.02, std::min(got[i].RUN / hours, double(expected[i].MAXVEL)));
                } else if (got[i].MAXVEL > 0) {
                    EXPECT_GE(got[i].MAXVEL, got[i].RUN / hours * 0.9);
                }
            }
            if (got[i].PTYPE == ptParking && c.lostStanding)
                EXPECT_NEAR((got[i].OX - expected[i].OX) / MetreLon, 0, 5);
            if (got[i].PTYPE == ptParking && c.slack)
                EXPECT_NEAR(
                    (got[i].ENDTIME - got[i].BEGINTIME - (expected[i].ENDTIME - expected[i].BEGINTIME)) *
                        SecondsPerDay,
                    0, c.slack + c.unseen);
        }
        if (!c.drained)
            continue;
        const TFuelEventsResult fuel = splitting::FuelEvents(clean.Points, object, period);
        const TFuelEventsResult spoiledFuel = splitting::FuelEvents(spoiled.Points, object, period);
        ASSERT_EQ(fuel.Rows.size(), 2u); // the drain, then the summary
        ASSERT_EQ(spoiledFuel.Rows.size(), 2u);
        EXPECT_EQ(fuel.Rows[0].FType, TFuelEventRow::Loss);
        EXPECT_NEAR((spoiledFuel.Rows[0].OX - fuel.Rows[0].OX) / MetreLon, 0, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(MotionFrom, LostFixAcrossReports, ::testing::Values(quint16(0), ooLowSpeedMotion),
                         [](const ::testing::TestParamInfo<quint16> &info) {
                             return info.param ? std::string("PointOneKmh") : std::string("ThreeKmh");
                         });

} // namespace
