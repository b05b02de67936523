#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/FixWindow.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/core/MotionRule.h"
#include "workstation/core/TrackRecords.h"

#include <cstddef>
#include <optional>
#include <vector>

// A place of a track point: degrees and metres.
struct TTrackPosition {
    double Lon = 0;
    double Lat = 0;
    double Height = 0;
};

// What the fixes on one side of a loss of fix read, as the placement over
// the loss takes them (TFixLossBridge): speeds, the movement under way,
// lone readings, steady steps.
namespace lossfixes {

// A side's fixes, nearest first.
using TFixes = std::vector<TTrackPoint>;

// km/h over metres per day.
constexpr double KmhDay = 24000.0;

inline double Metres(const TTrackPosition &a, const TTrackPosition &b) {
    return GeoDistance(false, a.Lon, a.Lat, b.Lon, b.Lat);
}

inline TTrackPosition PositionOf(const TTrackPoint &p) {
    return {p.O_X, p.O_Y, p.O_H};
}

inline bool Stands(const TTrackPoint &fix) {
    return !TFixWindow::Moves(fix);
}

// A side of a tracker that reports positions only reads their speed.
void ReadPositions(TFixes &side);
// The speed driven on a side: the reading below which `share` of its
// driving fixes lie; 0 where none drives.
double DrivenSpeed(const TFixes &fixes, double share = 0.75);
// The fixes of the movement a side's nearest fix belongs to: those before
// the first stand a split takes for a stop (fixes that stand, or a gap
// between two, longer than minStay).
TFixes OwnMovement(const TFixes &side, TDateTime minStay);
// The highest driving reading.
double Highest(const TFixes &fixes);
// The time of the nearest fix that moves.
std::optional<TDateTime> NearestMoving(const TFixes &fixes);
// The time of the first fix of the span next to the nearest that the window
// keeps whole, where none of them moves: the latest a stand at the nearest
// may have begun as the window shows it; none where one moves.
std::optional<TDateTime> StandShownFrom(const TFixes &fixes);
// The time of the nearest fix whose step from the fix before it a split
// reads moving, within the span next to the nearest fix that the window
// keeps whole.
std::optional<TDateTime> LastStepMoving(const TFixes &fixes, const TMotionRule &rule);
// Whether fixes[i] moves as a split reads it.
bool SplitMoves(const TFixes &fixes, std::size_t i, const TMotionRule &rule, TDateTime minStay);
// The index of the first fix of the movement under way at the nearest fix.
std::optional<std::size_t> MovementUnderWay(const TFixes &fixes, const TMotionRule &rule, TDateTime minRun,
                                            TDateTime minStay, bool farEndBorrowed);
// Readings that no fix next to them confirms read 0.
void DropLoneReadings(TFixes &side);
// Readings beyond the span of the side's nearest drive read 0.
void ReadWithinSpan(TFixes &side);
// The speed of the step into fixes[k] from the fix before it (k > 0); 0
// where no time passed.
double StepKmh(const TFixes &fixes, std::size_t k);
// The speed of steady road-speed steps into after[i] and after[j]; else 0.
double SteadyKmh(const TFixes &after, std::size_t i, std::size_t j);

} // namespace lossfixes
