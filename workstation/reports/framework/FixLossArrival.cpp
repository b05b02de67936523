// How the first fixes after a loss read: an arrival, a hop out of a stand,
// or a receiver's cold start.
#include "workstation/reports/framework/FixLossBridge.h"

#include <cstddef>

using namespace lossfixes;

// A first fix back that stands, and whose next fix stands too, saw the
// vehicle arrived; so did one without the engine's voltage. A lone low
// reading on the spot moves nothing: the next fix stands where its step
// from the first is slower than a moving reading too, and a first fix that
// reads less than a driving speed stands where its next fix stands by both,
// or where no fix next to it carries a movement on.
bool TFixLossBridge::Arrives(const TFixes &after, bool byPositions) const {
    const TTrackPoint &fix = after.front();
    if (!rule_.Powered(fix) || HopsOnly(after, byPositions))
        return true;
    if (TFixWindow::Drives(fix))
        return false;
    const bool next = after.size() > 1 && after[1].REG_TIME - fix.REG_TIME <= TFixWindow::GlitchSpan;
    const TDateTime took = next ? after[1].REG_TIME - fix.REG_TIME : 0;
    const bool stepStands =
        took > 0 && Metres(PositionOf(fix), PositionOf(after[1])) < TFixWindow::MovingReading * KmhDay * took;
    if (!Stands(fix))
        return !next || (!TFixWindow::Drives(after[1]) && stepStands);
    return !next || Stands(after[1]) || stepStands;
}

// Fixes back that gather speed from the first (it reads no more than the
// next) and move (by their readings, or by their steps where they have one)
// for no longer than the least movement before one that stands are no
// movement to a split: the vehicle stood at the first (a hop across a yard,
// or a low reading on the spot whose next step stands). Where the first
// stands, they move from the next, as a split times them (a receiver's
// jump on the spot just after the vehicle arrived). One that slows into
// the stand drove through the first. Speeds read by positions look a
// minute or more ahead, which from a hop reaches the stand after it, so
// there its first two steps tell: the second a quarter longer, as a start
// gathers speed, beyond what a steady drive's steps wander by.
bool TFixLossBridge::HopsOnly(const TFixes &after, bool byPositions) const {
    const auto step = [&](std::size_t i) { return StepKmh(after, i); };
    const auto moves = [&](std::size_t i) {
        const TTrackPoint &p = after[i];
        double kmh = p.O_VEL;
        // A step that neither end reads moving is a receiver's drift.
        if (i > 0 && (TFixWindow::Moves(after[i - 1]) || TFixWindow::Moves(p)) && step(i) > 0)
            kmh = step(i);
        return rule_.Powered(p) && kmh >= TFixWindow::MovingReading;
    };
    const bool gathers = byPositions && after.size() > 2
                             ? step(2) > 1.25 * step(1)
                             : after.size() > 1 && after[0].O_VEL <= after[1].O_VEL;
    if (after.size() < 2 || !gathers)
        return false;
    const std::size_t from = moves(0) ? 0 : 1;
    if (!moves(from))
        return false;
    for (std::size_t i = from + 1;
         i < after.size() && after[i - 1].REG_TIME - after[from].REG_TIME <= minRun_; ++i)
        if (!moves(i))
            return true;
    return false;
}

// A short run of fixes off the held place that jumps back to it, standing,
// within the first two minutes, in one step: a receiver's cold start. Fixes
// that drive back along a way, a steady step before or after the one back,
// are a drive, whatever they read.
bool TFixLossBridge::ColdStart(const TFixes &after, const TTrackPosition &held) {
    const TDateTime first = after.front().REG_TIME;
    for (std::size_t i = 1; i < after.size() && after[i].REG_TIME - first <= TFixWindow::GlitchSpan; ++i)
        if (Stands(after[i]) && Metres(held, PositionOf(after[i])) <= Reach)
            return TFixWindow::Jumps(after[i - 1], after[i]) && !SteadyKmh(after, i, i - 1) &&
                   !SteadyKmh(after, i, i + 1);
    return false;
}
