#pragma once

// The lost-fix cases where the fixes back show an arrival a split reads no
// movement in, though one of them reads a speed: the stop the loss's time
// proves comes where they saw the vehicle, not at the held fix on the road.

#include "tests/workstation/reports/trips/LostFixLongRowsCases.h"

namespace lostfix {

// 10 minutes at 60 km/h to A, 40 minutes there, 10 minutes at 70 km/h and
// a stop; a point every 10 s.
constexpr double AtA15 = Evening + 1200;
constexpr double LeftA15 = AtA15 + 2400;

inline TTrack LoneReadingAtA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 60).Stand(2400).Move(600, 70).Stand(600);
    return Changed(track, AtA15 + 1490, [](TTrackPoint &p) {
        p.O_VEL = 3.7f;
        p.O_X += float(3 * MetreLon);
    });
}

// 10 minutes at 40 km/h to B, 40 minutes there, its fixes 20 minutes after
// the arrival thrown 40 and 30 m off the spot reading 13.6 and 7.8 km/h,
// then 10 minutes at 40 km/h and a stop; a point every 10 s.
constexpr double AtB15 = Evening + 1200;

inline TTrack JumpOnTheSpotAtB() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 40).Stand(2400).Move(600, 40).Stand(600);
    const auto thrown = [](float kmh, double metres) {
        return [=](TTrackPoint &p) {
            p.O_VEL = kmh;
            p.O_Y += float(metres * MetreLat);
        };
    };
    return Changed(Changed(track, AtB15 + 1200, thrown(13.6f, 40)), AtB15 + 1210, thrown(7.8f, 30));
}

inline std::vector<Case> InventedDay() {
    // Lost at 60 km/h before A, back at A on one fix reading a receiver's
    // 3.7 km/h, lost again on the next until the drive on: no fix next to it
    // carries a movement on, and the vehicle had arrived.
    Case lone{"lost at 60 km/h before A, back at A on one fix reading 3.7 km/h and lost again until the drive "
              "on",
              LoneReadingAtA,
              {{AtA15 - 155, AtA15 + 1485}, {AtA15 + 1495, LeftA15 + 45}},
              false};
    lone.slack = Slack;
    // Lost at 40 km/h a minute before B, back at B on a receiver's jump that
    // reads 13.6 and then 7.8 km/h and stands on the spot again: no
    // movement to a split, and the vehicle had arrived.
    Case jump{"lost at 40 km/h before B, back at B on a jump reading 13.6 and 7.8 km/h that stands again",
              JumpOnTheSpotAtB,
              {{AtB15 - 65, AtB15 + 1195}},
              false};
    jump.slack = Slack;
    return {lone, jump};
}

} // namespace lostfix
