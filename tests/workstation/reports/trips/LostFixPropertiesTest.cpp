// A fleet whose trackers report every 10-60 s while moving and every 10-120 s
// while standing, one in five with positions only, with a receiver's drift
// of 5-40 m and lone readings of up to 5 km/h on the spot, garage nights of
// sparse points, night shifts across midnight, drives that turn onto a
// second leg, and the fix lost at garages and stops (while it stands, a
// minute before it arrives, back a minute after the next arrival or some
// way into the next drive), while it drives until after it arrives, across
// midnight, and anywhere for a minute to 20 hours.
// Against the same tracks with the fix, the trips report invents or loses
// no trip, keeps every parking a fix saw where it saw it, shows no trip
// over a loss averaging faster than its own maximum or than the highest
// reading around it, runs at least what the fixes recorded plus the
// straight line over each loss, and each day, alone, gives the figures the
// whole period gives it in the trips report, by days and in the fleet
// summary.

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/trips/GeneratedFleet.h"
#include "tests/workstation/reports/trips/ReadingsAroundLoss.h"
#include "tests/workstation/reports/trips/SplittingReports.h"

#include "workstation/core/GeoDistance.h"
#include "workstation/core/MotionRule.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace generatedfleet;

constexpr int Objects = 24;
constexpr unsigned Seeds[] = {1000, 2000,  3000,  4000,  5000,  6000,  7000,  8000,
                              9000, 10000, 11000, 12000, 13000, 14000, 15000, 31000};

double Metres(const TTrackPoint &a, const TTrackPoint &b) {
    return GeoDistance(false, a.O_X, a.O_Y, b.O_X, b.O_Y);
}

// A tracker that reports positions only: each fix reads the speed its
// positions drove over a minute at least, from the fixes before it, or
// towards those after it where a loss lies between: a reading tells the
// speed at the fix, not the average over a loss, nor a receiver's drift.
TTrackPointSet ReadingPositions(TTrackPointSet points) {
    const TTrackPointSet fixes = points;
    const auto over = [&](std::size_t i, std::ptrdiff_t step) -> std::optional<double> {
        for (auto j = std::ptrdiff_t(i) + step; j >= 0 && j < std::ptrdiff_t(fixes.size()); j += step) {
            const TTrackPoint &q = fixes[std::size_t(j)];
            if (!(q.Flags & tpNavValid))
                return std::nullopt;
            if (const TDateTime took = std::abs(q.REG_TIME - fixes[i].REG_TIME); took >= OneMinute)
                return Metres(fixes[i], q) / (took * 24000);
        }
        return std::nullopt;
    };
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].Flags & tpNavValid)
            points[i].O_VEL = float(over(i, -1).value_or(over(i, 1).value_or(0)));
    return points;
}

struct TCounts {
    int Objects = 0, Trips = 0, PlacedTrips = 0, Losses = 0;
    int TripsInvented = 0, TripsDropped = 0; // over a loss, against the track with the fix
    int ParkingsMoved = 0;                   // parkings a fix saw, placed more than 100 m from it
    int FasterThanMax = 0;                   // trips over a loss averaging above their maximum
    int FasterThanAround = 0;                // ... or above the highest reading around the loss
    int RunsShort = 0; // objects whose run is below the recorded distance plus the straight lines
    int DaysApartTrips = 0, DaysApartByDays = 0, DaysApartFleet = 0; // object-days apart from their share
    // Evidence-limited, counted apart:
    int ReturnsAsItLeaves = 0; // the fix came back just before the vehicle left a stop
    int ShortDrives = 0;       // a drive over the loss shorter than the least movement
    int StopsUnseen = 0;       // a stop within the loss that no fix saw standing
    int LimitedApart = 0;      // trips apart over those losses
    int OutrunsAround = 0;     // losses whose straight line is faster than every reading around them

    TCounts &operator+=(const TCounts &o) {
        int *mine = &Objects;
        const int *theirs = &o.Objects;
        for (std::size_t i = 0; i < sizeof(TCounts) / sizeof(int); ++i)
            mine[i] += theirs[i];
        return *this;
    }

    void Print(const char *name) const {
        std::printf(
            "%s: %d objects, trips %d, losses %d, trips over a loss %d; trips invented %d, dropped %d, "
            "parkings moved %d, faster than their maximum %d, than around %d, runs short %d, object-days "
            "apart: trips %d, by days %d, fleet summary %d; evidence-limited: back as the vehicle leaves "
            "%d, drives too short for a trip %d, stops no fix saw standing %d (trips apart over them %d), "
            "straight "
            "lines faster than around %d\n",
            name, Objects, Trips, Losses, PlacedTrips, TripsInvented, TripsDropped, ParkingsMoved,
            FasterThanMax, FasterThanAround, RunsShort, DaysApartTrips, DaysApartByDays, DaysApartFleet,
            ReturnsAsItLeaves, ShortDrives, StopsUnseen, LimitedApart, OutrunsAround);
    }
};

class LostFixProperties : public ::testing::Test {
private:
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

// Local time of day `day` from the week's first, as a failure names it.
std::string Local(TDateTime t) {
    const double local = t + Offset - Day0;
    const int day = int(std::floor(local));
    const int seconds = int(std::lround((local - day) * SecondsPerDay));
    char text[32];
    std::snprintf(text, sizeof text, "d%d %02d:%02d:%02d", day, seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Each fault counted, named with the object and where it lies, so that a
// failing seed shows what to look at.
void Name(const std::string &object, const std::string &what) {
    std::printf("  %s: %s\n", object.c_str(), what.c_str());
}

double RunOf(const TTripRows &rows) {
    double run = 0;
    for (const TTripRow &r : rows)
        run += r.RUN;
    return run;
}

// One object's track with and without its losses through the trips report,
// by days and the fleet summary.
void Check(const TObjectTrack &track, const TSMovePoint &object, bool speedless, const std::string &name,
           TCounts &n) {
    const TDateTime from = Day0 - Offset, to = from + Days - OneSecond;
    const splitting::TPeriod period{from, to, Day0 + Days + 1};
    const TTrackPointSet spoiled = Spoiled(track);
    const TTripRows clean = splitting::TripRows(track.Points, object, period);
    const TTripRows got = splitting::TripRows(spoiled, object, period);
    const TTrackPointSet readings = speedless ? ReadingPositions(spoiled) : spoiled;
    ++n.Objects;
    const auto trips = [](const TTripRows &rows, TDateTime after, TDateTime until) {
        return int(std::count_if(rows.begin(), rows.end(), [&](const TTripRow &r) {
            return r.PTYPE == ptTrip && r.BEGINTIME > after && r.BEGINTIME <= until;
        }));
    };
    n.Trips += trips(clean, 0, 1e9);
    double recorded = RunOf(clean);
    // The highest reading around a loss from the fix before it to the one
    // after it.
    const auto aroundOf = [&](TTrackPointSet::const_iterator held, TTrackPointSet::const_iterator back) {
        return speedless ? HighestAroundByPositions(spoiled, std::size_t(held - track.Points.begin()),
                                                    std::size_t(back - track.Points.begin()))
                         : HighestAround(spoiled, held->REG_TIME, back->REG_TIME);
    };
    const auto fixesAround = [&](const TLoss &loss) {
        const auto heldIt = std::find_if(track.Points.rbegin(), track.Points.rend(),
                                         [&](const TTrackPoint &p) { return p.REG_TIME < loss.From; });
        const auto backIt = std::find_if(track.Points.begin(), track.Points.end(),
                                         [&](const TTrackPoint &p) { return p.REG_TIME >= loss.Until; });
        return std::pair{heldIt, backIt};
    };
    for (const TLoss &loss : track.Losses) {
        const auto [heldIt, backIt] = fixesAround(loss);
        if (heldIt == track.Points.rend() || backIt == track.Points.end() || heldIt.base() == backIt)
            continue;
        ++n.Losses;
        const TTrackPoint &held = *heldIt;
        const TTrackPoint &back = *backIt;
        for (auto p = heldIt.base(); p != backIt; ++p)
            recorded -= Metres(*(p - 1), *p) / 1000;
        recorded -= Metres(*(backIt - 1), back) / 1000;
        if (Metres(held, back) > 100)
            recorded += Metres(held, back) / 1000 * 0.999;
        // The trips that begin over the loss, or as the split takes the fix back.
        const TDateTime until = back.REG_TIME + object.MinStay + 2 * OneMinute;
        const int apart = trips(got, held.REG_TIME, until) - trips(clean, held.REG_TIME, until);
        // Fixes back that stand, as a split reads them, no longer than the least stay
        // before the vehicle leaves show no stop: nothing tells the stop it arrived
        // at from a red light.
        bool seenStanding = false;
        TDateTime standing = back.REG_TIME;
        for (auto p = backIt + 1; p != track.Points.end() && (p - 1)->O_VEL < 6 && !seenStanding; ++p) {
            const double kmh = Metres(*(p - 1), *p) / ((p->REG_TIME - (p - 1)->REG_TIME) * 24000);
            if (kmh >= 3 || p->O_VEL >= 3)
                standing = p->REG_TIME;
            seenStanding = p->REG_TIME - standing > object.MinStay;
        }
        // The fix back stands by its reading, or reads a drift's low speed where
        // the next fix stands on the spot.
        const auto next = backIt + 1;
        const bool backStands =
            back.O_VEL < 3 || (back.O_VEL < 10 && next != track.Points.end() && next->O_VEL < 3 &&
                               Metres(back, *next) < 3 * 24000 * (next->REG_TIME - back.REG_TIME));
        const bool asItLeaves = backStands && !seenStanding;
        // A drive over the loss shorter than the least movement is a stand to the
        // split with fixes; a placement cannot tell it from a longer one.
        const bool shortDrive =
            Metres(held, back) > 100 && std::none_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
                return r.PTYPE == ptTrip && r.BEGINTIME < back.REG_TIME && r.ENDTIME > held.REG_TIME;
            });
        // A parking wholly inside the loss, or ending as the fix back moves
        // off: no fix saw it standing.
        const bool unseen = std::any_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
            return r.PTYPE == ptParking && r.BEGINTIME > held.REG_TIME && r.ENDTIME <= back.REG_TIME;
        });
        n.ReturnsAsItLeaves += asItLeaves;
        n.ShortDrives += shortDrive;
        n.StopsUnseen += unseen && !asItLeaves && !shortDrive;
        if (asItLeaves || shortDrive || unseen) {
            n.LimitedApart += std::abs(apart);
            if (shortDrive)
                continue;
        } else {
            n.TripsInvented += std::max(apart, 0);
            n.TripsDropped += std::max(-apart, 0);
            if (apart)
                Name(name, (apart > 0 ? "trips invented over " : "trips dropped over ") + Local(loss.From) +
                               " - " + Local(loss.Until));
        }
        // The parking the held fix stood in, where the clean split lists one around it.
        for (const TTripRow &r : clean)
            if (r.PTYPE == ptParking && r.BEGINTIME < held.REG_TIME && held.REG_TIME < r.ENDTIME &&
                readings[std::size_t(&held - track.Points.data())].O_VEL < 3)
                for (const TTripRow &g : got)
                    if (g.PTYPE == ptParking && g.BEGINTIME <= held.REG_TIME && held.REG_TIME < g.ENDTIME &&
                        GeoDistance(false, g.OX, g.OY, r.OX, r.OY) > 100) {
                        ++n.ParkingsMoved;
                        Name(name, "parking moved at " + Local(held.REG_TIME) + ", loss " + Local(loss.From) +
                                       " - " + Local(loss.Until));
                    }
        const double around = aroundOf(heldIt.base() - 1, backIt);
        // The vehicle drove faster within the loss than anything around it
        // read: the straight line alone outruns the readings, from the first
        // row a trip may begin on (a split begins none on a held fix that
        // stands, as the split with the fix reads it, but on the row after
        // it, which carries the way from it).
        const bool heldStands = std::none_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
            return r.PTYPE == ptTrip && r.BEGINTIME <= held.REG_TIME && held.REG_TIME < r.ENDTIME;
        });
        TDateTime tripFrom = held.REG_TIME;
        if (heldStands) {
            // Nor before the engine's start, where its voltage is checked: on the
            // point after the last lost one without it.
            const TMotionRule rule = TMotionRule::ForObject(object);
            auto started = backIt;
            while (started != heldIt.base() && rule.Powered(*(started - 1)))
                --started;
            tripFrom = (started != backIt ? *started : back).REG_TIME;
        }
        const bool outruns = Metres(held, back) > 100 &&
                             Metres(held, back) / ((back.REG_TIME - tripFrom) * 24000) > around * 1.01 + 0.1;
        n.OutrunsAround += outruns;
        for (const TTripRow &g : got) {
            if (g.PTYPE != ptTrip || g.ENDTIME <= loss.From || g.BEGINTIME >= loss.Until ||
                !(g.ENDTIME > g.BEGINTIME))
                continue;
            ++n.PlacedTrips;
            // A trip that begins with fixes, or on the row after a held fix that
            // stands, keeps the split's rule for its first row: its time is taken
            // from the point before.
            TDateTime begin = g.BEGINTIME;
            if (begin <= tripFrom)
                for (const TTrackPoint &p : spoiled)
                    if (p.REG_TIME < g.BEGINTIME)
                        begin = p.REG_TIME;
            const double average = g.RUN / ((g.ENDTIME - begin) * 24);
            // A trip over several losses may go as fast as the readings around any.
            double tripAround = around;
            for (const TLoss &other : track.Losses)
                if (&other != &loss && g.BEGINTIME < other.Until && g.ENDTIME > other.From)
                    if (const auto [h, b] = fixesAround(other);
                        h != track.Points.rend() && b != track.Points.end() && h.base() != b)
                        tripAround = std::max(tripAround, aroundOf(h.base() - 1, b));
            // It shows at least that, and one that begins on a placed row what it
            // averages over its own time as far as the readings around go. A
            // tracker without speed shows the speeds placed alone.
            const double shown =
                g.BEGINTIME > held.REG_TIME ? std::min(g.RUN / ((g.ENDTIME - g.BEGINTIME) * 24), tripAround) : 0;
            const bool overMax = !speedless && std::max(average, shown) > g.MAXVEL + 0.1;
            const bool overAround =
                !outruns && average > tripAround * 1.01 + 0.1; // the placement's percent for rounding
            n.FasterThanMax += overMax;
            n.FasterThanAround += overAround;
            if (overMax || overAround)
                Name(name, "trip " + Local(g.BEGINTIME) + " - " + Local(g.ENDTIME) + " over the loss " +
                               Local(loss.From) + " - " + Local(loss.Until) + " averages " +
                               std::to_string(average) + " km/h, maximum " + std::to_string(g.MAXVEL) +
                               ", around " + std::to_string(tripAround));
        }
    }
    if (RunOf(got) < recorded - 1e-6) {
        ++n.RunsShort;
        Name(name, "runs " + std::to_string(RunOf(got)) + " km, recorded " + std::to_string(recorded));
    }
    // Each day alone against its share of the whole period: the trips of the
    // day alone, by days and the fleet summary over the day give alike, and
    // the days add up to the period's fleet summary.
    double daysRun = 0;
    for (int day = 0; day < Days; ++day) {
        const TDateTime dayFrom = from + day, dayTo = dayFrom + 1 - OneSecond;
        const double alone = RunOf(splitting::TripRows(spoiled, object, {dayFrom, dayTo, period.NowLocal}));
        const double byDay = *splitting::Summary(spoiled, object, dayFrom, dayTo, TSummaryRules::Day).RunKm;
        const double fleet =
            *splitting::Summary(spoiled, object, dayFrom, dayTo, TSummaryRules::Period).RunKm;
        const auto cleanDay = [&](TSummaryRules rules) {
            return *splitting::Summary(track.Points, object, dayFrom, dayTo, rules).RunKm;
        };
        // The share the track with the fix gives each report, moved by what the loss moved in the period.
        const double share = fleet;
        const bool tripsApart =
            std::abs(alone - share) > 0.001 &&
            std::abs((alone -
                      RunOf(splitting::TripRows(track.Points, object, {dayFrom, dayTo, period.NowLocal}))) -
                     (fleet - cleanDay(TSummaryRules::Period))) > 0.001;
        const bool byDaysApart =
            std::abs(byDay - share) > 0.001 && std::abs((byDay - cleanDay(TSummaryRules::Day)) -
                                                        (fleet - cleanDay(TSummaryRules::Period))) > 0.001;
        n.DaysApartTrips += tripsApart;
        n.DaysApartByDays += byDaysApart;
        if (tripsApart || byDaysApart)
            Name(name, "day " + std::to_string(day) + ": the fleet summary " + std::to_string(fleet) +
                           " km, trips alone " + std::to_string(alone) + ", by days " +
                           std::to_string(byDay));
        daysRun += fleet;
    }
    const double whole = *splitting::Summary(spoiled, object, from, to, TSummaryRules::Period).RunKm;
    const double wholeClean =
        *splitting::Summary(track.Points, object, from, to, TSummaryRules::Period).RunKm;
    double daysClean = 0;
    for (int day = 0; day < Days; ++day)
        daysClean += *splitting::Summary(track.Points, object, from + day, from + day + 1 - OneSecond,
                                         TSummaryRules::Period)
                          .RunKm;
    // The days of the fleet summary add up to its period as far as they do with
    // the fix: a drive across midnight loses the day split's step either way,
    // and a placed drive that does not cross it loses nothing.
    if (std::abs(daysRun - whole) > std::abs(daysClean - wholeClean) + 0.001) {
        ++n.DaysApartFleet;
        Name(name, "the fleet summary's days " + std::to_string(daysRun) + " km against the period's " +
                       std::to_string(whole) + " (with the fix " + std::to_string(daysClean) + " against " +
                       std::to_string(wholeClean) + ")");
    }
}

// The fleet's figures over every seed, each seed's printed; rates: every
// tracker's where given.
TCounts FleetCounts(TRates rates = {}) {
    TCounts total;
    for (const unsigned seed : Seeds) {
        TCounts n;
        for (int o = 0; o < Objects; ++o) {
            SCOPED_TRACE(o);
            TSMovePoint object;
            object.Rash = 0.3f;
            if (o % 2)
                object.Options |= ooCheckVoltage;
            const bool speedless = o % 5 == 4;
            TGenerator generator(seed + unsigned(o), o % 4 == 3, o % 6 == 5, speedless, rates);
            const std::string name = "seed " + std::to_string(seed) + " object " + std::to_string(o) +
                                     (speedless ? ", speedless" : "") + (o % 2 ? ", voltage" : "") +
                                     (o % 4 == 3 ? ", days off" : "") + (o % 6 == 5 ? ", night shift" : "");
            Check(generator.Generate(), object, speedless, name, n);
        }
        n.Print(("seed " + std::to_string(seed)).c_str());
        total += n;
    }
    total.Print("all seeds");
    return total;
}

// What every fleet keeps: nothing a fix saw is lost or invented. `held`
// bounds the faults not yet mended; the test lists each as it runs.
void ExpectWhatTheFixesSaw(const TCounts &total, const TCounts &held) {
    EXPECT_GT(total.Losses, 5000);
    EXPECT_LE(total.TripsInvented, held.TripsInvented);
    EXPECT_LE(total.TripsDropped, held.TripsDropped);
    EXPECT_LE(total.ParkingsMoved, held.ParkingsMoved);
    EXPECT_LE(total.FasterThanMax, held.FasterThanMax);
    EXPECT_LE(total.FasterThanAround, held.FasterThanAround);
    EXPECT_LE(total.RunsShort, held.RunsShort);
    EXPECT_LE(total.DaysApartTrips, held.DaysApartTrips);
    EXPECT_LE(total.DaysApartByDays, held.DaysApartByDays);
    EXPECT_LE(total.DaysApartFleet, held.DaysApartFleet);
}

TEST_F(LostFixProperties, AGeneratedFleetKeepsWhatItsFixesSaw) {
    ExpectWhatTheFixesSaw(FleetCounts(), {.TripsInvented = 11,
                                          .TripsDropped = 8,
                                          .ParkingsMoved = 3,
                                          .DaysApartTrips = 1,
                                          .DaysApartFleet = 5});
}

// Every tracker a point a minute while it moves and one in two minutes while
// it stands, where a stop lasts few rows and a drive's distance per row is long.
TEST_F(LostFixProperties, AFleetAtLongIntervalsKeepsWhatItsFixesSaw) {
    ExpectWhatTheFixesSaw(FleetCounts({60, 120}), {.TripsInvented = 3,
                                                   .TripsDropped = 1,
                                                   .DaysApartTrips = 3,
                                                   .DaysApartFleet = 5});
}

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
TEST_F(LostFixProperties, ADayPlacesALossAsTheLongerPeriodAroundIt) {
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

} // namespace
