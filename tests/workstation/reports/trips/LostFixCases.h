#pragma once

// The tracks and losses of fix of the lost-fix tables: each case a track
// built every 10 s, the losses planted in it, the period asked and what the
// fixes cannot tell, which the checks allow for.

#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace lostfix {

using namespace synthetic;

constexpr double Evening = 11 * 3600; // 20:00 local
constexpr double Night = 10 * 3600;
constexpr double Midnight = Evening + 4 * 3600;
// Home at 20:20 local, out again ten hours later; the level falls from 100
// to 20 at night.
constexpr double Arrived = Evening + 1200;
constexpr double DroveOff = Arrived + Night;
constexpr double DrainAt = Arrived + 3 * 3600;
// Out again three minutes after midnight.
constexpr double DroveOffAtMidnight = Midnight + 180;
// The first of April, 20:00 local.
constexpr double MonthsEve = 26 * SecondsPerDay;

struct Loss {
    double from, to; // seconds: the points of [from, to) have no fix
};

struct Case {
    std::string name;
    std::function<TTrack()> track;
    std::vector<Loss> losses;
    bool lostStanding;           // the fix was lost where the vehicle stood
    bool drained = false;        // the night's drain lies in the period
    double from = Evening - 600; // the period's start, seconds
    double shift = 0;            // seconds by which the whole case moves
    double to = 0;               // the period's end, seconds; 0: ten minutes after the track
    // The vehicle drove through the loss at the speed it drove off at: the
    // moving time stays within a step.
    bool steady = false;
    // Seconds by which each parking's length and the moving time may
    // differ; 0: the moving time as above, the lengths not measured.
    double slack = 0;
    // Seconds the vehicle stood where no fix saw it: a parking's length may
    // differ by them too, as nothing tells when it arrived.
    double unseen = 0;
    // The tracker reports positions only: every reading is 0, against the
    // same track with its readings.
    bool speedless = false;
    // A parking no fix saw standing lies inside the loss, whose held fix
    // drove: the vehicle is shown driving on into the fix back, the parking
    // and the trip after it one with the trip over the loss.
    bool stopUnseen = false;
    // Km driven beyond the fix back that no fix saw.
    double unseenKm = 0;
    // The object's options besides its motion rule's (its voltage check).
    quint16 options = 0;
};

inline TTrack Garage(double night) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600).Stand(night).Move(1200).Stand(600);
    for (TTrackPoint &p : track.Points) {
        const double s = Seconds(p.REG_TIME);
        if (s >= DrainAt) // a sensor's wobble a minute later ends the fall
            p.FUEL = s >= DrainAt + 60 && s < DrainAt + 120 ? 19.9f : 20.0f;
    }
    return track;
}

inline TTrack NightInAGarage() {
    return Garage(Night);
}

inline TTrack NightUntilMidnight() {
    return Garage(DroveOffAtMidnight - Arrived);
}

inline TTrack TwoStops() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600).Stand(1500).Move(600).Stand(2700).Move(600).Stand(600);
    return track;
}

// Stops of 5, 10 and 15 minutes, arriving at Evening + 1200, 2100 and 3300.
inline TTrack ShortStops() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600).Stand(300).Move(600);
    track.Stand(600).Move(600).Stand(900).Move(600).Stand(600);
    return track;
}

inline TTrack ThroughATunnel() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1800).Stand(600);
    return track;
}

inline TTrack ThroughATunnelAtMidnight() {
    TTrack track;
    track.StartAt(Midnight - 1200).Stand(600).Move(1800).Stand(600);
    return track;
}

// The moving points lie 100 m apart from the first one on. At home the fix
// is lost a minute after arriving, and the first fix in the morning lies
// 200 m, 600 m or 1.2 km out; at the stops it is lost a minute before
// arriving and comes back 300 m after leaving.
const Case Cases[] = {
    {"a night in a garage, 200 m", NightInAGarage, {{Arrived + 60, DroveOff + 10}}, true, true},
    {"a night in a garage, 600 m", NightInAGarage, {{Arrived + 60, DroveOff + 50}}, true, true},
    {"a night in a garage, 1.2 km", NightInAGarage, {{Arrived + 60, DroveOff + 110}}, true, true},
    {"two stops lost a minute before arriving", TwoStops,
     {{Evening + 1140, Evening + 2720}, {Evening + 3240, Evening + 6020}}, false},
    {"stops of 5, 10 and 15 minutes lost a minute before arriving", ShortStops,
     {{Evening + 1140, Evening + 1530}, {Evening + 2040, Evening + 2730}, {Evening + 3240, Evening + 4230}}, false},
    {"a tunnel", ThroughATunnel, {{Evening + 1200, Evening + 1440}}, false},
    {"a period from three minutes before leaving a garage", NightInAGarage, {{Arrived + 60, DroveOff + 110}}, true,
     false, DroveOff - 180},
    {"a period from inside a tunnel", ThroughATunnel, {{Evening + 1200, Evening + 1440}}, false, false,
     Evening + 1320},
    {"a garage left three minutes into the day", NightUntilMidnight, {{Arrived + 60, DroveOffAtMidnight + 110}}, true,
     true},
    {"a garage left three minutes into the month", NightUntilMidnight, {{Arrived + 60, DroveOffAtMidnight + 110}},
     true, true, Evening - 600, MonthsEve},
    {"a tunnel at midnight", ThroughATunnelAtMidnight, {{Midnight - 120, Midnight + 120}}, false},
};

// A stop of the given minutes at the given speed, arriving at Evening +
// 1800, the fix lost a minute before arriving or on arrival and back 300 m
// or 15 minutes into the next drive.
constexpr double StopArrival = Evening + 1800;

inline TTrack StopAt(double minutes, float kmh) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, kmh).Stand(minutes * 60).Move(1800, kmh).Stand(600);
    return track;
}

// Half an hour's drive at kmh with a four-minute tunnel in its middle, or
// across midnight.
inline TTrack TunnelAt(float kmh, double start = Evening) {
    TTrack track;
    track.StartAt(start).Stand(600).Move(3600, kmh).Stand(600);
    return track;
}

inline std::vector<Case> StopsDrivenOffFast() {
    std::vector<Case> cases;
    for (const double minutes : {5, 10, 20, 60})
        for (const float kmh : {36.0f, 60.0f})
            for (const bool onArrival : {false, true})
                for (const bool farOn : {false, true}) {
                    const double left = StopArrival + minutes * 60;
                    const double back = left + (farOn ? 900 : SecondsToReach(300, kmh));
                    cases.push_back({std::to_string(int(minutes)) + "-min stop at " + std::to_string(int(kmh)) +
                                         " km/h, lost " + (onArrival ? "on arrival" : "a minute before arriving") +
                                         ", back " + (farOn ? "15 min" : "300 m") + " into the next drive",
                                     [=] { return StopAt(minutes, kmh); },
                                     {{onArrival ? StopArrival : StopArrival - 60, back}},
                                     onArrival});
                    cases.back().steady = true;
                }
    // The fix after a period that ends, or begins, while the vehicle stands
    // lies 10 km into the next drive.
    const double left = StopArrival + 1200;
    const Loss tenKm{StopArrival, left + SecondsToReach(10000, 60)};
    Case ending{"a period ending at a stop, the fix 10 km on", [] { return StopAt(20, 60); }, {tenKm}, true};
    ending.to = StopArrival + 600;
    ending.steady = true;
    Case beginning{"a period from a stop, the fix 10 km on", [] { return StopAt(20, 60); }, {tenKm}, true};
    beginning.from = StopArrival + 600;
    beginning.steady = true;
    cases.push_back(ending);
    cases.push_back(beginning);
    for (const float kmh : {12.0f, 36.0f, 90.0f}) {
        const std::string speed = " at " + std::to_string(int(kmh)) + " km/h";
        const Loss tunnel{Evening + 2280, Evening + 2520};
        const auto track = [=] { return TunnelAt(kmh); };
        Case through{"a half-hour tunnel" + speed, track, {tunnel}, false};
        Case from{"a period from inside a half-hour tunnel" + speed, track, {tunnel}, false};
        from.from = Evening + 2400;
        Case to{"a period ending inside a half-hour tunnel" + speed, track, {tunnel}, false};
        to.to = Evening + 2400;
        Case midnight{"a half-hour tunnel across midnight" + speed, [=] { return TunnelAt(kmh, Midnight - 2400); },
                      {{Midnight - 120, Midnight + 120}}, false};
        for (Case *c : {&through, &from, &to, &midnight}) {
            c->steady = true;
            cases.push_back(*c);
        }
    }
    return cases;
}

// What the fixes around a loss cannot tell is allowed for beside the two
// minutes a parking may differ by.
constexpr double Slack = 120;

// A stop at A, then 10 km at 60 km/h to B, where the vehicle stands again;
// or a red light of a minute halfway.
inline TTrack ToB(double minutes, bool redLight) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 60).Stand(minutes * 60);
    if (redLight)
        track.Move(300, 60).Stand(60).Move(300, 60);
    else
        track.Move(600, 60);
    track.Stand(1200);
    return track;
}

// A stop left through a yard: 3 minutes at 10 km/h, then 60 km/h.
constexpr double YardSeconds = 180;
constexpr float YardKmh = 10;

inline TTrack ThroughAYard(double minutes, float kmh) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, kmh).Stand(minutes * 60);
    track.Move(YardSeconds, YardKmh).Move(1800, 60).Stand(600);
    return track;
}

// A stop whose fix is lost on arrival and comes back while the vehicle
// stands again 10 km on (also in a period that ends or begins during the
// stop), or at a red light 5 km on; a stop through a yard
// whose fix is lost a minute before arriving and comes back 300 m, 2 km or
// 15 minutes after leaving; a night whose first fix in the morning lies
// off the spot, moving, the next ones back on it, standing (a receiver's
// cold start); a stop whose first fix back 5 km on reads no speed.
inline std::vector<Case> FixesBackAnywhere() {
    std::vector<Case> cases;
    for (const double minutes : {20, 60}) {
        const double left = StopArrival + minutes * 60;
        const std::string stop = std::to_string(int(minutes)) + "-min stop";
        cases.push_back({stop + ", the fix back a minute after arriving 10 km on",
                         [=] { return ToB(minutes, false); }, {{StopArrival, left + 660}}, true});
        cases.push_back({stop + ", the fix back at a red light 5 km on", [=] { return ToB(minutes, true); },
                         {{StopArrival, left + 330}}, true});
        const double fiveKm = left + SecondsToReach(5000, 60);
        cases.push_back({stop + ", the first fix back 5 km on reading no speed",
                         [=] { return Changed(StopAt(minutes, 60), fiveKm, [](TTrackPoint &p) { p.O_VEL = 0; }); },
                         {{StopArrival, fiveKm}}, true});
    }
    // A period that ends, or begins, while the vehicle stands at A.
    const Loss toB{StopArrival, StopArrival + 1200 + 660};
    Case ending{"a period ending at a stop, the fix back a minute after arriving 10 km on",
                [] { return ToB(20, false); }, {toB}, true};
    ending.to = StopArrival + 600;
    Case beginning{"a period from a stop, the fix back a minute after arriving 10 km on",
                   [] { return ToB(20, false); }, {toB}, true};
    beginning.from = StopArrival + 600;
    cases.push_back(ending);
    cases.push_back(beginning);
    // Past the yard the fixes read 60 km/h however slowly it was driven.
    const double unseen = YardSeconds - YardSeconds * YardKmh / 60;
    for (const double minutes : {5, 10, 20, 60})
        for (const float kmh : {36.0f, 60.0f}) {
            const double left = StopArrival + minutes * 60;
            const std::string stop = std::to_string(int(minutes)) + "-min stop at " + std::to_string(int(kmh)) +
                                     " km/h through a yard, back ";
            const auto track = [=] { return ThroughAYard(minutes, kmh); };
            const double yardEnd = left + YardSeconds;
            cases.push_back({stop + "300 m on", track, {{StopArrival - 60, left + SecondsToReach(300, YardKmh)}},
                             false});
            cases.push_back({stop + "2 km on", track, {{StopArrival - 60, yardEnd + SecondsToReach(1500, 60)}},
                             false});
            cases.push_back({stop + "15 min on", track, {{StopArrival - 60, left + 900}}, false});
            for (std::size_t i = cases.size() - 3; i < cases.size(); ++i)
                cases[i].slack = Slack + (i + 3 == cases.size() ? 0 : unseen);
        }
    const double firstFix = DroveOff - 600;
    for (const double off : {150, 400})
        for (const float kmh : {10.0f, 20.0f}) {
            const auto offTheSpot = [=](TTrackPoint &p) {
                p.O_X += float(off * MetreLon);
                p.O_VEL = kmh;
            };
            cases.push_back({"a cold start " + std::to_string(int(off)) + " m off at " + std::to_string(int(kmh)) +
                                 " km/h",
                             [=] { return Changed(NightInAGarage(), firstFix, offTheSpot); },
                             {{Arrived + 60, firstFix}}, true});
        }
    for (Case &c : cases)
        c.slack = std::max(c.slack, Slack);
    return cases;
}

// A drive into A of a minute and a half at 50 km/h whose fix is lost 20 s
// into it, a 25-minute stop at A, 25 km at 50 km/h to B, the fix back a
// minute after arriving at B.
inline TTrack IntoAWhileMoving() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(90, 50).Stand(1500).Move(1800, 50).Stand(1200);
    return track;
}

// 20 minutes at 25 km/h into A, a stop there, 15 km at 90 km/h to B, 20
// minutes at B (longer than the waybill's stops, which the minute B's
// arrival is not seen would shorten) and on at 90 km/h.
inline TTrack SlowInFastOn(double minutes) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 25).Stand(minutes * 60).Move(600, 90).Stand(1200);
    track.Move(600, 90).Stand(600);
    return track;
}

// Into the depot at 40 km/h, a night there, 20 km at 40 km/h to the first
// customer, 25 minutes there (longer than the waybill's stops, which the 5
// minutes no fix saw shorten) and on.
constexpr double Depot = Evening + 1200;
constexpr double LeftDepot = Depot + 13 * 3600;

inline TTrack NightAtTheDepot() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 40).Stand(LeftDepot - Depot).Move(1800, 40).Stand(1500);
    track.Move(600, 40).Stand(600);
    return track;
}

// Into A at 60 km/h, standing there from 20:00 to 22:30, 10 km at 60 km/h
// to B, standing there until midnight and off at 60 km/h; the fix lost at
// 21:00 comes back at 23:57.
constexpr double AtA = Evening;

inline TTrack UntilMidnightAtB() {
    TTrack track;
    track.StartAt(Evening - 1200).Move(1200, 60).Stand(9000).Move(600, 60).Stand(Midnight - (AtA + 9600));
    track.Move(1200, 60).Stand(600);
    return track;
}

// A loss that begins while the vehicle still drives into A; one from the
// arrival at A, slow, until B, reached fast; one whose fixes on each side
// stand longer than the old count of fixes covered (a night at the depot,
// the first customer reached 5 minutes before the fix came back; a stop
// lost half an hour into it); one over an evening that a day's end or a
// longer period cuts; a cold start of two fixes off the spot.
inline std::vector<Case> SeenStopsAndDrives() {
    std::vector<Case> cases;
    cases.push_back({"a loss 20 s into a drive into A, back a minute after arriving at B", IntoAWhileMoving,
                     {{Evening + 620, Evening + 690 + 1500 + 1800 + 60}}, false});
    cases.back().stopUnseen = true;
    for (const double minutes : {20, 60}) {
        const double atA = Evening + 1800;
        const double atB = atA + minutes * 60 + 600;
        cases.push_back({std::to_string(int(minutes)) + "-min stop after a slow drive, 15 km fast to B",
                         [=] { return SlowInFastOn(minutes); }, {{atA, atB + 60}}, true});
    }
    Case depot{"a night at the depot, the fix back 5 min after arriving at the customer", NightAtTheDepot,
               {{Depot + 600, LeftDepot + 2100}}, true};
    depot.unseen = 300;
    cases.push_back(depot);
    Case depotCut = depot;
    depotCut.name = "the same, a period ending five minutes after the fix";
    depotCut.to = LeftDepot + 2100 + 300;
    cases.push_back(depotCut);
    cases.push_back({"a 60-min stop lost 30 min into it, back a minute after arriving 10 km on",
                     [] { return ToB(60, false); }, {{StopArrival + 1800, StopArrival + 3600 + 660}}, true});
    for (const double to : {Midnight - 1, Midnight + 3600}) {
        Case evening{std::string("an evening at A and B until ") + (to < Midnight ? "midnight" : "01:00"),
                     UntilMidnightAtB, {{AtA + 3600, Midnight - 180}}, true};
        evening.from = AtA;
        evening.to = to;
        evening.unseen = Midnight - 180 - (AtA + 9600);
        cases.push_back(evening);
    }
    const double firstFix = DroveOff - 600;
    for (const float kmh : {10.0f, 20.0f}) {
        const auto offTheSpot = [=](double metres) {
            return [=](TTrackPoint &p) {
                p.O_X += float(metres * MetreLon);
                p.O_VEL = kmh;
            };
        };
        cases.push_back({"a cold start of two fixes 400 and 420 m off at " + std::to_string(int(kmh)) + " km/h",
                         [=] {
                             return Changed(Changed(NightInAGarage(), firstFix, offTheSpot(400)), firstFix + Step,
                                            offTheSpot(420));
                         },
                         {{Arrived + 60, firstFix}}, true});
    }
    for (Case &c : cases)
        c.slack = std::max(c.slack, Slack);
    return cases;
}

// Out of the garage in the morning 500 m at 36 km/h and straight back, a
// 10-minute stop, then on; the fix is back at the turn.
constexpr double Turn = DroveOff + 40;

inline TTrack OutAndBack() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600).Stand(Night).Move(50).Move(50).Stand(600).Move(1200).Stand(600);
    float turnX = 0;
    for (const TTrackPoint &p : track.Points)
        if (std::abs(Seconds(p.REG_TIME) - Turn) < 1)
            turnX = p.O_X;
    for (TTrackPoint &p : track.Points) {
        const double s = Seconds(p.REG_TIME);
        if (s > Turn && s < Turn + 60)
            p.O_X = turnX - (p.O_X - turnX);
        else if (s >= Turn + 60)
            p.O_X -= float(1000 * MetreLon);
    }
    return track;
}

// A stop whose held fix drifted off the one before it, or read a lone
// speed on the spot, the fix lost 20 minutes into the stop and back a
// minute after arriving 10 km on; the same with a tracker that reports
// every 30 s while it stands; a depot night whose held fix drifted; a drive
// out of the garage and back whose first fix back is the turn.
inline std::vector<Case> StandingFixes() {
    std::vector<Case> cases;
    const double held = StopArrival + 1190;
    const Loss toB{StopArrival + 1200, StopArrival + 2400 + 660};
    const auto drifted = [](double metres, float kmh) {
        return [=](TTrackPoint &p) {
            p.O_Y += float(metres * MetreLat);
            p.O_VEL = kmh;
        };
    };
    for (const std::pair<double, float> &drift : {std::pair{15.0, 0.0f}, {40.0, 0.0f}, {0.0, 4.0f}}) {
        const double metres = drift.first;
        const float kmh = drift.second;
        cases.push_back({"a 40-min stop, the held fix " + std::to_string(int(metres)) + " m off reading " +
                             std::to_string(int(kmh)) + " km/h, back a minute after arriving 10 km on",
                         [=] { return Changed(ToB(40, false), held, drifted(metres, kmh)); }, {toB}, true});
    }
    cases.push_back({"the same, standing fixes every 30 s, the held fix 40 m off",
                     [=] {
                         return Changed(Thinned(ToB(40, false), StopArrival, StopArrival + 2400, 3), held - 20,
                                        drifted(40, 0));
                     },
                     {toB}, true});
    Case depot{"a night at the depot, the held fix 15 m off", [=] {
                   return Changed(NightAtTheDepot(), Depot + 590, drifted(15, 0));
               },
               {{Depot + 600, LeftDepot + 2100}}, true};
    depot.unseen = 300;
    cases.push_back(depot);
    cases.push_back({"a drive out of the garage and back, the fix back at the turn", OutAndBack,
                     {{Arrived + 60, Turn}}, true});
    for (Case &c : cases)
        c.slack = std::max(c.slack, Slack);
    return cases;
}

} // namespace lostfix
