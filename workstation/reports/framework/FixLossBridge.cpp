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

// The upper quartile of the moving fixes' readings, as a vehicle slows down
// to arrive and speeds up to leave, and a lone stray reading weighs
// nothing; at least the driving speed; 0 when none moves.
double DrivenSpeed(const std::vector<const TTrackPoint *> &fixes) {
    std::vector<float> readings;
    for (const TTrackPoint *p : fixes)
        if (TFixWindow::Moves(*p))
            readings.push_back(p->O_VEL);
    if (readings.empty())
        return 0;
    const auto quartile = readings.begin() + std::ptrdiff_t(readings.size() * 3 / 4);
    std::nth_element(readings.begin(), quartile, readings.end());
    return std::max(double(*quartile), TFixLossBridge::DrivingSpeed);
}

double Highest(const std::vector<const TTrackPoint *> &fixes) {
    double highest = 0;
    for (const TTrackPoint *p : fixes)
        if (TFixWindow::Moves(*p))
            highest = std::max(highest, double(p->O_VEL));
    return highest;
}

// The time of the nearest moving fix, the first fix that moves past a stop.
std::optional<TDateTime> NearestMoving(const std::vector<const TTrackPoint *> &fixes) {
    for (const TTrackPoint *p : fixes)
        if (TFixWindow::Moves(*p))
            return p->REG_TIME;
    return std::nullopt;
}

// When the movement under way at the nearest fix, which moved, began, as a
// split sees it that takes a movement once it lasts minRun and a stand once
// it lasts minStay (a gap between fixes that long stands too); none where
// it had lasted.
std::optional<TDateTime> MovementUnderWay(const std::vector<const TTrackPoint *> &fixes, TDateTime minRun,
                                          TDateTime minStay) {
    std::optional<TDateTime> began, stopped;
    bool lasted = false;
    TDateTime previous = 0;
    for (auto fix = fixes.rbegin(); fix != fixes.rend(); ++fix) {
        const TDateTime t = (*fix)->REG_TIME;
        if (previous && t - previous > minStay) {
            began.reset();
            lasted = false;
        }
        previous = t;
        if (!Stands(**fix) || fix + 1 == fixes.rend()) {
            stopped.reset();
            began = began.value_or(t);
            lasted = lasted || t - *began > minRun;
        } else if (!lasted) {
            began.reset();
        } else {
            stopped = stopped.value_or(t);
            if (t - *stopped > minStay) {
                began.reset();
                lasted = false;
            }
        }
    }
    return lasted ? std::nullopt : began;
}

// Whether the nearest fix moved: it reads a speed, or it lies off the fix
// before it as far as a drive takes it (a first reading may lag the move).
bool Moved(const std::vector<const TTrackPoint *> &fixes) {
    const TTrackPoint &fix = *fixes.front();
    if (!Stands(fix) || fixes.size() < 2)
        return !Stands(fix);
    const TDateTime took = fix.REG_TIME - fixes[1]->REG_TIME;
    return took > 0 && Metres(PositionOf(fix), PositionOf(*fixes[1])) >= TFixWindow::MovingReading * KmhDay * took;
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
            fixes_.push_back(&p);
        return verdict != TFixWindow::TVerdict::Full;
    }
    std::vector<const TTrackPoint *> Take() { return std::move(fixes_); }

private:
    TFixWindow window_;
    std::vector<const TTrackPoint *> fixes_;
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
    if (t <= Leave)
        return {Stop, 0.0};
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
    speed_ = speed;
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

TDateTime TFixLossBridge::NearestTime(std::span<const TTrackPoint> track, TDateTime heldTime, TDateTime t) const {
    // A loss that runs at the track's first point may have been left before
    // it, where the track knows no point: a longer period would know them.
    if (lossBegin_ == 0 && !track.empty() && t < track.front().REG_TIME)
        return std::max(heldTime, t);
    TDateTime nearest = heldTime;
    for (std::size_t i = lossBegin_; i < std::min(lossEnd_, track.size()); ++i)
        if (std::abs(track[i].REG_TIME - t) < std::abs(nearest - t))
            nearest = track[i].REG_TIME;
    return nearest;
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

// Where neither side moves, the speed of the object's own driving that the
// fixes at hand show.
TFixLossBridge::TSpeeds TFixLossBridge::SpeedsAround(std::span<const TTrackPoint> track, const TFixes &before,
                                                     const TFixes &after) const {
    TSpeeds speeds{DrivenSpeed(before), DrivenSpeed(after), std::max(Highest(before), Highest(after))};
    if (!speeds.Before && !speeds.After) {
        TFixes all;
        for (const TTrackPoint &p : track)
            all.push_back(&p);
        for (const TTrackPointSet *side : {&fixes_.Earlier, &fixes_.Later})
            for (const TTrackPoint &p : *side)
                all.push_back(&p);
        const double own = DrivenSpeed(all);
        speeds.Before = speeds.After = own ? own : TownSpeed;
        speeds.Highest = own ? Highest(all) : TownSpeed;
    }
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
    const TTrackPoint &fix = *after.front();
    if (!rule_.Powered(fix))
        return true;
    if (!Stands(fix))
        return false;
    return after.size() < 2 || after[1]->REG_TIME - fix.REG_TIME > TFixWindow::GlitchSpan || Stands(*after[1]);
}

void TFixLossBridge::BeginLoss(std::span<const TTrackPoint> track, std::size_t index,
                               const TTrackPosition &held, TDateTime heldTime) {
    FindLossEnd(track, index);
    drive_.reset();
    const TFixes after = FixesAfter(track);
    if (after.empty())
        return; // no fix came back: nothing tells where the vehicle went
    const TTrackPoint &fix = *after.front();
    if (fix.O_X == 0 || !(fix.REG_TIME > heldTime))
        return;
    const TTrackPosition to = PositionOf(fix);
    const double metres = Metres(held, to);
    if (metres <= Reach)
        return;
    // A short run of fixes off the place that the next ones contradict.
    for (std::size_t i = 1; i < after.size() && after[i]->REG_TIME - fix.REG_TIME <= TFixWindow::GlitchSpan; ++i)
        if (Stands(*after[i]) && Metres(held, PositionOf(*after[i])) <= Reach)
            return;
    const bool arrives = Arrives(after);
    const std::size_t last = ArrivalIndex(track, arrives);
    const TDateTime latest = last < std::min(lossEnd_, track.size()) ? track[last].REG_TIME : fix.REG_TIME;
    std::size_t first = std::min(last, track.size());
    while (first > lossBegin_ && rule_.Powered(track[first - 1]))
        --first;
    const TDateTime started = first > lossBegin_ ? track[first - 1].REG_TIME : heldTime;
    if (!(latest > started))
        return;

    const TFixes before = FixesBefore(track);
    const TSpeeds speeds = SpeedsAround(track, before, after);
    const bool moving = !before.empty() && before.front()->REG_TIME == heldTime && Moved(before) &&
                        rule_.Powered(*before.front());
    const TDateTime step = Step(track, heldTime);
    const auto days = [](double metres, double kmh) { return metres / (kmh * KmhDay); };

    TLossDrive drive{held, held, to, heldTime, heldTime, heldTime, latest};
    double onward = metres; // the way left after the drive under way
    // A drive under way goes on until it lasts as a movement, or a split
    // would take it for a stand with the kilometres its fixes recorded; not
    // past where the engine stopped.
    const std::optional<TDateTime> since = moving ? MovementUnderWay(before, minRun_, minStay_) : std::nullopt;
    const bool goesOn = since && *since + minRun_ + step > heldTime;
    if (goesOn) {
        const double ran = std::min(metres, speeds.Before * KmhDay * (*since + minRun_ + step - heldTime));
        drive.Stopped = std::min({heldTime + days(ran, speeds.Before), EngineStop(track).value_or(latest), latest});
        drive.Stop = Between(held, to, ran / metres);
        onward -= ran;
    }
    // The stop the held fix saw stays a stop where the loss is too short for
    // it and the drive.
    TDateTime earliest = std::max(drive.Stopped, started);
    if (const std::optional<TDateTime> arrived = NearestMoving(before); !moving && arrived)
        earliest = std::max(earliest, *arrived + minStay_ + 2 * step);
    // Between two stops the faster side's speed takes least from them.
    TDateTime driving = arrives ? days(onward, std::max(speeds.Before, speeds.After))
                                : days(onward / 2, speeds.Before) + days(onward / 2, speeds.After);
    // A drive that ends standing lasts longer than the least movement, or a
    // split would take it for a stand.
    if (arrives && onward > 0)
        driving = std::max(driving, minRun_ + 2 * step);
    if (latest - driving < earliest)
        driving = std::max(latest - earliest, days(onward, speeds.Highest));
    if (latest - driving < earliest) // too short for the stop: it gives way
        earliest = std::max(drive.Stopped, started);
    drive.Leave = std::max(earliest, NearestTime(track, heldTime, latest - std::min(driving, latest - earliest)));
    if (onward <= 0)
        drive.Leave = drive.Arrive = drive.Stopped;
    if (!(drive.Leave < drive.Arrive) && onward > 0) { // no room to stop: one drive
        drive.Start = goesOn ? heldTime : started;
        drive.Stopped = drive.Leave = drive.Start + (latest - drive.Start) * (metres - onward) / metres;
        drive.Stop = Between(held, to, (metres - onward) / metres);
    }
    drive_ = drive;
}

// The time of the loss's first point without the engine's voltage.
std::optional<TDateTime> TFixLossBridge::EngineStop(std::span<const TTrackPoint> track) const {
    for (std::size_t i = lossBegin_; i < std::min(lossEnd_, track.size()); ++i)
        if (!rule_.Powered(track[i]))
            return track[i].REG_TIME;
    return std::nullopt;
}

// Days between the points of the loss, the time a placed point stands for;
// a lone point that a period cut from the fix before it tells none.
TDateTime TFixLossBridge::Step(std::span<const TTrackPoint> track, TDateTime heldTime) const {
    const std::size_t end = std::min(lossEnd_, track.size());
    if (lossBegin_ + 1 < end)
        return track[lossBegin_ + 1].REG_TIME - track[lossBegin_].REG_TIME;
    return lossBegin_ < end ? std::min(track[lossBegin_].REG_TIME - heldTime, TFixWindow::GlitchSpan) : 0;
}

// A vehicle that stands at the first fix had arrived by the last point
// before it; where the voltage tells the engine's state, it drove only
// while the engine ran: it had arrived when the engine stopped before the
// first fix.
std::size_t TFixLossBridge::ArrivalIndex(std::span<const TTrackPoint> track, bool arrives) const {
    const std::size_t end = std::min(lossEnd_, track.size());
    if (!arrives)
        return end;
    std::size_t last = end;
    while (last > lossBegin_ && !rule_.Powered(track[last - 1]))
        --last;
    // Past the points nothing tells when the vehicle arrived: by the fix.
    if (last == end && lossEnd_ >= track.size())
        return end;
    return last > lossBegin_ ? last - 1 : end;
}
