#pragma once

// The lost-fix cases of a stop that a split takes late: a receiver that
// jumps on the spot keeps a split from taking a stop until the least stay
// after its last jump.

#include "tests/workstation/reports/trips/LostFixCases.h"

namespace lostfix {

// A drive at 30 km/h, ten minutes at O, 10 km at 60 km/h into A, ten
// minutes at A, 10 km at 60 km/h to B.
constexpr double JumpyA = Evening + 2400;

inline TTrack AJumpyStop() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 30).Stand(600).Move(600, 60).Stand(600).Move(600, 60).Stand(1200);
    // From 110 s on, the receiver jumps 40 m off the spot for a point every
    // 80 s: a split of fixes too takes the stop only the least stay after
    // the last jump.
    const auto off = [](TTrackPoint &p) { p.O_Y += float(40 * MetreLat); };
    for (const double jump : {110, 190, 270, 350})
        track = Changed(track, JumpyA + jump, off);
    return track;
}

// The fix lost at O and back a minute after the arrival at A, where the
// receiver jumps on the spot, then lost right after the last jump and back
// 6 km on to B: the stop at A stands the least stay past the last jump, and
// stays apart from the trip into A.
inline std::vector<Case> DroppedTrips() {
    Case jumpy{"a stop whose receiver jumps on the spot, reached over a loss, lost again after a jump, back 6 km on",
               AJumpyStop,
               {{Evening + 1500, JumpyA + 60}, {JumpyA + 370, JumpyA + 600 + 360}},
               true};
    jumpy.slack = Slack;
    return {jumpy};
}

} // namespace lostfix
