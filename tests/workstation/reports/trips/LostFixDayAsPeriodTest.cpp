// A day alone places a loss of fix as a longer period around it does: the
// same trips, runs and moving time, whatever the day holds of the loss.

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/trips/GeneratedFleet.h"
#include "tests/workstation/reports/trips/SplittingReports.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cstddef>
#include <vector>

namespace {

using namespace generatedfleet;

class LostFixDayAsPeriod : public ::testing::Test {
private:
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

// A track built leg by leg: every `rate` seconds, standing or driving east.
class TLegs {
public:
    TTrackPointSet Points;

    TLegs &At(TDateTime t) {
        t_ = t;
        return *this;
    }
    TLegs &Stand(double seconds, double rate, float volts = 13.8f) { return Leg(seconds, rate, 0, volts); }
    TLegs &Drive(double seconds, double rate, float kmh) { return Leg(seconds, rate, kmh, 13.8f); }
    // The receiver's next fixes lie `metres` east of the last.
    TLegs &Drift(double metres) {
        x_ += metres * MetresLon;
        return *this;
    }
    TLegs &Lose(TDateTime from, TDateTime until) {
        LoseFix(Points, from, until);
        return *this;
    }

private:
    TLegs &Leg(double seconds, double rate, float kmh, float volts) {
        for (double s = 0; s < seconds; s += rate) {
            x_ += kmh / 3.6 * rate * MetresLon;
            TTrackPoint &p = Points.emplace_back();
            p.REG_TIME = t_ + s * OneSecond;
            p.O_X = float(x_);
            p.O_Y = 55.7f;
            p.O_VEL = kmh;
            p.O_POW = volts;
            p.FUEL = 100;
            p.Flags = tpNavValid;
        }
        t_ += seconds * OneSecond;
        return *this;
    }
    TDateTime t_ = 0;
    double x_ = 37.6;
};

// A day's trips rows alone and as a longer period lists them: the same
// trips, the same runs, the same moving time.
void ExpectTheDayAsTheLongerPeriod(const TTrackPointSet &points, const TSMovePoint &object, TDateTime day,
                                   TDateTime periodFrom, TDateTime periodTo) {
    const TDateTime dayTo = day + 1 - OneSecond;
    const TTripRows alone = splitting::TripRows(points, object, {day, dayTo, periodTo + 1});
    const TTripRows longer = splitting::TripRows(points, object, {periodFrom, periodTo, periodTo + 1});
    std::vector<TTripRow> trips, inLonger;
    for (const TTripRow &r : alone)
        if (r.PTYPE == ptTrip)
            trips.push_back(r);
    for (const TTripRow &r : longer)
        if (r.PTYPE == ptTrip && r.BEGINTIME >= day && r.BEGINTIME <= dayTo)
            inLonger.push_back(r);
    ASSERT_EQ(trips.size(), inLonger.size());
    ASSERT_FALSE(trips.empty());
    for (std::size_t i = 0; i < trips.size(); ++i) {
        EXPECT_NEAR(trips[i].BEGINTIME, inLonger[i].BEGINTIME, OneSecond);
        EXPECT_NEAR(trips[i].ENDTIME, inLonger[i].ENDTIME, OneSecond);
        EXPECT_NEAR(trips[i].RUN, inLonger[i].RUN, 0.001);
    }
    const splitting::TFigures fleet = splitting::Summary(points, object, day, dayTo, TSummaryRules::Period);
    double run = 0, moving = 0;
    for (const TTripRow &r : inLonger) {
        run += r.RUN;
        moving += r.ENDTIME - r.BEGINTIME;
    }
    EXPECT_NEAR(*fleet.RunKm, run, 0.001);
    EXPECT_NEAR(*fleet.MovingDays * SecondsPerDay, moving * SecondsPerDay, 1);
}

// Nothing drives within a day of the loss: the day the vehicle drives to C
// alone places it as the week does. A bus still driving when its fix is
// lost at 21:00, its engine off at night and its points 3 min apart, back
// a minute after a short drive in the morning: the morning after alone
// places the loss as the three days do. A van whose receiver drifts 25 m
// after its engine stops at the depot, its fix lost at night, back after
// the first drive: the morning alone holds it where the longer period does.
// A bus whose fix is lost a minute into a drive: the drive goes on as far
// in the morning alone, which holds none of the evening's rows.
TEST_F(LostFixDayAsPeriod, ADayPlacesALossAsTheLongerPeriodAroundIt) {
    const TDateTime d0 = Day0 - Offset;
    {
        SCOPED_TRACE("nothing drives within a day");
        TLegs legs;
        legs.At(d0 + 6 * OneHour).Stand(3600, 10).Drive(1800, 10, 70);
        legs.Stand((4 - 1.5 * OneHour) * SecondsPerDay, 60); // to 06:00 of the fifth day
        legs.Drive(1800, 10, 40).Stand(5400, 10).Lose(d0 + 3.5, d0 + 4 + 6.5 * OneHour + 5 * OneMinute);
        TSMovePoint object;
        ExpectTheDayAsTheLongerPeriod(legs.Points, object, d0 + 4, d0, d0 + 7 - OneSecond);
    }
    {
        SCOPED_TRACE("a bus lost while driving at 21:00");
        TLegs legs;
        legs.At(d0 + 20 * OneHour).Drive(3630, 15, 40).Stand(570, 15).Stand(9.6 * 3600, 180, 4);
        // Engine on at 06:46, 2.3 km in three minutes, the fix back a minute after arriving.
        legs.Stand(300, 15).Drive(180, 15, 46).Stand(1800, 15);
        legs.Lose(d0 + 21 * OneHour, d0 + 1 + 6 * OneHour + 55 * OneMinute + 30 * OneSecond);
        TSMovePoint object;
        object.Options |= ooCheckVoltage;
        ExpectTheDayAsTheLongerPeriod(legs.Points, object, d0 + 1, d0, d0 + 3 - OneSecond);
    }
    {
        SCOPED_TRACE("a bus lost a minute after it left a stop at 20:58:50, its fixes 25 s apart");
        TLegs legs;
        legs.At(d0 + 20 * OneHour)
            .Stand(3530, 15)
            .Drive(600, 25, 50)
            .Stand(570, 15)
            .Stand(9.6 * 3600, 180, 4);
        legs.Stand(300, 15).Drive(180, 15, 46).Stand(1800, 15);
        legs.Lose(d0 + 21 * OneHour, d0 + 1 + 7 * OneHour + 4 * OneMinute);
        TSMovePoint object;
        object.Options |= ooCheckVoltage;
        object.MinRun = float(OneMinute);
        ExpectTheDayAsTheLongerPeriod(legs.Points, object, d0 + 1, d0, d0 + 3 - OneSecond);
    }
    {
        SCOPED_TRACE("a depot night after the receiver drifted with the engine off");
        TLegs legs;
        legs.At(d0 + 18 * OneHour).Drive(1800, 10, 40).Stand(300, 15).Stand(600, 30, 4);
        legs.Drift(25).Stand(9 * 3600, 30, 4).Stand(600, 15).Drive(600, 10, 50).Stand(1800, 15);
        legs.Lose(d0 + 19 * OneHour, d0 + 1 + 4 * OneHour + 23 * OneMinute);
        TSMovePoint object;
        object.Options |= ooCheckVoltage;
        ExpectTheDayAsTheLongerPeriod(legs.Points, object, d0 + 1, d0, d0 + 3 - OneSecond);
    }
}

// A stop seen by one standing fix between two losses, at a point a minute
// moving and one in two minutes standing, counts from the first fix of its
// stand the window shows: a day that begins after that fix, or between it
// and the lost row before it, leaves it as the two days do.
TEST_F(LostFixDayAsPeriod, AStopSeenByOneFixBetweenTwoLossesLeavesAsTheLongerPeriod) {
    const TDateTime d0 = Day0 - Offset;
    // Midnight a minute after the fix at H, and a minute before it.
    for (const double minutes : {55.0, 57.0}) {
        SCOPED_TRACE(minutes);
        // 12 km to P, half an hour there, 10 km to H from `atH`, 8 min there,
        // 8 km and 2 min at 12 km/h to Q; lost at P a quarter of an hour
        // before it leaves until the third row at H, and from the next row on
        // until the first at 12 km/h.
        const TDateTime atH = d0 + 23 * OneHour + minutes * OneMinute;
        TLegs legs;
        legs.At(atH - 50 * OneMinute).Drive(600, 60, 70).Stand(1800, 120).Drive(600, 60, 60);
        legs.Stand(480, 120).Drive(480, 60, 60).Drive(120, 60, 12).Stand(1800, 120);
        legs.Lose(atH - 15 * OneMinute, atH + 3.5 * OneMinute);
        legs.Lose(atH + 4.5 * OneMinute, atH + 15.5 * OneMinute);
        TSMovePoint object;
        ExpectTheDayAsTheLongerPeriod(legs.Points, object, d0 + 1, d0, d0 + 2 - OneSecond);
    }
}

} // namespace
