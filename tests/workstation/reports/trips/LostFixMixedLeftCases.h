#pragma once

// The lost-fix cases where the fix is lost while driving and comes back
// standing where the vehicle arrived, its receiver jumping on the spot
// just after: the stop is there, not on the road where the fix was lost.

#include "tests/workstation/reports/trips/LostFixCases.h"

namespace lostfix {

// 20 min at 60 km/h to A (arriving at Evening + 1800), half an hour at A,
// then 10 min at 60 km/h and 10 min standing. Ten minutes after the
// arrival the receiver jumps 40 m off the spot for two points reading 3
// and 5 km/h, then settles back.
constexpr double AtAJumping = Evening + 1800;
constexpr double JumpsAtA = AtAJumping + 610;

inline TTrack JumpingAtA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 60).Stand(1800).Move(600, 60).Stand(600);
    for (const float kmh : {3.0f, 5.0f})
        track = Changed(track, JumpsAtA + (kmh > 3 ? Step : 0), [kmh](TTrackPoint &p) {
            p.O_Y += float(40 * MetreLat);
            p.O_VEL = kmh;
        });
    return track;
}

// Lost a kilometre before A at 60 km/h, back standing at A the point before
// the jump: the vehicle drives on into the fix back and stands there.
inline std::vector<Case> MixedLeft() {
    Case jump{"lost 1 km before A at 60 km/h, back standing at A 10 min on, the receiver then jumping "
              "40 m for two points reading 3 and 5 km/h",
              JumpingAtA,
              {{AtAJumping - 60, JumpsAtA - 15}},
              false};
    jump.slack = Slack;
    return {jump};
}

} // namespace lostfix
