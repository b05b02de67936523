#pragma once

// The lost-fix cases where the held fix is the only one of its stand that
// comes before the loss: a stop seen by one fix between two losses, at a
// point a minute moving and one in two minutes standing; and a tracker
// without speed whose held fix is the first of a drive out of a stand of
// sparse points, too slow by its positions to read a driving speed.

#include "tests/workstation/reports/trips/LostFixLongRowsCases.h"
#include "tests/workstation/reports/trips/LostFixSpeedlessLeftCases.h"

namespace lostfix {

// 12 km at 70 km/h to P, half an hour there; 10 km at 60 km/h to H, five
// minutes there; 4 km at 60 km/h and a minute at 12 km/h into Q, half an
// hour there.
constexpr double AtP = Evening + 1200;
constexpr double LeftP = AtP + 1800;
constexpr double AtH = LeftP + 600;
constexpr double LeftH = AtH + 300;
constexpr double AtQ = LeftH + 300;

inline TTrack StopAtHBetweenLosses() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 70).Stand(1800).Move(600, 60).Stand(300);
    track.Move(240, 60).Move(60, 12).Stand(1800);
    return AtLongRates(track, {Evening + 600, AtP, LeftP, AtH, LeftH, AtQ, AtQ + 1800});
}

inline std::vector<Case> LongLeft() {
    // Lost at P a quarter of an hour before it leaves, back at H on its
    // second standing row, lost again on the next until the last row into
    // Q: the first loss's drive arrives on the row before that fix, and
    // the stop at H stands until a split takes it from there.
    Case lone{"lost at P, back standing at H on one fix and lost again until the last row into Q at "
              "12 km/h, points every minute moving and every 2 min standing",
              StopAtHBetweenLosses,
              {{LeftP - 900, AtH + 170}, {AtH + 171, LeftH + 290}},
              true};
    lone.slack = 2 * Slack;
    // The first fix of the drive from A, 333 m and 170 s from the last at A,
    // reads 7 km/h by its positions: the drive under way goes on, and A's
    // parking stays where A's fixes saw it.
    Case slow{"a tracker without speed lost after the first fix of a drive, 170 s and 333 m after the "
              "last at the stop, back standing at B",
              [] { return ToBFromAFirstFixAfter(20); },
              {{LeftA + 30, AtBFromA + 600}},
              true};
    return {lone, WithoutSpeed(slow, 600 + Step)};
}

} // namespace lostfix
