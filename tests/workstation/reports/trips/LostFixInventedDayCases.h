#pragma once

// The lost-fix cases where the fix back shows an arrival though it reads a
// low speed: the stop the loss's time proves comes where it saw the
// vehicle, not at the held fix on the road.

#include "tests/workstation/reports/trips/LostFixCases.h"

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
    return {lone};
}

} // namespace lostfix
