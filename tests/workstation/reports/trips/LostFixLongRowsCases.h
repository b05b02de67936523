#pragma once

// The lost-fix cases of a tracker that reports a point a minute while it
// moves and one in two minutes while it stands, where a stop is few rows
// long: a stop whose fixes back read a receiver's low speeds on the spot.

#include "tests/workstation/reports/trips/LostFixCases.h"
#include "tests/workstation/reports/trips/LostFixMovingCases.h"

namespace lostfix {

// The track's points between each two of `phases` (seconds: a drive's
// start, its stop, the next start...) a minute apart while it moves and two
// minutes apart while it stands, each phase's first 50 s in.
inline TTrack AtLongRates(TTrack track, const std::vector<double> &phases) {
    for (std::size_t i = 0; i + 1 < phases.size(); ++i)
        track = Every(track, phases[i], phases[i + 1], phases[i] + 50, i % 2 ? 120 : 60);
    return track;
}

// 10 minutes at 33 km/h to A, 40 minutes there, its fixes 27 and 29
// minutes after the arrival 4 and 2 m off the spot, reading a receiver's 5
// and 3.2 km/h, then 10 minutes at 40 km/h and a stop.
constexpr double AtA13 = Evening + 1200;
constexpr double LeftA13 = AtA13 + 2400;

inline TTrack LowReadingsAtA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 33).Stand(2400).Move(600, 40).Stand(600);
    track = AtLongRates(track, {Evening + 600, AtA13, LeftA13, LeftA13 + 600, LeftA13 + 1200});
    track = Changed(track, AtA13 + 1610, [](TTrackPoint &p) {
        p.O_VEL = 5;
        p.O_X += float(4 * MetreLon);
    });
    return Changed(track, AtA13 + 1730, [](TTrackPoint &p) {
        p.O_VEL = 3.2f;
        p.O_X += float(2 * MetreLon);
    });
}

inline std::vector<Case> LongRows() {
    // Lost at 33 km/h 190 s before A, back there reading 5 and then 3.2 km/h
    // on the spot: the vehicle had arrived, and the stop stands at A, not on
    // the road.
    Case low{"lost at 33 km/h before A, back at A reading 5 and 3.2 km/h on the spot, points every minute "
             "moving and every 2 min standing",
             LowReadingsAtA,
             {{AtA13 - 140, AtA13 + 1600}},
             false};
    low.slack = Slack;
    return {low};
}

} // namespace lostfix
