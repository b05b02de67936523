#include "workstation/reports/framework/FixLossBridge.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace lossfixes;

namespace {

TTrackPosition Between(const TTrackPosition &a, const TTrackPosition &b, double share) {
    const auto between = [share](double x, double y) { return x + (y - x) * share; };
    return {between(a.Lon, b.Lon), between(a.Lat, b.Lat), between(a.Height, b.Height)};
}

// Gathers a side's window, nearest first.
class TSide {
public:
    explicit TSide(TFixWindow::TUse use) : window_(use) {}
    template <typename Points> bool AddAll(const Points &points) {
        for (const TTrackPoint &p : points)
            if (!Add(p))
                return false;
        return true;
    }
    bool Add(const TTrackPoint &p) {
        const TFixWindow::TVerdict verdict = window_.Next(p);
        DropLoneBetween(p);
        if (verdict == TFixWindow::TVerdict::Keep)
            fixes_.push_back(p);
        nearer_ = std::exchange(last_, p);
        lastKept_ = verdict == TFixWindow::TVerdict::Keep;
        return verdict != TFixWindow::TVerdict::Full;
    }
    TFixes Take() { return std::move(fixes_); }

private:
    // A reading that neither fix next to it confirms is lone, where the
    // window skips the outer one, standing, as where it keeps it: across
    // that gap its next kept fix is no neighbour. Next to it: the three
    // fixes come at one step (neither half again the other), so that no
    // point lies between them that a period's end leaves out.
    void DropLoneBetween(const TTrackPoint &outer) {
        if (!lastKept_ || !nearer_ || !TFixWindow::Fixed(outer) || !TFixWindow::Fixed(*nearer_))
            return;
        TTrackPoint &fix = fixes_.back();
        const TDateTime in = std::abs(nearer_->REG_TIME - fix.REG_TIME);
        const TDateTime out = std::abs(fix.REG_TIME - outer.REG_TIME);
        const bool oneStep = in > 0 && out > 0 && 2 * std::max(in, out) < 3 * std::min(in, out);
        if (oneStep && TFixWindow::Moves(fix) && !TFixWindow::Confirms(outer, fix) &&
            !TFixWindow::Confirms(*nearer_, fix))
            fix.O_VEL = 0;
    }

    TFixWindow window_;
    TFixes fixes_;
    std::optional<TTrackPoint> last_, nearer_; // the last point given, and the one before it
    bool lastKept_ = false;
};

} // namespace

std::pair<TTrackPosition, double> TLossDrive::At(TDateTime t) const {
    const auto speed = [](const TTrackPosition &a, const TTrackPosition &b, TDateTime days) {
        return days > 0 ? Metres(a, b) / (days * KmhDay) : 0.0;
    };
    if (t <= Start)
        return {From, 0.0};
    if (t <= Stopped)
        return {Between(From, Stop, (t - Start) / (Stopped - Start)), speed(From, Stop, Stopped - Start)};
    // The row the drive leaves on reads its speed, as a fix would.
    if (t <= Leave)
        return {Stop, t == Leave && LeaveReads && Leave < Arrive ? speed(Stop, To, Arrive - Leave) : 0.0};
    if (t <= Arrive)
        return {Between(Stop, To, (t - Leave) / (Arrive - Leave)), speed(Stop, To, Arrive - Leave)};
    return {To, 0.0};
}

std::optional<TTrackPosition> TFixLossBridge::Place(std::span<const TTrackPoint> track, std::size_t index,
                                                    const TTrackPosition &held, TDateTime heldTime) {
    speed_ = 0;
    if (index >= track.size())
        return std::nullopt;
    if (index < lossBegin_ || index >= lossEnd_)
        BeginLoss(track, index, held, heldTime);
    if (!drive_ || track[index].REG_TIME <= drive_->Start)
        return std::nullopt;
    auto [position, speed] = drive_->At(track[index].REG_TIME);
    if (speed > 0)
        speed = std::max(speed, drive_->Reads);
    // Read in whole km/h, rounded up past a tenth, as a trip shows its
    // maximum without the fraction: a trip of placed points averages no
    // faster than it shows.
    speed_ = speed > 0 ? std::ceil(speed - 0.1) : 0;
    return position;
}

std::optional<TTrackPosition> TFixLossBridge::PlaceAtStart(std::span<const TTrackPoint> track,
                                                           std::size_t index) {
    if (!fixes_.Before) {
        FindLossEnd(track, index);
        drive_.reset();
        speed_ = 0;
        return std::nullopt;
    }
    const TTrackPoint &fix = *fixes_.Before;
    const TTrackPosition held = PositionOf(fix);
    return Place(track, index, held, fix.REG_TIME).value_or(held);
}

void TFixLossBridge::FindLossEnd(std::span<const TTrackPoint> track, std::size_t index) {
    lossBegin_ = index;
    lossEnd_ = index + 1;
    while (lossEnd_ < track.size() && !(track[lossEnd_].Flags & tpNavValid))
        ++lossEnd_;
}

TFixLossBridge::TFixes TFixLossBridge::FixesBefore(std::span<const TTrackPoint> track,
                                                   TFixWindow::TUse use) const {
    TSide side(use);
    bool open = true;
    for (std::size_t i = std::min(lossBegin_, track.size()); open && i > 0; --i)
        open = side.Add(track[i - 1]);
    if (open && fixes_.Before && side.Add(*fixes_.Before))
        side.AddAll(fixes_.Earlier);
    return side.Take();
}

TFixLossBridge::TFixes TFixLossBridge::FixesAfter(std::span<const TTrackPoint> track,
                                                  TFixWindow::TUse use) const {
    TSide side(use);
    if (side.AddAll(track.subspan(std::min(lossEnd_, track.size()))) && fixes_.After &&
        side.Add(*fixes_.After))
        side.AddAll(fixes_.Later);
    return side.Take();
}

// Where neither side moves within the windows, nothing around the loss
// tells its speed: a town's.
TFixLossBridge::TSpeeds TFixLossBridge::SpeedsAround(const TFixes &before, const TFixes &after) {
    TSpeeds speeds{DrivenSpeed(before), DrivenSpeed(after), std::max(Highest(before), Highest(after))};
    if (!speeds.Before && !speeds.After)
        speeds.Before = speeds.After = TownSpeed;
    if (!speeds.Before)
        speeds.Before = speeds.After;
    if (!speeds.After)
        speeds.After = speeds.Before;
    speeds.Highest = std::max({speeds.Highest, speeds.Before, speeds.After});
    return speeds;
}

// The tracker's interval at the loss, from its fixes: between the held fix
// and the fix before it, else between the first two fixes after it; never
// from the lost points, which a period's start may cut.
TDateTime TFixLossBridge::Step(const TFixes &before, const TFixes &after, TDateTime heldTime) {
    TDateTime step = TFixWindow::GlitchSpan;
    if (before.size() > 1 && before[0].REG_TIME == heldTime)
        step = std::min(step, heldTime - before[1].REG_TIME);
    else if (after.size() > 1)
        step = std::min(step, after[1].REG_TIME - after[0].REG_TIME);
    return std::max(step, TDateTime(0));
}

// Readings as the placement takes them: a tracker's own where it reports
// any around the loss, less the lone ones, else its positions', in windows
// that find the nearest fix that drives by them (true).
bool TFixLossBridge::ReadSpeeds(std::span<const TTrackPoint> track, TFixes &before, TFixes &after) const {
    const auto reads = [](const TTrackPoint &p) { return p.O_VEL > 0; };
    if (std::any_of(before.begin(), before.end(), reads) || std::any_of(after.begin(), after.end(), reads)) {
        for (TFixes *side : {&before, &after}) {
            DropLoneReadings(*side);
            ReadWithinSpan(*side);
        }
        return false;
    }
    before = FixesBefore(track, TFixWindow::TUse::Positions);
    after = FixesAfter(track, TFixWindow::TUse::Positions);
    ReadPositions(before);
    ReadPositions(after);
    return true;
}

void TFixLossBridge::BeginLoss(std::span<const TTrackPoint> track, std::size_t index,
                               const TTrackPosition &held, TDateTime heldTime) {
    FindLossEnd(track, index);
    drive_.reset();
    TFixes after = FixesAfter(track);
    if (after.empty())
        return; // no fix came back: nothing tells where the vehicle went
    const TTrackPoint fix = after.front();
    if (fix.O_X == 0 || !(fix.REG_TIME > heldTime))
        return;
    backTime_ = fix.REG_TIME;
    const TTrackPosition to = PositionOf(fix);
    TFixes before = FixesBefore(track);
    const bool byPositions = ReadSpeeds(track, before, after);
    // A held fix thrown off the fix before it farther than a receiver's
    // drift, neither reading a moving speed, is a reflection: the vehicle
    // stands where that fix saw it. (Without the engine's voltage the split
    // holds a fix where the one before it was anyway; a tracker read by its
    // positions reads no speed of its own to tell a throw from a drive.)
    const auto standsPowered = [&](const TTrackPoint &p) {
        return rule_.Powered(p) && !rule_.IsMoving(p, p.O_VEL);
    };
    const bool reflected = !byPositions && before.size() > 1 && before[0].REG_TIME == heldTime &&
                           standsPowered(before[0]) && standsPowered(before[1]) &&
                           Metres(PositionOf(before[0]), PositionOf(before[1])) > Reach;
    const TTrackPosition from = reflected ? PositionOf(before[1]) : held;
    const double metres = Metres(from, to);
    if (metres <= Reach) {
        if (reflected)
            drive_ = TLossDrive{from, from, from, heldTime, heldTime, heldTime, heldTime};
        return;
    }
    if (ColdStart(after, from))
        return;
    const bool arrives = Arrives(after, byPositions);
    const TLostPoints lost = LostPoints(track);
    const std::size_t last = ArrivalIndex(lost, arrives);
    const TDateTime latest = last < lost.size() ? lost[last]->REG_TIME : fix.REG_TIME;
    std::size_t first = last;
    while (first > 0 && rule_.Powered(*lost[first - 1]))
        --first;
    const TDateTime started = first > 0 ? lost[first - 1]->REG_TIME : heldTime;
    // The first point the engine ran on: a split reads none before it moving.
    const TDateTime powered = first == 0 ? heldTime : first < lost.size() ? lost[first]->REG_TIME : latest;
    if (!(latest > started))
        return;

    const TSpeeds speeds = SpeedsAround(before, after);
    const TDateTime step = Step(before, after, heldTime);
    const auto days = [](double metres, double kmh) { return metres / (kmh * KmhDay); };

    TLossDrive drive{from, from, to, heldTime, heldTime, heldTime, latest};
    // A fix back that reads no speed of its own while it steps along a way
    // drove at its steps' speed, which the drive's rows read, however slowly
    // they must spread the way over the least movement: its speed by
    // positions, over a minute that may hold its arrival, reads slower.
    if (!(fix.O_VEL > 0))
        drive.Reads = SteadyKmh(after, 1, 2);
    // A held fix that reads a driving speed shows the vehicle driving; so
    // does one that ends a movement under way which has taken it farther
    // than Reach from where it began, or whose reading moves after a fix
    // that moved too (a crawl; a lone fix between two losses is none). A held fix that reads no driving
    // speed within Reach shows no more than a receiver's drift or a lone
    // reading: the vehicle stands.
    const bool heldIsNearest = !before.empty() && before.front().REG_TIME == heldTime;
    const std::optional<std::size_t> since =
        heldIsNearest ? MovementUnderWay(before, rule_, minRun_, minStay_, byPositions) : std::nullopt;
    const bool reads = heldIsNearest && TFixWindow::Drives(before.front());
    // It began at the fix before its first, unless a gap longer than a stay
    // lies between: the way over the gap is no part of it. A step no longer
    // than the one a fix's speed is read over by positions spans no fixes
    // lost, however short the object's stay: its way is the movement's.
    const auto began = [&](std::size_t first) {
        const std::size_t prior = std::min(first + 1, before.size() - 1);
        const TDateTime gap = std::max(TDateTime(minStay_), TFixWindow::MinuteReach + OneSecond);
        return before[first].REG_TIME - before[prior].REG_TIME > gap ? first : prior;
    };
    const bool moving =
        since && (reads || (*since > 0 && TFixWindow::Moves(before.front())) ||
                  Metres(PositionOf(before[began(*since)]), PositionOf(before.front())) > Reach);
    // A drive from a held fix that reads standing leaves on the first lost
    // row, which reads its speed: the split takes the held fix for a stand,
    // and a trip beginning on the row after it would carry the way driven
    // before its time.
    const bool heldStands = !heldIsNearest || Stands(before.front());
    const TDateTime firstRow = RowAfter(track, heldTime);
    if ((reads || moving) && started <= heldTime) {
        // A drive drives on: into the fix back where it stands, at the speed
        // it drove, and stands there; through to a fix
        // back that moves unless the way, half at each side's speed, leaves
        // a stop's time, which proves a stop.
        if (arrives) {
            // A movement under way lasts at least a movement's time, so that a
            // split takes what its fixes recorded for one.
            const TDateTime leave = heldStands && firstRow < latest ? firstRow : heldTime;
            TDateTime arrival = leave + days(metres, speeds.Before);
            if (moving)
                arrival = std::max(arrival, before[*since].REG_TIME + minRun_ + step);
            drive.Arrive = std::min(latest, RowAtOrAfter(track, arrival));
            drive.Leave = std::min(leave, drive.Arrive);
            drive_ = drive;
            return;
        }
        // The middle readings: a stretch driven faster on one side takes no
        // time from the drive.
        const auto middle = [&](const TFixes &side, double otherwise) {
            const double kmh = DrivenSpeed(OwnMovement(side, minStay_), 0.5);
            return kmh > 0 ? kmh : otherwise;
        };
        const TDateTime driving =
            days(metres / 2, middle(before, speeds.Before)) + days(metres / 2, middle(after, speeds.After));
        if (!arrives && latest - heldTime - driving <= minStay_ + 2 * step) {
            drive_ = drive;
            return;
        }
    }
    double onward = metres; // the way left after the drive under way
    // A drive under way when the fix was lost goes on until a split takes
    // it for a movement, or it would drop the kilometres its fixes
    // recorded; not past where the engine stopped.
    if (moving) {
        // It stops on a row, which reads its speed: the trip ends with all
        // its distance. How far it went is the fixes' own measure, not the
        // row's: a period that begins later holds no rows of it.
        const TDateTime lasted = before[*since].REG_TIME + minRun_ + step;
        const TDateTime until =
            std::min({RowAtOrAfter(track, lasted), EngineStop(lost).value_or(latest), latest});
        const double ran = std::min(metres, speeds.Before * KmhDay *
                                                std::max(std::min(until, lasted) - heldTime, TDateTime(0)));
        drive.Stopped = ran < metres ? until : heldTime + days(ran, speeds.Before);
        drive.Stop = Between(from, to, ran / metres);
        onward -= ran;
    }
    // The stop the held fix saw, or the one the way proves at the end of the
    // movement the fixes saw, stands until a row after the one on which a
    // split takes it for a stop (the held fix, or the first lost row past
    // the least stay from the last moving fix), whatever the tracker's rate,
    // where the loss is long enough for it and the drive.
    TDateTime earliest = std::max(drive.Stopped, powered);
    std::optional<TDateTime> seen;
    std::optional<TDateTime> arrived = NearestMoving(before);
    if (const std::optional<TDateTime> stand = byPositions ? StandAfterLost(track) : std::nullopt;
        stand && !(arrived > stand))
        arrived = stand;
    // A held fix with no moving fix before it within the window stood longer
    // than any fix shows: it saw a stop too.
    if (!moving && (arrived || heldIsNearest)) {
        seen = !arrived || heldTime - *arrived > minStay_ ? heldTime : RowAfter(track, *arrived + minStay_);
        earliest = std::max(earliest, RowAfter(track, *seen));
    }
    // Between two stops the faster side's speed takes least from them.
    TDateTime driving = arrives ? days(onward, std::max(speeds.Before, speeds.After))
                                : days(onward / 2, speeds.Before) + days(onward / 2, speeds.After);
    // A drive that ends standing lasts longer than the least movement, or a
    // split would take it for a stand: it leaves on a row that far before the
    // last.
    const TDateTime lastLeave = arrives && onward > 0 ? latest - minRun_ - OneSecond : latest;
    if (arrives && onward > 0)
        driving = std::max(driving, minRun_ + OneSecond);
    // Nor does one whose fixes back stand again soon: with them it lasts the
    // least movement and a step, so that a split keeps what they recorded.
    if (!arrives && onward > 0)
        driving = std::max(driving, minRun_ + step - MovingAfter(after));
    // The drive leaves on a row, which reads its speed, so that the trip's
    // first row carries no distance from before it began: the row nearest
    // its time, or the last from which the highest speed read around the
    // loss (within the percent a reading's rounding takes) still arrives.
    const TDateTime fastest = std::min(latest - days(onward, speeds.Highest * 1.01), lastLeave);
    // A receiver's jump on the spot next to the held fix is a step a split
    // reads moving, which keeps it from taking a stop it has not yet taken
    // until the least stay after; and where no fix the window keeps whole
    // before the held one moves, the stand may have begun just before the
    // first of them (on a lost row an earlier loss's drive arrives on), and
    // the split takes it by the least stay after that fix. Where the loss
    // leaves room for that and a drive from a row that reads, the stop
    // stands that long. Where even a drive leaving at once outruns every
    // reading around, they tell nothing of it and do not outweigh the stop
    // either, where the fixes showed it all but a row: it stands until the
    // split takes it on the row after the held fix, after the jump, or after
    // the stand's first shown fix where the point before it was lost (a
    // fix there shows the stand, which the window skips, began earlier).
    std::optional<TDateTime> taken;
    if (const std::optional<TDateTime> jumped = LastStepMoving(before, rule_))
        taken = RowAfter(track, *jumped + minStay_);
    std::optional<TDateTime> takenUnread = taken;
    // (Less than the least stay by more than times in days round to.)
    if (const std::optional<TDateTime> shown = heldIsNearest ? StandShownFrom(before) : std::nullopt;
        shown && heldTime - *shown < minStay_ - OneSecond / 1000) {
        taken = std::max(taken.value_or(0), RowAtOrAfter(track, *shown + minStay_));
        if (LostJustBefore(track, *shown))
            takenUnread = taken;
    }
    // Where no fix before the held one moves and the fix before the stand
    // shown lies more than the least stay off (the way between unknown),
    // the stop the held fix shows may be older than any fix shows.
    const auto heldAlone = [&] {
        const std::optional<TDateTime> shown = StandShownFrom(before);
        const TFixes all = FixesBefore(track, TFixWindow::TUse::Gathering);
        const auto first =
            std::find_if(all.begin(), all.end(), [&](const TTrackPoint &p) { return p.REG_TIME == shown; });
        return first != all.end() && first + 1 != all.end() && *shown - (first + 1)->REG_TIME > minStay_;
    };
    // Where even a drive leaving at once would go faster than any reading
    // around, the readings tell nothing of the drive, and do not outweigh
    // the stop a fix saw.
    const auto outrun = [&] { return seen && firstRow > fastest && *seen < lastLeave; };
    std::optional<TDateTime> standsUntil;
    if (taken && RowAfter(track, *taken) <= fastest)
        standsUntil = taken;
    else if (heldStands && outrun() && takenUnread && *takenUnread <= std::min(firstRow, lastLeave))
        standsUntil = takenUnread;
    else if (!arrived && heldStands && firstRow > fastest && taken && heldAlone())
        standsUntil = taken;
    if (seen && standsUntil > seen) {
        seen = standsUntil;
        earliest = std::max(earliest, RowAfter(track, *standsUntil));
    }
    if (latest - driving < earliest)
        driving = std::max(latest - earliest, days(onward, speeds.Highest));
    if (earliest > fastest && seen && (*seen <= fastest || (heldStands && outrun())) && onward > 0 &&
        started <= *seen) {
        // Too short for the stop a fix saw (a split takes one from a held
        // fix's lone low reading too) and a drive from a row that reads:
        // the stop ends on the row that shows it, and the drive
        // leaves from there as a split of fixes reads a leave (not before
        // the engine started, which keeps the stop longer anyway).
        drive.Leave = *seen;
        drive.LeaveReads = false;
        ReadAsTheTripShows(track, drive, powered, speeds.Highest);
        drive_ = drive;
        return;
    }
    if (latest - driving < earliest) // too short for the stop: it gives way
        earliest = std::max(drive.Stopped, started);
    drive.Leave = std::max(earliest, RowNear(track, heldTime, latest - std::min(driving, latest - earliest),
                                             std::max(fastest, heldTime)));
    if (drive.Leave <= heldTime && heldStands && firstRow <= fastest && firstRow < latest)
        drive.Leave = firstRow;
    if (onward <= 0)
        drive.Leave = drive.Arrive = drive.Stopped;
    if (!(drive.Leave < drive.Arrive) && onward > 0) { // no room to stop: one drive
        drive.Start = moving ? heldTime : started;
        drive.Stopped = drive.Leave = drive.Start + (latest - drive.Start) * (metres - onward) / metres;
        drive.Stop = Between(from, to, (metres - onward) / metres);
    } else if ((drive.Leave <= heldTime && heldStands) || drive.Leave < powered) {
        ReadAsTheTripShows(track, drive, powered, speeds.Highest);
    }
    drive_ = drive;
}

// A drive that leaves from a row reading standing (or one before the engine
// ran, from `powered` on) begins its trip on the next row, which carries
// the way from the leave, as a split of fixes does: its rows read at least
// the speed that trip shows over its own time, up to the highest reading
// around the loss (`highest`), as fast as the fixes show it drove. A drive
// that outruns that reading from its leave on, or from the engine's start
// (the loss's time or the engine's forces it), shows they tell nothing of
// it: it reads all its trip shows, so that the trip averages no faster
// than its maximum.
void TFixLossBridge::ReadAsTheTripShows(std::span<const TTrackPoint> track, TLossDrive &drive,
                                        TDateTime powered, double highest) const {
    const TDateTime shown = std::max(RowAfter(track, drive.Leave), powered);
    if (!(shown < drive.Arrive))
        return;
    const double metres = Metres(drive.Stop, drive.To);
    const double trip = metres / ((drive.Arrive - shown) * KmhDay);
    // Within the percent a reading rounds, as the leave is chosen.
    const bool outruns = metres > highest * 1.01 * KmhDay * (drive.Arrive - std::max(drive.Leave, powered));
    drive.Reads = std::max(drive.Reads, outruns ? trip : std::min(trip, highest));
}

// Every fix outward from the held one within the window's reach.
std::optional<TDateTime> TFixLossBridge::StandAfterLost(std::span<const TTrackPoint> track) const {
    std::optional<TTrackPoint> held, first;
    std::optional<TDateTime> began;
    bool done = false;
    const auto next = [&](const TTrackPoint &p) {
        if (done || !TFixWindow::Fixed(p))
            return;
        if (!held) {
            held = first = p;
        } else if (held->REG_TIME - p.REG_TIME > TFixWindow::Reach) {
            done = true;
        } else if (Metres(PositionOf(*held), PositionOf(p)) <= 2 * Reach) {
            first = p;
        } else {
            done = true;
            if (first->REG_TIME - p.REG_TIME > TFixWindow::MinuteReach + OneSecond)
                began = first->REG_TIME;
        }
    };
    for (std::size_t i = std::min(lossBegin_, track.size()); !done && i > 0; --i)
        next(track[i - 1]);
    if (fixes_.Before)
        next(*fixes_.Before);
    for (auto p = fixes_.Earlier.begin(); !done && p != fixes_.Earlier.end(); ++p)
        next(*p);
    return began;
}

// How long the fixes back move before the first that stands: the window's
// span where none does.
TDateTime TFixLossBridge::MovingAfter(const TFixes &after) {
    for (const TTrackPoint &p : after)
        if (Stands(p))
            return p.REG_TIME - after.front().REG_TIME;
    return TFixWindow::Span;
}

// The loss's points in time order, those a period's start or end cuts off
// included: every period that holds part of the loss reads the engine alike.
TFixLossBridge::TLostPoints TFixLossBridge::LostPoints(std::span<const TTrackPoint> track) const {
    TLostPoints lost;
    if (lossBegin_ == 0)
        for (auto p = fixes_.LostBefore.rbegin(); p != fixes_.LostBefore.rend(); ++p)
            lost.push_back(&*p);
    for (std::size_t i = lossBegin_; i < std::min(lossEnd_, track.size()); ++i)
        lost.push_back(&track[i]);
    if (lossEnd_ >= track.size())
        for (const TTrackPoint &p : fixes_.LostAfter)
            lost.push_back(&p);
    return lost;
}

// The time of the loss's first point without the engine's voltage.
std::optional<TDateTime> TFixLossBridge::EngineStop(const TLostPoints &lost) const {
    for (const TTrackPoint *p : lost)
        if (!rule_.Powered(*p))
            return p->REG_TIME;
    return std::nullopt;
}

// A vehicle that stands at the first fix had arrived by the lost point
// before it: a split reads a point standing only by a step that stands, so
// a drive into the fix itself would read it moving (at rows two minutes
// apart, a stop its fixes saw would be lost). The lost points before it are
// the same in every period that holds any of them. Where the voltage tells
// the engine's state, it drove only while the engine ran: it had arrived by
// the last point before the engine stopped, or before a first fix without
// the engine's voltage, which holds the place before it.
std::size_t TFixLossBridge::ArrivalIndex(const TLostPoints &lost, bool arrives) const {
    const std::size_t end = lost.size();
    if (!arrives)
        return end;
    std::size_t last = end;
    while (last > 0 && !rule_.Powered(*lost[last - 1]))
        --last;
    return last > 0 ? last - 1 : end;
}
