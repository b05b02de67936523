#pragma once

// The lost-fix cases of a stop that the drive after it could cut short: a
// receiver that jumps on the spot keeps a split from taking a stop until
// the least stay after its last jump; an engine that starts late in the
// loss leaves the drive less time than the readings around it need.

#include "tests/workstation/reports/trips/LostFixCases.h"

namespace lostfix {

// A drive at 30 km/h, ten minutes at O, 10 km at 60 km/h into A, ten
// minutes at A, 10 km at 60 km/h to B.
constexpr double JumpyA = Evening + 2400;

inline TTrack AJumpyStop() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 30).Stand(600).Move(600, 60).Stand(600).Move(600, 60).Stand(1200);
    // From 110 s on, the receiver jumps 40 m off the spot for a point every
    // 80 s: a split of fixes too takes the stop only the least stay after
    // the last jump.
    const auto off = [](TTrackPoint &p) { p.O_Y += float(40 * MetreLat); };
    for (const double jump : {110, 190, 270, 350})
        track = Changed(track, JumpyA + jump, off);
    return track;
}

// Into A at 40 km/h, an hour there with the engine off from two minutes
// after arriving until a minute before leaving, then 10 km at 60 km/h and
// on at 30.
constexpr double EngineOn = StopArrival + 3540;

inline TTrack AStopStartedLate() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 40).Stand(3600).Move(600, 60).Move(600, 30).Stand(600);
    for (TTrackPoint &p : track.Points)
        if (const double s = Seconds(p.REG_TIME); s >= StopArrival + 120 && s < EngineOn)
            p.O_POW = 4; // the battery's few volts
    return track;
}

// The fix lost at O and back a minute after the arrival at A, where the
// receiver jumps on the spot, then lost right after the last jump and back
// 6 km on to B: the stop at A stands the least stay past the last jump, and
// stays apart from the trip into A.
inline std::vector<Case> DroppedTrips() {
    Case jumpy{"a stop whose receiver jumps on the spot, reached over a loss, lost again after a jump, back 6 km on",
               AJumpyStop,
               {{Evening + 1500, JumpyA + 60}, {JumpyA + 370, JumpyA + 600 + 360}},
               true};
    jumpy.slack = Slack;
    // The fix lost a minute after arriving at A, back 500 m into the road at
    // 30 km/h: the drive from where the engine started outruns the readings
    // around the loss, and the stop at A still stands until then.
    Case late{"an hour's stop with the engine off, lost on arrival, back past where the drive outran the readings",
              AStopStartedLate,
              {{StopArrival + 60, StopArrival + 3600 + 660}},
              true};
    late.options = ooCheckVoltage;
    late.slack = Slack;
    return {jumpy, late};
}

} // namespace lostfix
