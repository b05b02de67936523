#pragma once

// The lost-fix cases of a vehicle lost while driving, a loss across
// midnight, a short drive out of a garage and trackers that report no speed.

#include "tests/workstation/reports/trips/LostFixCases.h"

namespace lostfix {

// Ten minutes standing, 30 km at 60 km/h to B (10:10-10:40 as the hours
// go from the start), an hour at B.
constexpr double AtB = Evening + 600 + 1800;

inline TTrack DriveToB() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1800, 60).Stand(3600);
    return track;
}

// 90 km/h for ten minutes, then 50 km/h for half an hour.
inline TTrack FasterFirst() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 90).Move(1800, 50).Stand(600);
    return track;
}

// Half an hour at 50 km/h to A (12:00-12:30 local), 15 minutes there, 30 km
// at 60 km/h to the depot, and the night there until 08:00.
constexpr double Noon = 3 * 3600;
constexpr double DepotAt = Noon + 1800 + 900 + 1800;
constexpr double NextMidnight = Noon + 12 * 3600;

inline TTrack DayToTheDepot() {
    TTrack track;
    track.StartAt(Noon).Move(1800, 50).Stand(900).Move(1800, 60).Stand(NextMidnight + 8 * 3600 - DepotAt);
    return track;
}

inline TTrack Speedless(TTrack track) {
    for (TTrackPoint &p : track.Points)
        p.O_VEL = 0;
    return track;
}

// A fix lost while driving and back after the arrival at B, standing (5 km
// or 2 km before B, back 10 minutes, 5 minutes or 50 minutes after it); a
// tunnel after faster driving; a loss from a stop at A until just after
// midnight at the depot, with standing fixes every 10 s or every minute; a
// night whose first fix back lies on the way back from a short drive out;
// trackers that report no speed, with no loss and over one.
inline std::vector<Case> MovingSide() {
    std::vector<Case> cases;
    const auto toB = [](double beforeB, double afterB) {
        return "lost " + std::to_string(int(beforeB / 60)) + " km before B at 60 km/h, back " +
               std::to_string(int(afterB / 60)) + " min after arriving";
    };
    for (const std::pair<double, double> &loss : {std::pair{300.0, 600.0}, {300.0, 3000.0}, {120.0, 300.0}})
        cases.push_back({toB(loss.first, loss.second), DriveToB, {{AtB - loss.first, AtB + loss.second}}, true});
    for (const double minutes : {3, 5, 10}) {
        const double lost = Evening + 1800;
        cases.push_back({"a " + std::to_string(int(minutes)) + "-min tunnel at 50 km/h after 90 km/h", FasterFirst,
                         {{lost, lost + minutes * 60}}, false});
        cases.back().steady = true;
    }
    const Loss overnight{Noon + 1860, NextMidnight + 600};
    for (const int every : {1, 6}) {
        Case night{"a loss at A until 00:10 at the depot, standing fixes every " + std::to_string(every * 10) + " s",
                   [=] {
                       return Thinned(Thinned(DayToTheDepot(), Noon + 1800, Noon + 2700, every), DepotAt,
                                      NextMidnight + 8 * 3600, every);
                   },
                   {overnight}, true};
        night.from = Noon - 12 * 3600;
        night.unseen = NextMidnight + 600 - DepotAt;
        // No fix saw the drive to the depot at 60 km/h: it is placed at the
        // 50 km/h driven into A.
        night.slack = Slack + 1800 - 1800 * 50 / 60;
        cases.push_back(night);
    }
    // The first fix back in the morning 200 m out on the way back into the
    // garage: no fix saw the 300 m beyond it, out and back.
    Case outAndBack{"a drive out of the garage and back, the fix back 200 m out on the way back", OutAndBack,
                    {{Arrived + 60, Turn + 30}}, true};
    outAndBack.unseenKm = 0.6;
    outAndBack.slack = Slack + 60;
    cases.push_back(outAndBack);
    Case plain{"a tracker without speed, no loss", [] { return StopAt(20, 60); }, {}, false};
    plain.speedless = plain.steady = true;
    cases.push_back(plain);
    Case stop{"a tracker without speed, the fix back a minute after arriving 10 km on", [] { return ToB(20, false); },
              {{StopArrival, StopArrival + 1200 + 660}}, true};
    stop.speedless = true;
    cases.push_back(stop);
    Case tunnel{"a tracker without speed through a tunnel", [] { return TunnelAt(60); },
                {{Evening + 2280, Evening + 2520}}, false};
    tunnel.speedless = tunnel.steady = true;
    cases.push_back(tunnel);
    for (Case &c : cases)
        c.slack = std::max(c.slack, Slack);
    return cases;
}

// Only the points of [from, to) every `every` seconds from `first` on: a
// tracker that reports every minute while it moves, or every two while it
// stands.
inline TTrack Every(TTrack track, double from, double to, double first, double every) {
    std::erase_if(track.Points, [=](const TTrackPoint &p) {
        const double s = Seconds(p.REG_TIME);
        return s >= from && s < to && (s < first || std::lround(s - first) % std::lround(every) != 0);
    });
    return track;
}

// At 47 km/h with a point a minute (the last at the arrival), a stop of
// three minutes at A seen by an arrival fix a minute after the last moving
// one and a point two minutes later, the next drive a point a minute again;
// a stop at B and on.
constexpr double AtA3 = Evening + 1800;   // the arrival at A
constexpr double LeftA3 = AtA3 + 180;     // the vehicle leaves A
constexpr double AfterA3 = LeftA3 + 1200; // the arrival at B

inline TTrack ThreeMinutesAtA() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 47).Stand(180).Move(1200, 47).Stand(1200).Move(600, 47);
    track.Stand(600);
    track = Every(track, Evening + 600, AtA3, Evening + 650, 60);
    track = Every(track, AtA3, LeftA3, AtA3 + 50, 120);
    track = Every(track, LeftA3, AfterA3, LeftA3 + 50, 60);
    return Every(track, AfterA3, AfterA3 + 1200, AfterA3, 120);
}

// The same rates: standing points at A every two minutes, the last
// `lastAtA` s before the vehicle leaves, a hop of 2.3 km to B in three
// minutes with a point a minute from 50 s after the leave, and standing at
// B from a point `firstAtB` s after arriving.
constexpr double LeftA2 = Evening + 2400;
constexpr double AtB2 = LeftA2 + 180;

inline TTrack HopAtLongRates(double lastAtA, double firstAtB) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 47).Stand(600).Move(180, 47).Stand(1200).Move(600, 47);
    track.Stand(600);
    track = Every(track, Evening + 600, Evening + 1800, Evening + 650, 60);
    track = Every(track, Evening + 1800, LeftA2, LeftA2 - lastAtA - 480, 120);
    track = Every(track, LeftA2, AtB2, LeftA2 + 50, 60);
    track = Every(track, AtB2, AtB2 + 1200, AtB2 + firstAtB, 120);
    return Every(track, AtB2 + 1200, AtB2 + 1800, AtB2 + 1250, 60);
}

inline TTrack HopAtLongIntervals() { return HopAtLongRates(10, 50); }

// The same rates: 20 minutes at A, seen by a lone fix between two losses
// (the fix lost five minutes before arriving, back on A's second row, lost
// again on its third until after the arrival at B), reading `loneKmh`.
constexpr double AtA4 = Evening + 1800;
constexpr double LeftA4 = AtA4 + 1200;
constexpr double AtB4 = LeftA4 + 600;

// A tenth of a second before a row: the seconds of the points carry a rounding.
constexpr double Tenth = 0.1;

inline TTrack LoneFixAtA(float loneKmh) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 47).Stand(1200).Move(600, 47).Stand(1200);
    track = Every(track, Evening + 600, AtA4, Evening + 650 - Tenth, 60);
    track = Every(track, AtA4, LeftA4, AtA4 + 50 - Tenth, 120);
    track = Every(track, LeftA4, AtB4, LeftA4 + 50 - Tenth, 60);
    track = Every(track, AtB4, AtB4 + 1200, AtB4 + 50 - Tenth, 120);
    return Changed(track, AtA4 + 170, [=](TTrackPoint &p) { p.O_VEL = loneKmh; });
}

// A point a minute moving and one in 100 s standing: 30 minutes at 47 km/h
// to B, the fix lost three minutes before arriving and back on B's fifth
// row; that row or the one after reads 4 km/h on the spot.
constexpr double AtB5 = Evening + 2400;

inline TTrack LowReadingAtB(double lowAt) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1800, 47).Stand(1800);
    track = Every(track, Evening + 600, AtB5, Evening + 650 - Tenth, 60);
    track = Every(track, AtB5, AtB5 + 1800, AtB5 + 50 - Tenth, 100);
    return Changed(track, lowAt, [](TTrackPoint &p) { p.O_VEL = 4; });
}

// Trackers with long intervals: a stop whose arrival fix saw it, lost until
// two minutes into the next drive; a hop between two stops whose fix is
// lost before it leaves and back after it arrives; a stop seen by a lone
// fix between two losses, reading standing or a drift's 4 km/h; a fix back
// at B that reads 4 km/h on the spot, or whose next row does.
inline std::vector<Case> LongIntervals() {
    std::vector<Case> cases;
    cases.push_back({"a 3-min stop seen by its arrival fix, points every 2 min standing and every minute moving, "
                     "lost until 2 min into the next drive",
                     ThreeMinutesAtA, {{AtA3 + 51, LeftA3 + 170}}, true});
    cases.push_back({"a 2.3-km hop between stops, points every 2 min standing and every minute moving, lost before "
                     "it leaves until after it arrives",
                     HopAtLongIntervals, {{LeftA2 - 9, AtB2 + 50}}, true});
    for (const float kmh : {0.0f, 4.0f}) {
        cases.push_back({"a 20-min stop seen by a lone fix reading " + std::to_string(int(kmh)) +
                             " km/h between two losses, points every 2 min standing and every minute moving",
                         [=] { return LoneFixAtA(kmh); }, {{AtA4 - 300, AtA4 + 100}, {AtA4 + 171, AtB4 + 40}},
                         false});
        // Each loss ends on a standing row a minute after the arrival, which the
        // drive takes (the geofence visits, on their own rules, twice); a lone
        // fix that reads a moving speed is reached by the drive into A.
        cases.back().slack = kmh > 0 ? 2 * (AtA4 + 170 - (AtA4 - 10)) : 2 * Slack;
    }
    for (const double lowAt : {AtB5 + 450, AtB5 + 550})
        cases.push_back({std::string("a fix lost 3 min before B, back at B, ") +
                             (lowAt == AtB5 + 450 ? "reading" : "the next row reading") +
                             " 4 km/h on the spot, points every 100 s standing and every minute moving",
                         [=] { return LowReadingAtB(lowAt); }, {{AtB5 - 170, AtB5 + 440}}, false});
    for (Case &c : cases)
        c.slack = std::max(c.slack, Slack);
    return cases;
}

} // namespace lostfix
