#include "workstation/reports/framework/LossFixReadings.h"

#include <algorithm>
#include <cmath>

namespace lossfixes {

namespace {

// Whether a moving reading of fixes[i], a side's fixes nearest first, is
// lone: no fix next to it confirms it (TFixWindow::Confirms).
bool Lone(const TFixes &side, std::size_t i) {
    return TFixWindow::Moves(side[i]) && !(i > 0 && TFixWindow::Confirms(side[i - 1], side[i])) &&
           !(i + 1 < side.size() && TFixWindow::Confirms(side[i + 1], side[i]));
}

} // namespace

// A tracker that reports positions only reads 0 while it drives too: its
// fixes read the speed their positions moved at, towards the side's far
// end, as a reading would: over their own step, and over a minute at least,
// whichever is slower. Less than twice Reach, over whatever time, is a
// receiver's drift; a step across fixes lost tells no speed.
void ReadPositions(TFixes &side) {
    for (std::size_t i = 0; i + 1 < side.size(); ++i) {
        std::size_t far = i + 1;
        while (far + 1 < side.size() && std::abs(side[far].REG_TIME - side[i].REG_TIME) < OneMinute)
            ++far;
        side[i].O_VEL = float(TFixWindow::PositionSpeed(side[i], side[i + 1], side[far]));
    }
    // The far end reads as the fix next to it: nothing beyond tells more.
    if (!side.empty())
        side.back().O_VEL = side.size() > 1 ? side[side.size() - 2].O_VEL : 0.0f;
}

// The share of the driving fixes' readings at or below which `share` of
// them lie; 0 when none drives. The upper quartile is the speed driven, as
// a vehicle slows down to arrive and speeds up to leave, and a lone stray
// reading weighs nothing.
double DrivenSpeed(const TFixes &fixes, double share) {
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

// Beyond a stop lies another movement, whose speed tells nothing of the
// way the nearest fix was driving.
TFixes OwnMovement(const TFixes &side, TDateTime minStay) {
    std::size_t stand = 0; // the first fix of the stand in hand
    for (std::size_t i = 0; i < side.size(); ++i) {
        if (i > 0 && std::abs(side[i].REG_TIME - side[i - 1].REG_TIME) > minStay)
            return TFixes(side.begin(), side.begin() + std::ptrdiff_t(i));
        if (!Stands(side[i]))
            stand = i + 1;
        else if (std::abs(side[i].REG_TIME - side[stand].REG_TIME) > minStay)
            return TFixes(side.begin(), side.begin() + std::ptrdiff_t(stand));
    }
    return side;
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

// The window keeps every fix within GlitchSpan of the nearest and skips those
// that stand beyond it, so the fix before the first of them may as well be a
// lost one, on which an earlier loss's drive arrives.
std::optional<TDateTime> StandShownFrom(const TFixes &fixes) {
    std::optional<TDateTime> first;
    for (std::size_t i = 0;
         i < fixes.size() && fixes[0].REG_TIME - fixes[i].REG_TIME <= TFixWindow::GlitchSpan; ++i) {
        if (TFixWindow::Moves(fixes[i]))
            return std::nullopt;
        first = fixes[i].REG_TIME;
    }
    return first;
}

// A split reads a step at distance over time, so that a receiver's jump on
// the spot moves too. Only the fixes next to the nearest are all in the
// window: a step from one farther off spans fixes it leaves out.
std::optional<TDateTime> LastStepMoving(const TFixes &fixes, const TMotionRule &rule) {
    for (std::size_t i = 0;
         i + 1 < fixes.size() && fixes[0].REG_TIME - fixes[i + 1].REG_TIME <= TFixWindow::GlitchSpan; ++i) {
        const TDateTime took = fixes[i].REG_TIME - fixes[i + 1].REG_TIME;
        const double metres = Metres(PositionOf(fixes[i]), PositionOf(fixes[i + 1]));
        if (took > 0 && metres > 0 && rule.IsMoving(fixes[i], float(metres / (took * KmhDay))))
            return fixes[i].REG_TIME;
    }
    return std::nullopt;
}

// Whether fixes[i], nearest first, moves as a split reads it: its step
// from the fix before it over the time, or its reading where it did not
// move, against the motion rule. A step over a gap longer than the least
// stay, the fixes between lost, shows no movement at the fix: the vehicle
// may have driven and stood again in it.
bool SplitMoves(const TFixes &fixes, std::size_t i, const TMotionRule &rule, TDateTime minStay) {
    const TTrackPoint &fix = fixes[i];
    if (i + 1 == fixes.size() || !(fix.REG_TIME > fixes[i + 1].REG_TIME) ||
        fix.REG_TIME - fixes[i + 1].REG_TIME > minStay)
        return rule.IsMoving(fix, fix.O_VEL);
    // A step that neither end reads moving is a receiver's drift or jump,
    // however far and whatever the tracker's rate.
    if (!rule.IsMoving(fix, fix.O_VEL) && !rule.IsMoving(fixes[i + 1], fixes[i + 1].O_VEL))
        return false;
    const double metres = Metres(PositionOf(fix), PositionOf(fixes[i + 1]));
    const TDateTime took = fix.REG_TIME - fixes[i + 1].REG_TIME;
    return rule.IsMoving(fix, metres == 0 ? fix.O_VEL : float(metres / (took * KmhDay)));
}

// The movement under way at the nearest fix, as a split reads it that
// takes a movement once it lasts minRun and a stand once it lasts minStay
// (a gap between fixes that long stands too): the index of its first fix;
// none where the nearest fix stands, the movement had lasted or nothing in
// the window shows where it began. farEndBorrowed: the far end reads its
// neighbour's speed (a tracker read by its positions), so tells nothing of
// its own.
std::optional<std::size_t> MovementUnderWay(const TFixes &fixes, const TMotionRule &rule, TDateTime minRun,
                                            TDateTime minStay, bool farEndBorrowed) {
    std::optional<std::size_t> began, stopped;
    bool lasted = false;
    for (std::size_t i = fixes.size(); i-- > 0;) {
        const TDateTime t = fixes[i].REG_TIME;
        if (i + 1 < fixes.size() && t - fixes[i + 1].REG_TIME > minStay) {
            began.reset();
            lasted = false;
        }
        if (SplitMoves(fixes, i, rule, minStay)) {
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
    // A movement that runs to the window's far end, or to the last fix that
    // reads its own speed, may have begun before it; not across a gap that
    // stands, which opened it.
    const std::size_t farEnd = fixes.size() - (farEndBorrowed && fixes.size() > 1 ? 2 : 1);
    const bool opened =
        began && *began + 1 < fixes.size() && fixes[*began].REG_TIME - fixes[*began + 1].REG_TIME > minStay;
    return lasted || (began && *began >= farEnd && !opened) ? std::nullopt : began;
}

// The window keeps the fix that confirms its nearest drive wherever it lies;
// a reading farther out than the span of that drive tells nothing of the
// loss.
void ReadWithinSpan(TFixes &side) {
    const auto drive =
        std::find_if(side.begin(), side.end(), [](const TTrackPoint &p) { return TFixWindow::Drives(p); });
    for (auto p = drive; p != side.end(); ++p)
        if (std::abs(p->REG_TIME - drive->REG_TIME) > TFixWindow::Span)
            p->O_VEL = 0;
}

void DropLoneReadings(TFixes &side) {
    std::vector<std::size_t> lone;
    for (std::size_t i = 0; i < side.size(); ++i)
        if (Lone(side, i))
            lone.push_back(i);
    for (const std::size_t i : lone)
        side[i].O_VEL = 0;
}

double StepKmh(const TFixes &fixes, std::size_t k) {
    const TDateTime took = fixes[k].REG_TIME - fixes[k - 1].REG_TIME;
    return took > 0 ? Metres(PositionOf(fixes[k - 1]), PositionOf(fixes[k])) / (took * KmhDay) : 0.0;
}

// The slower of the steps into after[i] and into after[j] where both drive
// at a road speed, neither more than twice the other: a vehicle's steady
// steps along a way; else 0.
double SteadyKmh(const TFixes &after, std::size_t i, std::size_t j) {
    if (i < 1 || j < 1 || j >= after.size())
        return 0;
    const double slower = std::min(StepKmh(after, i), StepKmh(after, j));
    return slower >= TFixWindow::DrivingReading &&
                   2 * slower >= std::max(StepKmh(after, i), StepKmh(after, j))
               ? slower
               : 0;
}

} // namespace lossfixes
