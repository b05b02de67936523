#pragma once

// The lost-fix cases of a tracker that reports a point a minute while it
// moves and one in two minutes while it stands, where the held fix is the
// only one of its stand: a stop seen by one fix between two losses.

#include "tests/workstation/reports/trips/LostFixLongRowsCases.h"

namespace lostfix {

// 12 km at 70 km/h to P, half an hour there; 10 km at 60 km/h to H, seven
// minutes there; 8 km at 60 km/h and two minutes at 12 km/h into Q, half
// an hour there.
constexpr double AtP = Evening + 1200;
constexpr double LeftP = AtP + 1800;
constexpr double AtH = LeftP + 600;
constexpr double LeftH = AtH + 420;
constexpr double AtQ = LeftH + 600;

inline TTrack StopAtHBetweenLosses() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 70).Stand(1800).Move(600, 60).Stand(420);
    track.Move(480, 60).Move(120, 12).Stand(1800);
    return AtLongRates(track, {Evening + 600, AtP, LeftP, AtH, LeftH, AtQ, AtQ + 1800});
}

inline std::vector<Case> LongLeft() {
    // Lost at P a quarter of an hour before it leaves, back at H on its
    // third standing row, lost again on the next until the first of two
    // rows at 12 km/h into Q: the first loss's drive arrives on the row
    // before that fix, and the stop at H stands until a split takes it
    // from there.
    Case lone{"lost at P, back standing at H on one fix and lost again until the first of two rows into Q "
              "at 12 km/h, points every minute moving and every 2 min standing",
              StopAtHBetweenLosses,
              {{LeftP - 900, AtH + 285}, {AtH + 295, LeftH + 525}},
              true};
    lone.slack = 2 * Slack;
    return {lone};
}

} // namespace lostfix
