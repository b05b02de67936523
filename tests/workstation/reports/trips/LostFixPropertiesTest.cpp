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
// summary, as far as the same way with fixes does.

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/trips/GeneratedFleet.h"
#include "tests/workstation/reports/trips/LostFixCounts.h"
#include "tests/workstation/reports/trips/ReadingsAroundLoss.h"
#include "tests/workstation/reports/trips/SplittingReports.h"

#include "workstation/core/GeoDistance.h"
#include "workstation/core/MotionRule.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace generatedfleet;

constexpr int Objects = 24;
// LOST_FIX_SEEDS (a comma-separated list) runs other seeds in their place,
// to check a mend on a fleet no one tuned it to.
std::vector<unsigned> Seeds() {
    if (const char *given = std::getenv("LOST_FIX_SEEDS")) {
        std::vector<unsigned> seeds;
        for (const QString &seed : QString::fromLatin1(given).split(u',', Qt::SkipEmptyParts))
            seeds.push_back(seed.trimmed().toUInt());
        return seeds;
    }
    // Seven runs of sixteen seeds, each a week of 24 objects.
    std::vector<unsigned> seeds{1000, 2000,  3000,  4000,  5000,  6000,  7000,  8000,
                                9000, 10000, 11000, 12000, 13000, 14000, 15000, 31000};
    for (const unsigned first : {40000u, 60000u, 80000u, 120000u, 180000u, 240000u})
        for (unsigned seed = first; seed < first + 16000; seed += 1000)
            seeds.push_back(seed);
    return seeds;
}

double Metres(const TTrackPoint &a, const TTrackPoint &b) {
    return GeoDistance(false, a.O_X, a.O_Y, b.O_X, b.O_Y);
}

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

// The index of the first point at or after t.
std::size_t FirstAtOrAfter(const TTrackPointSet &points, TDateTime t) {
    return std::size_t(std::partition_point(points.begin(), points.end(),
                                            [t](const TTrackPoint &p) { return p.REG_TIME < t; }) -
                       points.begin());
}

double RunOf(const TTripRows &rows) {
    double run = 0;
    for (const TTripRow &r : rows)
        run += r.RUN;
    return run;
}

// One object's track with and without its losses through the trips report,
// by days and the fleet summary; driven: its points reading the speeds the
// vehicle drove at, which a tracker without speed does not send.
void Check(const TObjectTrack &track, const TSMovePoint &object, bool speedless, const std::string &name,
           TCounts &n, const TTrackPointSet &driven) {
    const TDateTime from = Day0 - Offset, to = from + Days - OneSecond;
    const splitting::TPeriod period{from, to, Day0 + Days + 1};
    const TTrackPointSet spoiled = Spoiled(track);
    const TTripRows clean = splitting::TripRows(track.Points, object, period);
    const TTripRows got = splitting::TripRows(spoiled, object, period);
    const TTrackPointSet readings = speedless ? ReadingPositions(spoiled) : spoiled;
    const TTrackPointSet placed = splitting::PlacedAsFixes(spoiled, object, from, to);
    ++n.Objects;
    const auto trips = [](const TTripRows &rows, TDateTime after, TDateTime until) {
        return int(std::count_if(rows.begin(), rows.end(), [&](const TTripRow &r) {
            return r.PTYPE == ptTrip && r.BEGINTIME > after && r.BEGINTIME <= until;
        }));
    };
    n.Trips += trips(clean, 0, 1e9);
    // Where the split reads the track with the fix moving, fix by fix.
    std::vector<bool> moving;
    TPointPreprocessor split(object, false);
    for (TTrackPoint p : track.Points)
        moving.push_back(split.Next(p).Moving);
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
        // A loss the period's end cuts owes no straight line: how much of the
        // way was driven before that end, no fix tells; the period holds the
        // placement's guess of it. Only the steps the period held come off.
        const bool endCuts = held.REG_TIME <= period.To && period.To < back.REG_TIME;
        for (auto p = heldIt.base(); p != backIt + 1; ++p)
            if (!endCuts || p->REG_TIME <= period.To)
                recorded -= Metres(*(p - 1), *p) / 1000;
        if (Metres(held, back) > 100 && !endCuts)
            recorded += Metres(held, back) / 1000 * 0.999;
        // The trips that begin over the loss, or as the split takes the fix back;
        // and one that begins at a held fix that stands, or at the fix before
        // it, whose drift on the spot a split reads as the first step of the
        // drive that leaves from it: a split times a trip from the point before
        // its first moving one (from a held fix that drives, the trip began
        // before the loss).
        const TDateTime until = back.REG_TIME + object.MinStay + 2 * OneMinute;
        const std::size_t heldAt = std::size_t(&held - track.Points.data());
        const bool heldStands = readings[heldAt].O_VEL < 3;
        const bool fixBefore = heldAt > 0 && (spoiled[heldAt - 1].Flags & tpNavValid);
        // A lone low reading on the spot, where the split with the fix parks, stands too.
        const bool heldParked =
            heldStands ||
            (readings[heldAt].O_VEL < 10 && std::none_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
                 return r.PTYPE == ptTrip && r.BEGINTIME <= held.REG_TIME && held.REG_TIME < r.ENDTIME;
             }));
        const TDateTime after =
            !heldParked ? held.REG_TIME : (fixBefore ? spoiled[heldAt - 1] : held).REG_TIME - OneSecond / 2;
        const int apart = trips(got, after, until) - trips(clean, after, until);
        // Fixes back that stand, as a split reads a stand, no longer than the least
        // stay before the vehicle drives off show no stop: nothing tells the stop
        // it arrived at from a red light, and a stop the placed split misses
        // merges two trips, never adds one. A split breaks a stand only at a
        // point it reads moving (by its step, with the engine's voltage), where
        // the stand begins again; a lone reading on the spot breaks none.
        // Alike whether the tracker sends its speed or not: its positions show
        // the vehicle leave as well.
        const auto drove = [&](auto p) { return driven[std::size_t(p - track.Points.begin())].O_VEL; };
        bool seenStanding = false;
        TDateTime standing = back.REG_TIME, stood = back.REG_TIME;
        for (auto p = backIt + 1; p != track.Points.end() && drove(p - 1) < 6 && !seenStanding; ++p) {
            if (moving[std::size_t(p - track.Points.begin())])
                standing = p->REG_TIME;
            if (drove(p) < 6)
                stood = p->REG_TIME;
            seenStanding = p->REG_TIME - standing > object.MinStay;
        }
        // The fix back stands by its reading, or reads a drift's low speed where
        // the next fix stands on the spot: by its reading too, or by its step
        // (as a split reads it) while its reading drives, the vehicle moving off
        // from the spot.
        const auto next = backIt + 1;
        const bool backStands =
            drove(backIt) < 3 ||
            (drove(backIt) < 10 && next != track.Points.end() && (drove(next) < 3 || drove(next) >= 10) &&
             Metres(back, *next) < 3 * 24000 * (next->REG_TIME - back.REG_TIME));
        const bool leavesSoon = backStands && !seenStanding && stood - back.REG_TIME <= object.MinStay;
        const bool asItLeaves = leavesSoon && apart <= 0;
        // The vehicle stood longer than the least stay from the fix back on, but
        // a receiver's jumps on the spot, which a split reads as moves, broke the
        // stand into shorter ones. A split takes such a stop only where the
        // vehicle stood the least stay before the first jump: the split with the
        // fix took it from an arrival within the loss. When it arrived no fix
        // saw, and an arrival placed early would add a stop wherever it came
        // late. A stop missed merges two trips.
        const bool jumpBrokeAfter =
            backStands && !seenStanding && !leavesSoon && apart < 0 &&
            std::any_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
                return r.PTYPE == ptParking && r.BEGINTIME < back.REG_TIME && back.REG_TIME < r.ENDTIME;
            });
        // A drive over the loss shorter than the least movement is a stand to the
        // split with fixes; a placement cannot tell it from a longer one. The
        // trip under way at the held fix that ends within 100 m of it, the rest
        // of its arrival, carries none of the way to the fix back.
        const auto arrivesByHeld = [&, lost = heldIt.base()](const TTripRow &r) {
            const auto end = std::find_if(lost, track.Points.end(),
                                          [&](const TTrackPoint &p) { return p.REG_TIME >= r.ENDTIME; });
            return r.BEGINTIME < held.REG_TIME && end != track.Points.end() && Metres(*end, held) <= 100;
        };
        const bool shortDrive =
            Metres(held, back) > 100 && std::none_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
                return r.PTYPE == ptTrip && r.BEGINTIME < back.REG_TIME && r.ENDTIME > held.REG_TIME &&
                       !arrivesByHeld(r);
            });
        // A parking wholly inside the loss, or ending as the fix back moves
        // off: no fix saw it standing. One the split times from the held fix
        // began at the lost point after it (a stop is timed from the point
        // before), so the held fix moved. One that ends on the fix after a
        // fix back the vehicle moved at (its reading, or the speed driven
        // where the tracker reports none) ended at the fix back: the split
        // read that fix standing only by its step from the lost point before.
        const TDateTime unseenUntil =
            drove(backIt) >= 3 && next != track.Points.end() ? next->REG_TIME : back.REG_TIME;
        const bool unseen = std::any_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
            return r.PTYPE == ptParking && r.BEGINTIME >= held.REG_TIME && r.ENDTIME <= unseenUntil;
        });
        // The vehicle stood the least stay at the held fix or within the loss,
        // or from within the loss on past the fix back until it drove off (its
        // points with the fix each within 100 m of the stand's first, reading
        // less than a driving speed, 10 km/h), yet the split with the fix parks
        // it nowhere there: it read the receiver's jumps on the spot, lost
        // points' too, as moves. The placed split parks it over the loss and
        // lists the trip that leaves, or one of jumps, which the track with the
        // fix lost to them.
        const auto parksOver = [&](const TTripRows &rows, TDateTime from, TDateTime until) {
            return std::any_of(rows.begin(), rows.end(), [&](const TTripRow &r) {
                return r.PTYPE == ptParking && r.BEGINTIME <= until && from < r.ENDTIME;
            });
        };
        bool jumpsHid = false;
        auto from = heldIt.base() - 1;
        while (from != track.Points.begin() && (from - 1)->O_VEL < 10 && Metres(*(from - 1), held) <= 100)
            --from;
        for (auto p = from, stand = from;
             p != track.Points.end() && (p < backIt || (stand < backIt && drove(p) < 6)) && !jumpsHid; ++p) {
            if (p->O_VEL >= 10)
                stand = p + 1;
            else if (Metres(*p, *stand) > 100)
                stand = p;
            jumpsHid = p->REG_TIME >= held.REG_TIME && p->O_VEL < 10 &&
                       p->REG_TIME - stand->REG_TIME >= object.MinStay &&
                       !parksOver(clean, stand->REG_TIME, p->REG_TIME);
        }
        const bool jumpsBroke = apart > 0 && jumpsHid && parksOver(got, held.REG_TIME, back.REG_TIME);
        // A trip more that begins only within the next loss is that loss's
        // placement, which its own check counts.
        const TLoss *nextLoss = &loss + 1 < track.Losses.data() + track.Losses.size() ? &loss + 1 : nullptr;
        const TDateTime ownUntil = nextLoss ? std::min(until, nextLoss->From) : until;
        const bool nextLosses =
            apart > 0 && trips(got, held.REG_TIME, ownUntil) <= trips(clean, held.REG_TIME, ownUntil);
        // The split with the fix lists a trip after a fix back that saw the
        // vehicle standing, every point from that fix to the trip's end reading
        // standing within 100 m of it: the receiver's jumps on the spot, which
        // stand apart as a trip only where the least stay passed before the
        // first of them. When within the loss the vehicle arrived, which
        // decides that, no fix saw; the placed trip runs on through them.
        const auto jumpTrip = [&, backAt = backIt](const TTripRow &r) {
            if (r.PTYPE != ptTrip || r.BEGINTIME <= back.REG_TIME || r.BEGINTIME > until)
                return false;
            for (auto p = backAt; p != track.Points.end() && p->REG_TIME <= r.ENDTIME; ++p)
                if (drove(p) >= 3 || Metres(*p, back) > 100)
                    return false;
            return std::any_of(got.begin(), got.end(), [&](const TTripRow &g) {
                return g.PTYPE == ptTrip && g.BEGINTIME <= back.REG_TIME && g.ENDTIME >= r.BEGINTIME;
            });
        };
        const bool jumpTrips =
            apart < 0 && backStands && -apart <= std::count_if(clean.begin(), clean.end(), jumpTrip);
        // The split with the fix lists a trip that begins on a lost point and
        // runs no farther than a receiver's drift: readings on the spot moved
        // it, and the loss hid them (a tracker reads no speed without its fix).
        const bool hiddenReadings =
            apart < 0 && -apart <= std::count_if(clean.begin(), clean.end(), [&](const TTripRow &r) {
                return r.PTYPE == ptTrip && r.BEGINTIME > after && r.BEGINTIME <= until &&
                       r.BEGINTIME >= loss.From && r.BEGINTIME < loss.Until && r.RUN < 0.1;
            });
        // The period ends inside the loss, and a period that runs past the fix
        // back lists the same trips over it: when the vehicle left within the
        // loss is the placement's guess, and so whether its drive had carried
        // any way by the period's end, which then lists no trip of it.
        const bool cutAtEnd = apart != 0 && held.REG_TIME <= period.To && period.To < back.REG_TIME && [&] {
            const splitting::TPeriod longer{period.From, track.Points.back().REG_TIME, period.NowLocal};
            return trips(splitting::TripRows(spoiled, object, longer), after, until) ==
                   trips(splitting::TripRows(track.Points, object, longer), after, until);
        }();
        // Trips that begin and end within the loss, where the held fix and the
        // fix back stand within Reach of each other: no fix saw the vehicle
        // leave the spot, so nothing tells a drive out and back (a loop).
        const bool loops =
            apart < 0 && heldStands && backStands && Metres(held, back) <= 100 &&
            -apart <= std::count_if(clean.begin(), clean.end(), [&](const TTripRow &r) {
                return r.PTYPE == ptTrip && r.BEGINTIME > held.REG_TIME && r.ENDTIME < back.REG_TIME;
            });
        n.ReturnsAsItLeaves += asItLeaves;
        n.ShortDrives += shortDrive;
        n.StopsUnseen += unseen && !asItLeaves && !shortDrive;
        n.StandsJumpsBroke += jumpsBroke && !asItLeaves && !shortDrive && !unseen;
        n.NextLosses += nextLosses && !jumpsBroke && !asItLeaves && !shortDrive && !unseen;
        n.JumpTripsAfter += jumpTrips && !asItLeaves && !shortDrive && !unseen;
        n.CutAtPeriodEnd +=
            cutAtEnd && !jumpTrips && !nextLosses && !jumpsBroke && !asItLeaves && !shortDrive && !unseen;
        n.JumpBrokeAfter += jumpBrokeAfter && !asItLeaves && !shortDrive && !unseen;
        n.HiddenReadings += hiddenReadings && !asItLeaves && !shortDrive && !unseen;
        n.LoopsUnseen += loops && !jumpBrokeAfter && !jumpTrips && !hiddenReadings && !asItLeaves &&
                         !shortDrive && !unseen;
        if (asItLeaves || shortDrive || unseen || jumpsBroke || nextLosses || jumpTrips || cutAtEnd ||
            jumpBrokeAfter || hiddenReadings || loops) {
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
        // The parking the held fix stood in, where the clean split lists one around it:
        // off both the held fix and the clean parking's place, which a split takes
        // from its last standing point, a slow first step of the leave where a
        // tracker reports seldom. A held point the loss before lost is no fix: with
        // no point between them the two losses are one, held from before both.
        const bool heldFixed = (spoiled[heldAt].Flags & tpNavValid) != 0;
        for (const TTripRow &r : clean)
            if (r.PTYPE == ptParking && r.BEGINTIME < held.REG_TIME && held.REG_TIME < r.ENDTIME &&
                heldStands && heldFixed)
                for (const TTripRow &g : got)
                    if (g.PTYPE == ptParking && g.BEGINTIME <= held.REG_TIME && held.REG_TIME < g.ENDTIME &&
                        GeoDistance(false, g.OX, g.OY, r.OX, r.OY) > 100 &&
                        GeoDistance(false, g.OX, g.OY, held.O_X, held.O_Y) > 100) {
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
        const bool splitStands = std::none_of(clean.begin(), clean.end(), [&](const TTripRow &r) {
            return r.PTYPE == ptTrip && r.BEGINTIME <= held.REG_TIME && held.REG_TIME < r.ENDTIME;
        });
        TDateTime tripFrom = held.REG_TIME;
        const TMotionRule rule = TMotionRule::ForObject(object);
        if (splitStands) {
            // Nor before the engine's start, where its voltage is checked: on the
            // point after the last lost one without it.
            auto started = backIt;
            while (started != heldIt.base() && rule.Powered(*(started - 1)))
                --started;
            tripFrom = (started != backIt ? *started : back).REG_TIME;
            // Nor, where the loss leaves room for it, before the row after the
            // one on which a split takes the parking it shows there (more than
            // the least stay from its begin), or it and a trip are lost: that
            // row still stands, and the next carries the way from it.
            for (const TTripRow &r : clean)
                if (r.PTYPE == ptParking && r.BEGINTIME <= held.REG_TIME && held.REG_TIME < r.ENDTIME) {
                    auto taken = heldIt.base() - 1;
                    while (taken != backIt && taken->REG_TIME - r.BEGINTIME <= object.MinStay)
                        ++taken;
                    if (taken != backIt && taken + 1 != backIt)
                        tripFrom = std::max(tripFrom, (taken + 1)->REG_TIME);
                }
        }
        // From there it drove only while the engine ran: a split reads no step
        // into or out of a lost point without the voltage as a move, so a
        // vehicle that drove on from the held fix and stood with the engine off
        // has the time before the stop and after the start alone. A fix back
        // without it is held where the point before it was, so the step into
        // it is no time the vehicle drove either.
        const auto engineOff = [&, lostFrom = heldIt.base(), lostUntil = backIt](auto p) {
            return p >= lostFrom && p <= lostUntil && !rule.Powered(*p);
        };
        TDateTime engineRan = 0;
        for (auto p = heldIt.base(); p != backIt + 1; ++p)
            if ((p - 1)->REG_TIME >= tripFrom && !engineOff(p - 1) && !engineOff(p))
                engineRan += p->REG_TIME - (p - 1)->REG_TIME;
        const bool outruns =
            Metres(held, back) > 100 && Metres(held, back) / (engineRan * 24000) > around * 1.01 + 0.1;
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
            // So does one whose first lost row carries the way from a lost row the
            // placed way stands on: the split counts that way, not its time (at
            // standing rows minutes apart, as the trip with the fix shows too).
            if (const std::size_t at = FirstAtOrAfter(spoiled, g.BEGINTIME);
                at > 0 && at < spoiled.size() && spoiled[at - 1].REG_TIME >= loss.From &&
                !(spoiled[at].Flags & tpNavValid) && !(spoiled[at - 1].Flags & tpNavValid) &&
                placed[at - 1].O_VEL == 0 && Metres(placed[at - 1], placed[at]) > 0)
                begin = std::min(begin, spoiled[at - 1].REG_TIME);
            const double average = g.RUN / ((g.ENDTIME - begin) * 24);
            // A trip over several losses may go as fast as the readings around any.
            double tripAround =
                std::max(around, speedless ? RecordedKmh(spoiled, begin, held.REG_TIME) : 0.0);
            for (const TLoss &other : track.Losses)
                if (&other != &loss && g.BEGINTIME < other.Until && g.ENDTIME > other.From)
                    if (const auto [h, b] = fixesAround(other);
                        h != track.Points.rend() && b != track.Points.end() && h.base() != b)
                        tripAround = std::max(tripAround, aroundOf(h.base() - 1, b));
            // It shows at least that, and one that begins on a placed row what it
            // averages over its own time as far as the readings around go. A
            // tracker without speed shows the speeds placed alone.
            const double shown = g.BEGINTIME > held.REG_TIME
                                     ? std::min(g.RUN / ((g.ENDTIME - g.BEGINTIME) * 24), tripAround)
                                     : 0;
            // Within the tenth the placement rounds a speed down by, and the half
            // metre a trip's positions, kept as single floats, may add to its run.
            const double floats = 0.0005 / ((g.ENDTIME - g.BEGINTIME) * 24);
            const bool overMax = !speedless && std::max(average, shown) > g.MAXVEL + 0.1 + floats;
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
    // the days add up to the period's fleet summary, beyond what the same
    // way with fixes gives: the track with the fix, or the way the period
    // places the losses on (the drive's time within a loss is a guess, and
    // whether it crosses midnight with it: what the day split then loses at
    // midnight is its own rule).
    const auto dayRun = [&](const TTrackPointSet &points, TDateTime dayFrom, TSummaryRules rules) {
        return *splitting::Summary(points, object, dayFrom, dayFrom + 1 - OneSecond, rules).RunKm;
    };
    const auto tripsRun = [&](const TTrackPointSet &points, TDateTime dayFrom) {
        return RunOf(
            splitting::TripRows(points, object, {dayFrom, dayFrom + 1 - OneSecond, period.NowLocal}));
    };
    double daysRun = 0;
    bool limited = false;
    for (int day = 0; day < Days; ++day) {
        const TDateTime dayFrom = from + day;
        const double alone = tripsRun(spoiled, dayFrom);
        const double byDay = dayRun(spoiled, dayFrom, TSummaryRules::Day);
        const double fleet = dayRun(spoiled, dayFrom, TSummaryRules::Period);
        // The day's figures apart from its fleet summary by more than the
        // same way with fixes sets them apart.
        const auto apart = [&](const TTrackPointSet &fixed) {
            const double fleetMoved = fleet - dayRun(fixed, dayFrom, TSummaryRules::Period);
            return std::pair{std::abs(alone - fleet) > 0.001 &&
                                 std::abs(alone - tripsRun(fixed, dayFrom) - fleetMoved) > 0.001,
                             std::abs(byDay - fleet) > 0.001 &&
                                 std::abs(byDay - dayRun(fixed, dayFrom, TSummaryRules::Day) - fleetMoved) >
                                     0.001};
        };
        auto [tripsApart, byDaysApart] = apart(track.Points);
        if (tripsApart || byDaysApart) {
            const auto [tripsPlaced, byDaysPlaced] = apart(placed);
            limited = limited || (tripsApart && !tripsPlaced) || (byDaysApart && !byDaysPlaced);
            tripsApart = tripsApart && tripsPlaced;
            byDaysApart = byDaysApart && byDaysPlaced;
        }
        n.DaysApartTrips += tripsApart;
        n.DaysApartByDays += byDaysApart;
        if (tripsApart || byDaysApart)
            Name(name, "day " + std::to_string(day) + ": the fleet summary " + std::to_string(fleet) +
                           " km, trips alone " + std::to_string(alone) + ", by days " +
                           std::to_string(byDay));
        daysRun += fleet;
    }
    const double whole = *splitting::Summary(spoiled, object, from, to, TSummaryRules::Period).RunKm;
    // What the days of the fleet summary lose against its period over the same way with fixes.
    const auto daysLose = [&](const TTrackPointSet &fixed) {
        double days = 0;
        for (int day = 0; day < Days; ++day)
            days += dayRun(fixed, from + day, TSummaryRules::Period);
        return std::abs(days - *splitting::Summary(fixed, object, from, to, TSummaryRules::Period).RunKm);
    };
    // The days of the fleet summary add up to its period as far as they do with
    // the fix: a drive across midnight loses the day split's step either way,
    // and a placed drive that does not cross it loses nothing.
    if (const double lose = std::abs(daysRun - whole); lose > daysLose(track.Points) + 0.001) {
        if (lose <= daysLose(placed) + 0.001) {
            limited = true;
        } else {
            ++n.DaysApartFleet;
            Name(name, "the fleet summary's days " + std::to_string(daysRun) + " km against the period's " +
                           std::to_string(whole) + " (with the fix they lose " +
                           std::to_string(daysLose(track.Points)) + ", on the placed way " +
                           std::to_string(daysLose(placed)) + ")");
        }
    }
    n.MidnightOnPlacedWay += limited;
}

// The fleet's figures over every seed, each seed's printed; rates: every
// tracker's where given.
TCounts FleetCounts(TRates rates = {}) {
    TCounts total;
    for (const unsigned seed : Seeds()) {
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
            const TObjectTrack track = generator.Generate();
            const TTrackPointSet driven =
                speedless
                    ? TGenerator(seed + unsigned(o), o % 4 == 3, o % 6 == 5, false, rates).Generate().Points
                    : track.Points;
            Check(track, object, speedless, name, n, driven);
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
    EXPECT_GT(total.Losses, 300 * int(Seeds().size()));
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
    ExpectWhatTheFixesSaw(FleetCounts(), {});
}

// Every tracker a point a minute while it moves and one in two minutes while
// it stands, where a stop lasts few rows and a drive's distance per row is long.
TEST_F(LostFixProperties, AFleetAtLongIntervalsKeepsWhatItsFixesSaw) {
    ExpectWhatTheFixesSaw(FleetCounts({60, 120}), {});
}

} // namespace
