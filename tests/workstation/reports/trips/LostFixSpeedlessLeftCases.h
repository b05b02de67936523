#pragma once

// The lost-fix cases of a tracker without speed that reports seldom, where
// the held fix is the first one of a drive, a few minutes after the last
// fix at the stop it left.

#include "tests/workstation/reports/trips/LostFixInventedCases.h"

namespace lostfix {

// 6 km at 60 km/h to A (10:10-10:20), half an hour at A with a point every
// 120 s, the last 150 s before it leaves; then 47 km/h to B (10:50-11:10),
// a point a minute, and half an hour at B, a point every 120 s. The first
// fix of the drive comes the given seconds after the leave.
inline TTrack ToBFromAFirstFixAfter(int seconds) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 60).Stand(1800).Move(1200, 47).Stand(1800);
    track = Thinned(track, Evening + 1290, LeftA - 150, 12);
    track = Thinned(track, LeftA - 150, LeftA + seconds, (150 + seconds) / int(Step));
    track = Thinned(track, LeftA + seconds, AtBFromA, 6);
    return Thinned(track, AtBFromA, AtBFromA + 1800, 12);
}

// 30 s after the leave: 3 min after the last fix at A and 520 m from it.
inline TTrack ToBFromAFirstFixLate() {
    return ToBFromAFirstFixAfter(30);
}

// A tracker without speed whose fix is lost after the first fix of the
// drive from A, back standing at B ten minutes after it arrived: 520 m in
// 3 min is a drive, not a receiver's drift, however long the step.
// The case for a tracker that reports positions only, its parkings and
// moving time within `slack` seconds.
inline Case WithoutSpeed(Case c, double slack) {
    c.speedless = true;
    c.slack = slack;
    return c;
}

// 26 km/h from A (10:10), eight minutes of it a crawl at 8 km/h in traffic,
// to B (10:33), 14 min at B, then 3.5 km at 70 km/h to C.
inline TTrack ToBThroughTrafficThenFast() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(520, 26).Move(480, 8).Move(380, 26);
    track.Stand(840).Move(180, 70).Stand(600);
    return track;
}

inline std::vector<Case> SpeedlessLeft() {
    return {// The one step of the drive that a fix saw reads 10 km/h, too slow to
            // arrive before the fix came back, and no fix saw when it arrived at B:
            // the drive may last until the fix back, 10 min after the arrival (and a
            // step for the row it leaves on).
            WithoutSpeed(
                {"a tracker without speed lost after the first fix of a drive, 3 min and 520 m after the "
                 "last at the stop, back standing at B",
                 ToBFromAFirstFixLate,
                 {{LeftA + 40, AtBFromA + 600}},
                 true},
                600 + Step),
            // Lost 40 s after A, back 50 s before B: each side's speed is read
            // within the movement its fix belongs to, not from the drive at 70
            // after the stop at B, which would prove a stop on the way.
            WithoutSpeed({"a tracker without speed lost 40 s after A at 26 km/h, back 50 s before B, a drive "
                          "at 70 after the stop at B",
                          ToBThroughTrafficThenFast,
                          {{Evening + 640, Evening + 1930}},
                          false},
                         Slack)};
}

} // namespace lostfix
