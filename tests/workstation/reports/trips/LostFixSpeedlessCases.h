#pragma once

// The lost-fix cases of a short drive out of a garage whose fixes back read
// no speed, and of trackers that report positions only over a loss between
// two stops.

#include "tests/workstation/reports/trips/LostFixMovingCases.h"

namespace lostfix {

// The morning's fixes on the way back into the garage (from the turn until
// the vehicle stands there) read 0, as some trackers send a first fix.
inline TTrack OutAndBackReadingNothing() {
    TTrack track = OutAndBack();
    for (TTrackPoint &p : track.Points)
        if (const double s = Seconds(p.REG_TIME); s > Turn && s < Turn + 60)
            p.O_VEL = 0;
    return track;
}

// A drive out of the garage and back whose fix comes back 200 m out on the
// way back, where the fixes driving back read 0, and on a tracker that
// reports no speed; a tracker that reports no speed whose fix is lost
// standing at a stop and comes back standing at the next, 10 km on, with
// standing points every 10 s or every minute.
inline std::vector<Case> SpeedlessAndColdStarts() {
    std::vector<Case> cases;
    const Loss night{Arrived + 60, Turn + 30};
    Case readingNothing{"a drive out of the garage and back, the fixes driving back reading 0, the fix back 200 m out",
                        OutAndBackReadingNothing, {night}, true};
    Case speedless{"a tracker without speed driving out of the garage and back, the fix back 200 m out", OutAndBack,
                   {night}, true};
    speedless.speedless = true;
    for (Case *c : {&readingNothing, &speedless}) {
        // No fix saw the 300 m beyond the first fix back, out and back.
        c->unseenKm = 0.6;
        c->slack = Slack + 60;
        cases.push_back(*c);
    }
    const Loss stopToStop{StopArrival + 600, StopArrival + 1200 + 660};
    const double atB = StopArrival + 1200 + 600;
    for (const int every : {1, 6}) {
        Case between{"a tracker without speed lost standing 10 min into a stop, back standing 10 km on, standing "
                     "points every " +
                         std::to_string(every * 10) + " s",
                     [=] {
                         return Thinned(Thinned(ToB(20, false), StopArrival, StopArrival + 1200, every), atB,
                                        atB + 1200, every);
                     },
                     {stopToStop}, true};
        between.speedless = true;
        between.slack = Slack + (every - 1) * Step;
        cases.push_back(between);
    }
    return cases;
}

} // namespace lostfix
