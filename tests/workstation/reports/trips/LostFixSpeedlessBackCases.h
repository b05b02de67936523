#pragma once

// The lost-fix cases of a tracker without speed whose stop shows only by
// its positions: a first drive fix under a driving speed by its step from
// the stop, and a stop whose first fix comes back after an earlier loss.

#include "tests/workstation/reports/trips/LostFixSpeedlessLeftCases.h"

namespace lostfix {

// The first fix of the drive 20 s after the leave: 392 m in 170 s from the
// last fix at A, 8.3 km/h by its step.
inline TTrack ToBFromAFirstFixSlow() {
    return ToBFromAFirstFixAfter(20);
}

// Twenty minutes at O, 3 km at 30 km/h to A (arriving at Evening + 1560),
// 15 minutes at A, 6.2 km at 56 km/h to B (Evening + 2460-2860), 11 minutes
// at B, 5 km at 30 km/h and 10 minutes standing: a point every 120 s
// standing, every 60 s moving; each drive's last half a minute before the
// next stand, and B's last minute every 10 s.
constexpr double ReachedA = Evening + 1560;
constexpr double ReachedB = Evening + 2860;

inline TTrack ToBAfterALateFix() {
    TTrack track;
    track.StartAt(Evening).Stand(1200).Move(360, 30).Stand(900).Move(400, 56);
    track.Stand(660).Move(600, 30).Stand(600);
    // Each span ends half a step early: a point at its end is the next one's.
    track = Thinned(track, Evening + 60, Evening + 1195, 12);
    track = Thinned(track, Evening + 1230, ReachedA - 5, 6);
    track = Thinned(track, ReachedA, ReachedA + 895, 12);
    track = Thinned(track, ReachedA + 930, ReachedB - 5, 6);
    track = Thinned(track, ReachedB, ReachedB + 615, 12);
    track = Thinned(track, ReachedB + 690, ReachedB + 1255, 6);
    return Thinned(track, ReachedB + 1260, ReachedB + 1855, 12);
}

// The first: lost after the first fix of the drive, which its step from the
// stop reads under a driving speed, back standing at B: 392 m in 170 s is a
// drive under way, not a stand on the road. The second: lost at O before
// the leave, back at A 4 minutes after the arrival; lost again after the
// next fix there, back at B as it arrives: the stop at A began no earlier
// than its first fix back, so it stands the least stay from there before
// the drive to B leaves. Between the two, the drives around read 30 km/h,
// so the drive to B must leave as soon as the stop allows.
inline std::vector<Case> SpeedlessBack() {
    // As ToBFromAFirstFixLate's: no fix saw when it arrived at B. And no fix
    // saw when it left O, arrived at A or left it: the drives go at the 30
    // km/h read around them, not at the 56 driven to B.
    return {
        WithoutSpeed(
            {"a tracker without speed lost after the first fix of a drive, 170 s and 392 m after the "
             "last at the stop, back standing at B",
             ToBFromAFirstFixSlow,
             {{LeftA + 30, AtBFromA + 600}},
             true},
            600 + Step),
        WithoutSpeed({"a tracker without speed whose stop at A shows first 4 minutes after an earlier loss, "
                      "lost again 2 minutes later until B",
                      ToBAfterALateFix,
                      {{Evening + 1100, ReachedA + 200}, {ReachedA + 390, ReachedB - 5}},
                      true},
                     900)};
}

} // namespace lostfix
