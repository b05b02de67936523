#pragma once

// The lost-fix cases where the fix is lost while driving and comes back
// only as the vehicle leaves the stop it arrived at: the first fix back
// reads a low speed that its next fix raises, so the stop the way proves
// was there, not on the road where the fix was lost.

#include "tests/workstation/reports/trips/LostFixCases.h"

namespace lostfix {

// 8.3 km at 50 km/h to A (arriving at Evening + 1200), half an hour at A,
// its last point there reading 15 km/h as the vehicle pulls away, then a
// hop of 333 m (30, 45, 30 and 15 km/h, 40 s) into a yard, and half an hour
// there.
constexpr double ArrivesA = Evening + 1200;
constexpr double LeavesAtA = ArrivesA + 1800;

inline TTrack HopFromA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 50).Stand(1800).Speeds({30, 45, 30, 15}).Stand(1800);
    return Changed(track, LeavesAtA - 10, [](TTrackPoint &p) { p.O_VEL = 15; });
}

// The same, the point at A every 130 s from 110 s after the arrival, its
// last reading a drift's 3 km/h, 130 s before the vehicle pulls away (5,
// 15, 30 and 45 km/h) for 10 min at 50 km/h: the step from that point to
// the first of the leave is slower than a moving reading.
inline TTrack DriftAtAThenOn() {
    TTrack track;
    track.StartAt(Evening)
        .Stand(600)
        .Move(600, 50)
        .Stand(1800)
        .Speeds({5, 15, 30, 45})
        .Move(600, 50)
        .Stand(600);
    track = Thinned(track, ArrivesA + 110, LeavesAtA, 13);
    return Changed(track, LeavesAtA - 130, [](TTrackPoint &p) { p.O_VEL = 3; });
}

// Lost 2 km before A at 50 km/h, back as the vehicle leaves A: the stop
// stands at A, where the fix back saw the vehicle, not on the road.
inline std::vector<Case> BackLeaving() {
    Case hop{"lost 2 km before A at 50 km/h, back at A reading 15 km/h as it leaves for a 40-s hop",
             HopFromA,
             {{ArrivesA - 145, LeavesAtA - 15}},
             false};
    Case drift{"lost 2 km before A at 50 km/h, back at A reading 3 km/h 130 s before it leaves",
               DriftAtAThenOn,
               {{ArrivesA - 145, LeavesAtA - 135}},
               false};
    for (Case *c : {&hop, &drift})
        c->slack = Slack;
    return {hop, drift};
}

} // namespace lostfix
