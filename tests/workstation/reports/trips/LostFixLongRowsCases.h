#pragma once

// The lost-fix cases of a tracker that reports a point a minute while it
// moves and one in two minutes while it stands, where a stop is few rows
// long: a stand that one fix between two losses saw, and a stop whose fixes
// back read a receiver's low speeds on the spot.

#include "tests/workstation/reports/trips/LostFixCases.h"
#include "tests/workstation/reports/trips/LostFixMovingCases.h"

namespace lostfix {

// The track's points between each two of `phases` (seconds: a drive's
// start, its stop, the next start...) a minute apart while it moves and two
// minutes apart while it stands, each phase's first 50 s in.
inline TTrack AtLongRates(TTrack track, const std::vector<double> &phases) {
    for (std::size_t i = 0; i + 1 < phases.size(); ++i)
        track = Every(track, phases[i], phases[i + 1], phases[i] + 50, i % 2 ? 120 : 60);
    return track;
}

// 6.7 km at 40 km/h to O, half an hour there, 6.7 km to A, 1040 s there,
// then 2 km, slowing at 13 and 8 km/h into B, and 20 minutes there.
constexpr double AtO12 = Evening + 1200;
constexpr double LeftO12 = AtO12 + 1800;
constexpr double AtA12 = LeftO12 + 600;
constexpr double LeftA12 = AtA12 + 1040;
constexpr double AtB12 = LeftA12 + 300;

inline TTrack StandBetweenLosses() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 40).Stand(1800).Move(600, 40).Stand(1040).Move(180, 40);
    track.Move(60, 13).Move(60, 8).Stand(1200);
    return AtLongRates(track, {Evening + 600, AtO12, LeftO12, AtA12, LeftA12, AtB12, AtB12 + 1200});
}

// 10 minutes at 33 km/h to A, 40 minutes there, its fixes 27 and 29
// minutes after the arrival 4 and 2 m off the spot, reading a receiver's 5
// and 3.2 km/h, then 10 minutes at 40 km/h and a stop.
constexpr double AtA13 = Evening + 1200;
constexpr double LeftA13 = AtA13 + 2400;

inline TTrack LowReadingsAtA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 33).Stand(2400).Move(600, 40).Stand(600);
    track = AtLongRates(track, {Evening + 600, AtA13, LeftA13, LeftA13 + 600, LeftA13 + 1200});
    track = Changed(track, AtA13 + 1610, [](TTrackPoint &p) {
        p.O_VEL = 5;
        p.O_X += float(4 * MetreLon);
    });
    return Changed(track, AtA13 + 1730, [](TTrackPoint &p) {
        p.O_VEL = 3.2f;
        p.O_X += float(2 * MetreLon);
    });
}

inline std::vector<Case> LongRows() {
    // Lost at O, back at A for one standing fix, lost again until the
    // vehicle slows into B: that fix saw a stand entered by a jump of 6.7
    // km across lost fixes, so no earlier than the lost row before it, and
    // the fixes before the jump, which stood at O, tell nothing of its
    // start: it stays a stop.
    Case between{"one standing fix at A between two losses from O to B, points every minute moving and every "
                 "2 min standing",
                 StandBetweenLosses,
                 {{AtO12 + 1500, AtA12 + 760}, {AtA12 + 771, AtB12 - 70}},
                 true};
    // Lost at 33 km/h 190 s before A, back there reading 5 and then 3.2 km/h
    // on the spot: the vehicle had arrived, and the stop stands at A, not on
    // the road.
    Case low{"lost at 33 km/h before A, back at A reading 5 and 3.2 km/h on the spot, points every minute "
             "moving and every 2 min standing",
             LowReadingsAtA,
             {{AtA13 - 140, AtA13 + 1600}},
             false};
    // The only reading after the second loss, 13 km/h as the vehicle slows
    // into B, tells a slower drive than it drove.
    between.slack = 2 * Slack;
    // Nothing tells when within the first loss it arrived at A: the drive
    // there arrives on the lost row before the fix, 650 s after the vehicle.
    between.unseen = 650;
    low.slack = Slack;
    return {between, low};
}

} // namespace lostfix
