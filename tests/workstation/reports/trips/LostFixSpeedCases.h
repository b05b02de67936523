#pragma once

// The lost-fix cases of the speeds a drive over a loss is placed at and
// read: the readings of the quarter hour around each side's nearest drive
// only, a leave whose next row carries the way, and a drive that leaves
// once the engine runs.

#include "tests/workstation/reports/trips/LostFixMovingCases.h"

#include "workstation/core/ObjectRecord.h"

namespace lostfix {

// 10 minutes at 90 km/h, then 40 km/h to A by 20:40, the tracker silent
// from the last 90 km/h until the last two rows into A (40 and 5 km/h), 20
// minutes there, 20 minutes at 40 km/h to B, 10 minutes there.
constexpr double AtA7 = Evening + 2400;
constexpr double AtB7 = AtA7 + 2400;

inline TTrack SilentThenTwoStops() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 90).Move(1200, 40).Stand(1200).Move(1200, 40).Stand(600);
    std::erase_if(track.Points, [](const TTrackPoint &p) {
        const double s = Seconds(p.REG_TIME);
        return s > Evening + 1195 && s < AtA7 - 25;
    });
    return Changed(track, AtA7 - 10, [](TTrackPoint &p) { p.O_VEL = 5; });
}

// The rates of HopAtLongIntervals: A's last row 110 s before the vehicle
// leaves, B's first 10 s after the arrival.
constexpr double LeftA8 = LeftA2;
constexpr double AtB8 = AtB2;

inline TTrack HopWithALateFirstRow() { return HopAtLongRates(110, 10); }

// 14 minutes at 30 km/h and one at 70 to the depot by 20:25, the engine off
// there from 20:30 with a point every three minutes, and in the morning 3
// km at 60 km/h from the engine's start at 06:25, its first row already
// moving, to B.
constexpr double AtDepot9 = Evening + 1500;
constexpr double EngineOn9 = AtDepot9 + Night;
constexpr double AtB9 = EngineOn9 + 180;

inline TTrack EngineOnAsItLeaves() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(840, 30).Move(60, 70).Stand(Night).Move(180, 60).Stand(1800);
    for (TTrackPoint &p : track.Points)
        if (const double s = Seconds(p.REG_TIME); s >= AtDepot9 + 300 && s < EngineOn9)
            p.O_POW = 4; // the battery's few volts
    return Thinned(track, AtDepot9 + 300, EngineOn9, 18);
}

// A stop whose speeds around are read within a quarter of an hour of the
// last drive into it, not from a faster drive before the tracker fell
// silent; a
// hop whose first row after the last standing one comes too late for the
// speeds read around, whose rows read what they read; a depot night whose
// fix comes back after the morning's drive, left as the engine starts.
inline std::vector<Case> PlacedSpeeds() {
    std::vector<Case> cases;
    Case window{"silent from 90 km/h until the 40 km/h into A, lost 10 min into the stop at A until a minute "
                "after arriving at B",
                SilentThenTwoStops, {{AtA7 + 595, AtB7 + 55}}, true};
    // The fix back at B a minute after the arrival: the drive arrives there.
    window.slack = Slack + 60;
    cases.push_back(window);
    cases.push_back({"a 2.35-km hop lost from A's last row, 110 s before it leaves, until B's first, 10 s after "
                     "it arrives, points every 2 min standing and every minute moving",
                     HopWithALateFirstRow, {{LeftA8 - 109, AtB8 + 10}}, true});
    for (Case &c : cases)
        c.slack = std::max(c.slack, Slack);
    Case engine{"a depot night with the engine off, lost a minute after arriving until a minute after the morning's "
                "3 km from the engine's start",
                EngineOnAsItLeaves, {{AtDepot9 + 60, AtB9 + 60}}, true};
    engine.options = ooCheckVoltage;
    engine.slack = Slack + 60;
    cases.push_back(engine);
    return cases;
}

} // namespace lostfix
