#pragma once

// The lost-fix cases of a stop at rows two minutes apart that only the fixes
// between two losses saw: a drive that ends at the first of them would make
// a split read it moving, and its stop one row too short.

#include "tests/workstation/reports/trips/LostFixCases.h"
#include "tests/workstation/reports/trips/LostFixMovingCases.h"

namespace lostfix {

// At 47 km/h with a point a minute and a point every two minutes standing:
// 10 minutes to O, 10 minutes there, 20 minutes to A, five minutes there,
// 20 minutes on to B and a stop there.
constexpr double AtO6 = Evening + 1200;
constexpr double LeftO6 = AtO6 + 600;
constexpr double AtA6 = LeftO6 + 1200;
constexpr double LeftA6 = AtA6 + 300;
constexpr double AtB6 = LeftA6 + 1200;

inline TTrack FiveMinutesAtA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 47).Stand(600).Move(1200, 47).Stand(300).Move(1200, 47).Stand(
        1200);
    track = Every(track, Evening + 600, AtO6, Evening + 650, 60);
    track = Every(track, AtO6, LeftO6, AtO6 + 50, 120);
    track = Every(track, LeftO6, AtA6, LeftO6 + 50, 60);
    track = Every(track, AtA6, LeftA6, AtA6 + 50, 120);
    track = Every(track, LeftA6, AtB6, LeftA6 + 50, 60);
    return Every(track, AtB6, AtB6 + 1200, AtB6 + 50, 120);
}

// The fix lost at O and back at A on its second standing row, one more fix
// two minutes later, then lost until B: the stop those two fixes saw stays a
// stop, though the drive to B leaves right after them.
inline std::vector<Case> DroppedLong() {
    Case c{
        "a 5-min stop seen by two standing fixes between two losses from O, points every 2 min standing and "
        "every minute moving",
        FiveMinutesAtA,
        {{AtO6 + 300, AtA6 + 100}, {AtA6 + 291, AtB6 + 40}},
        true};
    c.slack = Slack;
    return {c};
}

} // namespace lostfix
