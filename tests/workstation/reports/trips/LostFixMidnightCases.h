#pragma once

// The lost-fix cases of a loss across midnight whose arrival the engine's
// voltage tells: a day that ends inside the loss reads the engine's points
// beyond its end as the longer period does.

#include "tests/workstation/reports/trips/LostFixCases.h"

#include "workstation/core/ObjectRecord.h"

namespace lostfix {

// From 23:00 local 20 minutes at 50 km/h to A, 27.5 minutes there, 10 km at
// 60 km/h to the depot by 23:57:30, the engine off there from midnight on,
// and an hour more.
constexpr double AtADeparted = Midnight - 750;
constexpr double AtDepot = Midnight - 150;

inline TTrack EngineOffAtMidnight() {
    TTrack track;
    track.StartAt(Midnight - 3600).Move(1200, 50).Stand(AtADeparted - (Midnight - 2400)).Move(600, 60);
    track.Stand(Midnight + 3600 - AtDepot);
    for (TTrackPoint &p : track.Points)
        if (Seconds(p.REG_TIME) >= Midnight)
            p.O_POW = 4; // the battery's few volts
    return track;
}

// The fix lost a minute after arriving at A, back at the depot three
// minutes after midnight with the engine off; the points 5 s off the
// minute, so that none falls on midnight, or on it.
inline std::vector<Case> AcrossMidnight() {
    std::vector<Case> cases;
    for (const double shift : {5.0, 0.0}) {
        Case c{"a loss at A until the depot after midnight, the engine off from midnight, points " +
                   std::to_string(int(shift)) + " s off the minute",
               EngineOffAtMidnight, {{Midnight - 2340, Midnight + 200}}, true};
        c.shift = shift;
        c.options = ooCheckVoltage;
        // No fix saw the drive to the depot at 60 km/h: it is placed at the 50
        // km/h driven into A, and arrives as the engine stops.
        c.slack = Slack + 600 * 60 / 50 - 600 + 150;
        cases.push_back(c);
    }
    return cases;
}

} // namespace lostfix
