#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <atomic>
#include <cstddef>
#include <span>

// While set, every change of a tank level passes through a TDualSmoother
// before it is compared with the fill and drain thresholds (the path
// analysis; the fuel report always smooths). The main window sets it at
// start-up.
extern std::atomic<bool> FuelDeltaSmoothing;

// Straightens a tank level between two points of type 2 when it rose between
// them. Positions are indexes into one path's points, fed in time order.
class TFuelRamp {
public:
    TFuelRamp(std::span<TTrackPoint> points, std::size_t start, int tank)
        : Points(points), LastMark(start), Tank(tank) {}

    // Returns the tank level of the point; may rewrite the levels of the points
    // between the last mark and it.
    float Next(std::size_t index);

private:
    std::span<TTrackPoint> Points;
    std::size_t LastMark;
    int Tank;
};

// A run shorter than this (km) gives no consumption per 100 km.
constexpr double ShortestRateRunKm = 5;

// Where a fill really began: the lowest level within 6 min 30 s before start,
// not going back beyond `limit` (the end of the previous fuel event), ties to
// the earlier point. Returns start at once when more than maxCount points lie
// before it.
std::size_t FindFuelLowBefore(std::span<const TTrackPoint> points, std::size_t start, int maxCount, int tank,
                              TDateTime limit);

// Where a drain really began: the highest level within 8 min before start while
// the level keeps rising going back (a fall of more than a tenth of threshold
// ends the search), not beyond `limit`; ties keep the later point.
std::size_t FindFuelHighBefore(std::span<const TTrackPoint> points, std::size_t start, int tank, float threshold,
                               TDateTime limit);

// Where an object stood still: the third of the first three consecutive valid
// points slower than 1 km/h in the run (its last point excluded); else the last
// point. Returns the length of the standing series found (3 when found).
int TakeStandingPosition(std::span<const TTrackPoint> run, float &lon, float &lat);

// The object's option to smooth the fuel level of its paths.
inline bool ObjectOptionBit9(const TSMovePoint &object) {
    return (object.Options & ooLevelSmoothing) != 0;
}
