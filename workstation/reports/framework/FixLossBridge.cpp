#include "workstation/reports/framework/FixLossBridge.h"

#include "workstation/core/GeoDistance.h"

#include <algorithm>
#include <cmath>

namespace {

// km/h over metres per day.
constexpr double KmhDay = 24000.0;

TTrackPosition Between(const TTrackPosition &a, const TTrackPosition &b, double share) {
    const auto between = [share](double x, double y) { return x + (y - x) * share; };
    return {between(a.Lon, b.Lon), between(a.Lat, b.Lat), between(a.Height, b.Height)};
}

double Metres(const TTrackPosition &a, const TTrackPosition &b) {
    return GeoDistance(false, a.Lon, a.Lat, b.Lon, b.Lat);
}

TTrackPosition PositionOf(const TTrackPoint &p) {
    return {p.O_X, p.O_Y, p.O_H};
}

bool Stands(const TTrackPoint &fix) {
    return !TFixWindow::Moves(fix);
}

using TFixes = std::vector<TTrackPoint>;

// A tracker that reports positions only reads 0 while it drives too: its
// fixes read the speed their positions moved at, towards the side's far
// end, as a reading would: over their own step, and over a minute at least,
// whichever is slower. Less than twice Reach in that minute is a receiver's
// drift.
void ReadPositions(TFixes &side) {
    const auto kmh = [&](std::size_t i, std::size_t far) {
        const TDateTime took = std::abs(side[far].REG_TIME - side[i].REG_TIME);
        return took > 0 ? Metres(PositionOf(side[i]), PositionOf(side[far])) / (took * KmhDay) : 0.0;
    };
    for (std::size_t i = 0; i + 1 < side.size(); ++i) {
        std::size_t far = i + 1;
        while (far + 1 < side.size() && std::abs(side[far].REG_TIME - side[i].REG_TIME) < OneMinute)
            ++far;
        const TDateTime took = std::abs(side[far].REG_TIME - side[i].REG_TIME);
        const bool drifts = Metres(PositionOf(side[i]), PositionOf(side[far])) <=
                            2 * TFixWindow::HeldReach * std::max(1.0, took / OneMinute);
        side[i].O_VEL = drifts ? 0.0f : float(std::min(kmh(i, i + 1), kmh(i, far)));
    }
    // The far end reads as the fix next to it: nothing beyond tells more.
    if (!side.empty())
        side.back().O_VEL = side.size() > 1 ? side[side.size() - 2].O_VEL : 0.0f;
}

// The share of the driving fixes' readings at or below which `share` of
// them lie; 0 when none drives. The upper quartile is the speed driven, as
// a vehicle slows down to arrive and speeds up to leave, and a lone stray
// reading weighs nothing.
double DrivenSpeed(const TFixes &fixes, double share = 0.75) {
    std::vector<float> readings;
    for (const TTrackPoint &p : fixes)
        if (TFixWindow::Drives(p))
            readings.push_back(p.O_VEL);
    if (readings.empty())
        return 0;
    const auto at = readings.begin() + std::ptrdiff_t(double(readings.size()) * share);
    std::nth_element(readings.begin(), at, readings.end());
    return double(*at);
}

double Highest(const TFixes &fixes) {
    double highest = 0;
    for (const TTrackPoint &p : fixes)
        if (TFixWindow::Drives(p))
            highest = std::max(highest, double(p.O_VEL));
    return highest;
}

// The time of the nearest moving fix, the first fix that moves past a stop.
std::optional<TDateTime> NearestMoving(const TFixes &fixes) {
    for (const TTrackPoint &p : fixes)
        if (TFixWindow::Moves(p))
            return p.REG_TIME;
    return std::nullopt;
}

// Whether fixes[i], nearest first, moves as a split reads it: its step
// from the fix before it over the time, or its reading where it did not
// move, against the motion rule.
bool SplitMoves(const TFixes &fixes, std::size_t i, const TMotionRule &rule) {
    const TTrackPoint &fix = fixes[i];
    if (i + 1 == fixes.size() || !(fix.REG_TIME > fixes[i + 1].REG_TIME))
        return rule.IsMoving(fix, fix.O_VEL);
    const double metres = Metres(PositionOf(fix), PositionOf(fixes[i + 1]));
    const TDateTime took = fix.REG_TIME - fixes[i + 1].REG_TIME;
    return rule.IsMoving(fix, metres == 0 ? fix.O_VEL : float(metres / (took * KmhDay)));
}

// The movement under way at the nearest fix, as a split reads it that
// takes a movement once it lasts minRun and a stand once it lasts minStay
// (a gap between fixes that long stands too): the index of its first fix;
// none where the nearest fix stands, the movement had lasted or nothing in
// the window shows where it began.
std::optional<std::size_t> MovementUnderWay(const TFixes &fixes, const TMotionRule &rule,
                                            TDateTime minRun, TDateTime minStay) {
    std::optional<std::size_t> began, stopped;
    bool lasted = false;
    for (std::size_t i = fixes.size(); i-- > 0;) {
        const TDateTime t = fixes[i].REG_TIME;
        if (i + 1 < fixes.size() && t - fixes[i + 1].REG_TIME > minStay) {
            began.reset();
            lasted = false;
        }
        if (SplitMoves(fixes, i, rule)) {
            stopped.reset();
            began = began.value_or(i);
            lasted = lasted || t - fixes[*began].REG_TIME > minRun;
        } else if (!lasted) {
            began.reset();
        } else {
            stopped = stopped.value_or(i + 1);
            if (t - fixes[*stopped].REG_TIME > minStay) {
                began.reset();
                lasted = false;
            }
        }
    }
    // A movement that runs to the window's far end may have begun before it.
    return lasted || began == fixes.size() - 1 ? std::nullopt : began;
}

// Whether the fix `back` lies off `off` farther than either's reading, or
// a drive at the least driving reading, takes it in the time between: a jump
// of a receiver, not a drive along a way.
bool Jumps(const TTrackPoint &off, const TTrackPoint &back) {
    const TDateTime took = back.REG_TIME - off.REG_TIME;
    const double kmh = std::max({double(off.O_VEL), double(back.O_VEL), double(TFixWindow::DrivingReading)});
    return took > 0 && Metres(PositionOf(off), PositionOf(back)) > 2 * kmh * KmhDay * took;
}

// Gathers a side's window, nearest first.
class TSide {
public:
    template <typename Points> bool AddAll(const Points &points) {
        for (const TTrackPoint &p : points)
            if (!Add(p))
                return false;
        return true;
    }
    bool Add(const TTrackPoint &p) {
        const TFixWindow::TVerdict verdict = window_.Next(p);
        if (verdict == TFixWindow::TVerdict::Keep)
            fixes_.push_back(p);
        return verdict != TFixWindow::TVerdict::Full;
    }
    TFixes Take() { return std::move(fixes_); }

private:
    TFixWindow window_;
    TFixes fixes_;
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
    const auto [position, speed] = drive_->At(track[index].REG_TIME);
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

std::optional<TDateTime> TFixLossBridge::RowBeyond(std::span<const TTrackPoint> track, TDateTime t,
                                                   bool atOrAfter) const {
    if (track.empty())
        return t;
    TDateTime anchor = 0, interval = 0;
    if (lossBegin_ == 0 && t < track.front().REG_TIME) {
        anchor = track.front().REG_TIME;
        if (std::min(lossEnd_, track.size()) > 1)
            interval = track[1].REG_TIME - anchor;
    } else if (lossEnd_ >= track.size() && t > track.back().REG_TIME) {
        anchor = track.back().REG_TIME;
        if (track.size() >= lossBegin_ + 2)
            interval = anchor - track[track.size() - 2].REG_TIME;
    } else {
        return std::nullopt;
    }
    if (!(interval > 0))
        return t;
    const double steps = (t - anchor) / interval;
    const TDateTime row = anchor + (atOrAfter ? std::ceil(steps - 1e-6) : std::round(steps)) * interval;
    // Past the fix back a longer period knows no row either.
    return row < backTime_ ? row : t;
}

TDateTime TFixLossBridge::RowNear(std::span<const TTrackPoint> track, TDateTime heldTime, TDateTime t,
                                  TDateTime latest) const {
    if (const std::optional<TDateTime> row = RowBeyond(track, t, false))
        return std::max(heldTime, std::min(*row, latest));
    TDateTime nearest = heldTime;
    for (std::size_t i = lossBegin_; i < std::min(lossEnd_, track.size()) && track[i].REG_TIME <= latest; ++i)
        if (std::abs(track[i].REG_TIME - t) < std::abs(nearest - t))
            nearest = track[i].REG_TIME;
    return nearest;
}

TDateTime TFixLossBridge::RowAtOrAfter(std::span<const TTrackPoint> track, TDateTime t) const {
    if (const std::optional<TDateTime> row = RowBeyond(track, t, true))
        return *row;
    for (std::size_t i = lossBegin_; i < std::min(lossEnd_, track.size()); ++i)
        if (track[i].REG_TIME >= t - OneSecond / 1000)
            return track[i].REG_TIME;
    return t;
}

TDateTime TFixLossBridge::RowAfter(std::span<const TTrackPoint> track, TDateTime t) const {
    return RowAtOrAfter(track, t + OneSecond / 500);
}

TFixLossBridge::TFixes TFixLossBridge::FixesBefore(std::span<const TTrackPoint> track) const {
    TSide side;
    bool open = true;
    for (std::size_t i = std::min(lossBegin_, track.size()); open && i > 0; --i)
        open = side.Add(track[i - 1]);
    if (open && fixes_.Before && side.Add(*fixes_.Before))
        side.AddAll(fixes_.Earlier);
    return side.Take();
}

TFixLossBridge::TFixes TFixLossBridge::FixesAfter(std::span<const TTrackPoint> track) const {
    TSide side;
    if (side.AddAll(track.subspan(std::min(lossEnd_, track.size()))) && fixes_.After && side.Add(*fixes_.After))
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

// A first fix back that stands, and whose next fix stands too, saw the
// vehicle arrived; so did one without the engine's voltage.
bool TFixLossBridge::Arrives(const TFixes &after) const {
    const TTrackPoint &fix = after.front();
    if (!rule_.Powered(fix))
        return true;
    if (!Stands(fix))
        return false;
    return after.size() < 2 || after[1].REG_TIME - fix.REG_TIME > TFixWindow::GlitchSpan || Stands(after[1]);
}

// A short run of fixes off the held place that jumps back to it, standing,
// within the first two minutes: a receiver's cold start. Fixes that drive
// back along a way are a drive.
bool TFixLossBridge::ColdStart(const TFixes &after, const TTrackPosition &held) {
    const TDateTime first = after.front().REG_TIME;
    for (std::size_t i = 1; i < after.size() && after[i].REG_TIME - first <= TFixWindow::GlitchSpan; ++i)
        if (Stands(after[i]) && Metres(held, PositionOf(after[i])) <= Reach)
            return Jumps(after[i - 1], after[i]);
    return false;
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
// any around the loss, else its positions'.
void TFixLossBridge::ReadSpeeds(TFixes &before, TFixes &after) {
    const auto reads = [](const TTrackPoint &p) { return p.O_VEL > 0; };
    if (std::any_of(before.begin(), before.end(), reads) || std::any_of(after.begin(), after.end(), reads))
        return;
    ReadPositions(before);
    ReadPositions(after);
}

void TFixLossBridge::BeginLoss(std::span<const TTrackPoint> track, std::size_t index,
                               const TTrackPosition &held, TDateTime heldTime) {
    FindLossEnd(track, index);
    drive_.reset();
    TFixes after = FixesAfter(track);
    if (after.empty())
        return; // no fix came back: nothing tells where the vehicle went
    const TTrackPoint &fix = after.front();
    if (fix.O_X == 0 || !(fix.REG_TIME > heldTime))
        return;
    backTime_ = fix.REG_TIME;
    const TTrackPosition to = PositionOf(fix);
    const double metres = Metres(held, to);
    if (metres <= Reach)
        return;
    TFixes before = FixesBefore(track);
    ReadSpeeds(before, after);
    if (ColdStart(after, held))
        return;
    const bool arrives = Arrives(after);
    const TLostPoints lost = LostPoints(track);
    const std::size_t last = ArrivalIndex(lost, fix, arrives);
    const TDateTime latest = last < lost.size() ? lost[last]->REG_TIME : fix.REG_TIME;
    std::size_t first = last;
    while (first > 0 && rule_.Powered(*lost[first - 1]))
        --first;
    const TDateTime started = first > 0 ? lost[first - 1]->REG_TIME : heldTime;
    if (!(latest > started))
        return;

    const TSpeeds speeds = SpeedsAround(before, after);
    const TDateTime step = Step(before, after, heldTime);
    const auto days = [](double metres, double kmh) { return metres / (kmh * KmhDay); };

    TLossDrive drive{held, held, to, heldTime, heldTime, heldTime, latest};
    // A held fix that reads a driving speed shows the vehicle driving; so
    // does one that ends a movement under way which has taken it farther
    // than Reach from where it began. A held fix that reads no driving
    // speed within Reach shows no more than a receiver's drift or a lone
    // reading: the vehicle stands.
    const bool heldIsNearest = !before.empty() && before.front().REG_TIME == heldTime;
    const std::optional<std::size_t> since =
        heldIsNearest ? MovementUnderWay(before, rule_, minRun_, minStay_) : std::nullopt;
    const bool reads = heldIsNearest && TFixWindow::Drives(before.front());
    const bool moving = since && (reads || Metres(PositionOf(before[std::min(*since + 1, before.size() - 1)]),
                                                  PositionOf(before.front())) > Reach);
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
            const double kmh = DrivenSpeed(side, 0.5);
            return kmh > 0 ? kmh : otherwise;
        };
        const TDateTime driving = days(metres / 2, middle(before, speeds.Before)) +
                                  days(metres / 2, middle(after, speeds.After));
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
        drive.Stop = Between(held, to, ran / metres);
        onward -= ran;
    }
    // The stop the held fix saw, or the one the way proves at the end of the
    // movement the fixes saw, stands until a row after the one on which a
    // split takes it for a stop (the held fix, or the first lost row past
    // the least stay from the last moving fix), whatever the tracker's rate,
    // where the loss is long enough for it and the drive.
    TDateTime earliest = std::max(drive.Stopped, started);
    std::optional<TDateTime> seen;
    if (const std::optional<TDateTime> arrived = NearestMoving(before); !moving && arrived) {
        seen = heldTime - *arrived > minStay_ ? heldTime : RowAfter(track, *arrived + minStay_);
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
    if (latest - driving < earliest)
        driving = std::max(latest - earliest, days(onward, speeds.Highest));
    // The drive leaves on a row, which reads its speed, so that the trip's
    // first row carries no distance from before it began: the row nearest
    // its time, or the last from which the highest speed read around the
    // loss (within the percent a reading's rounding takes) still arrives.
    const TDateTime fastest = std::min(latest - days(onward, speeds.Highest * 1.01), lastLeave);
    if (earliest > fastest && seen && heldStands && *seen <= fastest && onward > 0) {
        // Too short for the stop a fix saw standing and a drive from a row
        // that reads, though the speeds read around it leave the time: the
        // stop ends on the row that shows it, and the drive leaves from there
        // as a split of fixes reads a leave.
        drive.Leave = *seen;
        drive.LeaveReads = false;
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
        drive.Stop = Between(held, to, (metres - onward) / metres);
    }
    drive_ = drive;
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

// A vehicle that stands at the first fix had arrived by it: the lost
// points before it are the same in every period that holds any of them.
// Where the voltage tells the engine's state, it drove only while the
// engine ran: it had arrived by the last point before the engine stopped,
// or before a first fix without the engine's voltage, which holds the
// place before it.
std::size_t TFixLossBridge::ArrivalIndex(const TLostPoints &lost, const TTrackPoint &fix, bool arrives) const {
    const std::size_t end = lost.size();
    if (!arrives)
        return end;
    std::size_t last = end;
    while (last > 0 && !rule_.Powered(*lost[last - 1]))
        --last;
    if (last == end && rule_.Powered(fix))
        return end;
    return last > 0 ? last - 1 : end;
}
