#pragma once

// The lost-fix cases where a placement standing at the held fix would
// invent a trip: a drive begun from a stop whose fixes come seldom, lost
// before the drive has lasted two minutes.

#include "tests/workstation/reports/trips/LostFixCases.h"

namespace lostfix {

// 6 km at 60 km/h to A (10:10-10:20), half an hour at A with a point every
// 100 s, 12 km at 60 km/h to B (10:50-11:10), half an hour at B.
constexpr double LeftA = Evening + 600 + 600 + 1800;
constexpr double AtBFromA = LeftA + 1200;

inline TTrack ToBFromASeldomStanding() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 60).Stand(1800).Move(1200, 60).Stand(1800);
    return Thinned(track, Evening + 1200, LeftA, 10);
}

// A tracker without speed whose fix is lost 40 s after it leaves A, back
// standing at B ten minutes after it arrived: the fix a minute before the
// held one is the last at A, 130 s before it, and the held fix drives.
inline std::vector<Case> InventedTrips() {
    Case seldom{"a tracker without speed lost 40 s after leaving a stop with a point every 100 s, back standing "
                "at B",
                ToBFromASeldomStanding, {{LeftA + 40, AtBFromA + 600}}, true};
    seldom.speedless = true;
    seldom.slack = Slack;
    return {seldom};
}

} // namespace lostfix
