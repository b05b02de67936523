#pragma once

// The lost-fix cases of a stop the held fix saw whose drive on over the loss
// outruns every reading around it: those readings tell nothing of the drive,
// and the stop stands until a split takes it.

#include "tests/workstation/reports/trips/LostFixCases.h"
#include "tests/workstation/reports/trips/LostFixMovingCases.h"

namespace lostfix {

// 10 minutes at 30 km/h to P, 20 minutes there, 4 minutes at 42 km/h to A,
// 5 minutes there, 10 minutes at 70 km/h to B and a stop there; a point a
// minute moving and every two minutes standing.
constexpr double AtPDay = Evening + 1200;
constexpr double LeftPDay = AtPDay + 1200;
constexpr double AtADay = LeftPDay + 240;
constexpr double LeftADay = AtADay + 300;
constexpr double AtBDay = LeftADay + 600;

inline TTrack FiveMinutesAtAThenFaster() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 30).Stand(1200).Move(240, 42).Stand(300).Move(600, 70).Stand(1200);
    track = Every(track, Evening + 600, AtPDay, Evening + 650, 60);
    track = Every(track, AtPDay, LeftPDay, AtPDay + 50, 120);
    track = Every(track, LeftPDay, AtADay, LeftPDay + 50, 60);
    track = Every(track, AtADay, LeftADay, AtADay + 60, 120);
    track = Every(track, LeftADay, AtBDay, LeftADay + 50, 60);
    return Every(track, AtBDay, AtBDay + 1200, AtBDay + 50, 120);
}

// The fix lost at P before the vehicle leaves, back at A for its first
// standing row, then lost until B: at 30 km/h, the fastest read
// around the second loss, the drive to B does not fit it.
inline std::vector<Case> DroppedDay() {
    Case c{"a 5-min stop seen by one standing fix between two losses, the drive after it faster than every "
           "reading around",
           FiveMinutesAtAThenFaster,
           {{LeftPDay - 100, AtADay + 120}, {AtADay + 190, AtBDay + 60}},
           true};
    // The drive to A over the first loss goes at 30 km/h, nothing around it
    // driving faster: 96 s longer than at 42, and it arrives on the row a
    // minute after the arrival.
    c.slack = Slack + 96 + 60;
    return {c};
}

} // namespace lostfix
