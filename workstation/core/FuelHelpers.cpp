/*
 * Works on the fuel levels and positions of a track's points: it redraws rises between marked
 * points as straight ramps, looks back from an event's opening for its start, and picks a standing
 * position from a run. The ramp rewrites levels in place, so later readers of the same points see
 * the new values.
 */
#include "workstation/core/FuelHelpers.h"

std::atomic<bool> FuelDeltaSmoothing{false};

namespace {
constexpr TDateTime FillSearchWindow = 0.00451388888888889;  // 6 min 30 s
constexpr TDateTime DrainSearchWindow = 0.00555555555555556; // 8 min
} // namespace

float TFuelRamp::Next(std::size_t index) {
    TTrackPoint &p = Points[index];
    if (p.O_PTYPE == 2) {
        const TTrackPoint &mark = Points[LastMark];
        const TDateTime dt = p.REG_TIME - mark.REG_TIME;
        const double slope = dt > 0 ? (double(p.Level(Tank)) - mark.Level(Tank)) / dt : 0.0;
        if (slope > 0) {
            // From 40 at the mark to 60 ten minutes later, a point four minutes before the end
            // gets 60 - 4 * 2 = 52. Without a rise the levels between stay as read.
            for (std::size_t i = LastMark + 1; i < index; ++i)
                Points[i].Level(Tank) = float(p.Level(Tank) - (p.REG_TIME - Points[i].REG_TIME) * slope);
        }
        LastMark = index;
    }
    return p.Level(Tank);
}

std::size_t FindFuelLowBefore(std::span<const TTrackPoint> points, std::size_t start, int maxCount, int tank,
                              TDateTime limit) {
    const std::size_t before = start;
    if (maxCount < 0 || before > std::size_t(maxCount))
        return start;
    const TDateTime startTime = points[start].REG_TIME;
    std::size_t best = start;
    std::size_t cur = start;
    for (std::size_t visited = 0; visited < before; ++visited, --cur) {
        // Equal levels count as lower, so the start moves back to the earliest point of a flat
        // low. The point that crosses a time bound is still compared before the search stops.
        const bool lower = points[best].Level(tank) - points[cur].Level(tank) >= 0;
        const bool lastVisit = points[cur].REG_TIME <= limit || startTime - points[cur].REG_TIME > FillSearchWindow;
        if (lower)
            best = cur;
        if (lastVisit)
            break;
    }
    return best;
}

std::size_t FindFuelHighBefore(std::span<const TTrackPoint> points, std::size_t start, int tank, float threshold,
                               TDateTime limit) {
    const float step = -0.1f * threshold;
    const TDateTime startTime = points[start].REG_TIME;
    // Starting below zero makes the first difference positive for any level from zero up, so the
    // opening point itself does not end the search.
    float prev = -3.0f;
    std::size_t best = start;
    for (std::size_t cur = start + 1; cur-- > 0;) {
        const float level = points[cur].Level(tank);
        const bool higher = level > points[best].Level(tank);
        if (points[cur].REG_TIME <= limit || startTime - points[cur].REG_TIME > DrainSearchWindow) {
            if (higher)
                best = cur;
            break;
        }
        const float diff = level - prev;
        prev = level;
        // With a threshold of 50 the step is -5: going back from 80 to 74 ends the search before
        // the 74 is considered.
        if (diff < step)
            break;
        if (higher)
            best = cur;
    }
    return best;
}

int TakeStandingPosition(std::span<const TTrackPoint> run, float &lon, float &lat) {
    if (run.empty())
        return 0;
    int count = 0;
    std::size_t cur = 0;
    // Stops at the third fix in a row slower than 1 km/h. Without one, the position is that of the
    // run's last point and the returned count stays below 3.
    for (; cur + 1 < run.size(); ++cur) {
        if ((run[cur].Flags & tpNavValid) && run[cur].O_VEL < 1.0f) {
            if (++count == 3)
                break;
        } else {
            count = 0;
        }
    }
    lon = run[cur].O_X;
    lat = run[cur].O_Y;
    return count;
}
