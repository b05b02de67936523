#pragma once

// The lost-fix cases of a tracker without speed whose fix is lost while
// driving and comes back only as the vehicle hops out of the stop it
// arrived at: its positions, read over a minute or more, reach the stand
// after the hop, so they read slower on each fix of it.

#include "tests/workstation/reports/trips/LostFixBackLeavingCases.h"
#include "tests/workstation/reports/trips/LostFixSpeedlessLeftCases.h"

namespace lostfix {

// 8.3 km at 50 km/h to A, half an hour at A, then a hop of 253 m (1, 30,
// 45 and 15 km/h, 40 s: its first point a creep of 3 m) and half an hour
// there.
inline TTrack HopOutOfA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 50).Stand(1800).Speeds({1, 30, 45, 15}).Stand(1800);
    return track;
}

// Lost 2 km before A at 50 km/h, back on the hop's first point: the stop
// stands at A, where the fix back saw the vehicle, not on the road.
inline std::vector<Case> SpeedlessHop() {
    return {WithoutSpeed({"a tracker without speed lost 2 km before A at 50 km/h, back as it leaves for a "
                          "40-s hop",
                          HopOutOfA,
                          {{ArrivesA - 145, LeavesAtA - 5}},
                          false},
                         Slack)};
}

} // namespace lostfix
