#pragma once

// The lost-fix cases of a drive that must go faster than every reading
// around its loss: the loss's time, or the engine's, is too short for the
// way at those speeds, so the trip shows at least what it averages.

#include "tests/workstation/reports/trips/LostFixMovingCases.h"

namespace lostfix {

// 10 min at 27 km/h into A (20:10-20:20), half an hour there, 24 km at 72
// km/h to B (20:50-21:10), half an hour there; a point a minute moving, one
// in two minutes standing.
constexpr double AtA10 = Evening + 1200;
constexpr double LeftA10 = AtA10 + 1800;
constexpr double AtB10 = LeftA10 + 1200;

inline TTrack SlowIntoAFastToB() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 27).Stand(1800).Move(1200, 72).Stand(1800);
    track = Every(track, Evening + 600, AtA10, Evening + 650 - Tenth, 60);
    track = Every(track, AtA10, LeftA10, AtA10 + 50 - Tenth, 120);
    track = Every(track, LeftA10, AtB10, LeftA10 + 50 - Tenth, 60);
    return Every(track, AtB10, AtB10 + 1800, AtB10 + 50 - Tenth, 120);
}

// 20 min at 27 km/h into the depot (20:10-20:30) and the night there, the
// engine off from 20:35 until five minutes before the vehicle leaves, a
// point every three minutes meanwhile; then 11 km at 66 km/h and two
// minutes at 10 km/h into C, and 20 min there. A point a minute moving, one
// in two minutes standing with the engine on.
constexpr double AtDepot11 = Evening + 1800;
constexpr double Left11 = AtDepot11 + Night;
constexpr double AtC11 = Left11 + 720;

inline TTrack NightThenFastToC() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 27).Stand(Night).Move(600, 66).Move(120, 10).Stand(1200);
    for (TTrackPoint &p : track.Points)
        if (const double s = Seconds(p.REG_TIME); s >= AtDepot11 + 300 && s < Left11 - 300)
            p.O_POW = 4; // the battery's few volts
    track = Every(track, Evening + 600, AtDepot11, Evening + 650 - Tenth, 60);
    track = Every(track, AtDepot11, AtDepot11 + 300, AtDepot11 + 50 - Tenth, 120);
    track = Every(track, AtDepot11 + 300, Left11 - 300, AtDepot11 + 350 - Tenth, 180);
    track = Every(track, Left11 - 300, Left11, Left11 - 250 - Tenth, 120);
    track = Every(track, Left11, AtC11, Left11 + 50 - Tenth, 60);
    return Every(track, AtC11, AtC11 + 1200, AtC11 + 50 - Tenth, 120);
}

// The fix lost standing at A, back standing at B a minute after the
// arrival; lost two minutes before the depot, back crawling into C after
// the morning's drive, which the engine leaves 16 minutes for. Neither way
// fits the time at the 27 km/h read around it.
inline std::vector<Case> FasterLeft() {
    Case toB{
        "lost standing at A after 27 km/h, back standing at B after 24 km at 72 km/h, points every 2 min "
        "standing and every minute moving",
        SlowIntoAFastToB,
        {{AtA10 + 600, AtB10 + 50 - Tenth}},
        true};
    // Nothing tells when it left A: the drive may leave as the fix is lost.
    toB.slack = LeftA10 - AtA10 - 600 + Slack;
    Case toC{
        "lost 2 min before the depot at 27 km/h, the engine off all night, back crawling into C 11 km on "
        "after 66 km/h, points every 2 min standing and every minute moving",
        NightThenFastToC,
        {{AtDepot11 - 120, Left11 + 600}},
        false};
    toC.options = ooCheckVoltage;
    // The drive may leave as the engine starts, five minutes before it did.
    toC.slack = 300 + Slack;
    return {toB, toC};
}

} // namespace lostfix
