// A tracker that loses its fix holds its last position and records no
// speed. Every report that splits a track into stays and movements takes
// such a loss as the vehicle standing where the fix was lost, unless the
// vehicle must have driven through it: a night in a garage whose fix comes
// back only a few hundred metres into the morning keeps its parking, its
// place and a drain's place where the vehicle stood and the morning trip
// keeps its run, and so do stops of five minutes and more whose fix was
// lost a minute before arriving, for an object that moves from 0.1 km/h
// too; a tunnel stays in its trip. A stop whose fix comes back well into
// the next drive, driven off fast, stays a stop of its length; a tunnel
// driven at any road speed stays in its trip. A period, a day, a shift or
// a month that begins or ends inside a loss takes it as a longer period
// does. A fix lost while driving never parks the vehicle on the road: it
// drives on into a fix back that stands, and through a loss between moving
// fixes unless the way proves a stop; a tracker that reports no speed
// reads its positions'. The shift report and the geofence visits, with
// motion rules of their own, keep their own figures the same way.

#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"
#include "tests/workstation/reports/trips/OwnMotionReports.h"
#include "tests/workstation/reports/trips/SplittingReports.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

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
    // Km of a drive placed across midnight that the shift report, whose
    // shift begins with no point before it, leaves out of its day.
    double midnightStepKm = 0;
    // A parking no fix saw standing lies inside the loss, whose held fix
    // drove: the vehicle is shown driving on into the fix back, the parking
    // and the trip after it one with the trip over the loss.
    bool stopUnseen = false;
    // Km driven beyond the fix back that no fix saw.
    double unseenKm = 0;
};

TTrack Garage(double night) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600).Stand(night).Move(1200).Stand(600);
    for (TTrackPoint &p : track.Points) {
        const double s = Seconds(p.REG_TIME);
        if (s >= DrainAt) // a sensor's wobble a minute later ends the fall
            p.FUEL = s >= DrainAt + 60 && s < DrainAt + 120 ? 19.9f : 20.0f;
    }
    return track;
}

TTrack NightInAGarage() {
    return Garage(Night);
}

TTrack NightUntilMidnight() {
    return Garage(DroveOffAtMidnight - Arrived);
}

TTrack TwoStops() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600).Stand(1500).Move(600).Stand(2700).Move(600).Stand(600);
    return track;
}

// Stops of 5, 10 and 15 minutes, arriving at Evening + 1200, 2100 and 3300.
TTrack ShortStops() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600).Stand(300).Move(600);
    track.Stand(600).Move(600).Stand(900).Move(600).Stand(600);
    return track;
}

TTrack ThroughATunnel() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1800).Stand(600);
    return track;
}

TTrack ThroughATunnelAtMidnight() {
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

TTrack StopAt(double minutes, float kmh) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, kmh).Stand(minutes * 60).Move(1800, kmh).Stand(600);
    return track;
}

// Half an hour's drive at kmh with a four-minute tunnel in its middle, or
// across midnight.
TTrack TunnelAt(float kmh, double start = Evening) {
    TTrack track;
    track.StartAt(start).Stand(600).Move(3600, kmh).Stand(600);
    return track;
}

std::vector<Case> StopsDrivenOffFast() {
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
TTrack ToB(double minutes, bool redLight) {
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

TTrack ThroughAYard(double minutes, float kmh) {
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
std::vector<Case> FixesBackAnywhere() {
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
TTrack IntoAWhileMoving() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(90, 50).Stand(1500).Move(1800, 50).Stand(1200);
    return track;
}

// 20 minutes at 25 km/h into A, a stop there, 15 km at 90 km/h to B, 20
// minutes at B (longer than the waybill's stops, which the minute B's
// arrival is not seen would shorten) and on at 90 km/h.
TTrack SlowInFastOn(double minutes) {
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

TTrack NightAtTheDepot() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 40).Stand(LeftDepot - Depot).Move(1800, 40).Stand(1500);
    track.Move(600, 40).Stand(600);
    return track;
}

// Into A at 60 km/h, standing there from 20:00 to 22:30, 10 km at 60 km/h
// to B, standing there until midnight and off at 60 km/h; the fix lost at
// 21:00 comes back at 23:57.
constexpr double AtA = Evening;

TTrack UntilMidnightAtB() {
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
std::vector<Case> SeenStopsAndDrives() {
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

TTrack OutAndBack() {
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
std::vector<Case> StandingFixes() {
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

// Ten minutes standing, 30 km at 60 km/h to B (10:10-10:40 as the hours
// go from the start), an hour at B.
constexpr double AtB = Evening + 600 + 1800;

TTrack DriveToB() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1800, 60).Stand(3600);
    return track;
}

// 90 km/h for ten minutes, then 50 km/h for half an hour.
TTrack FasterFirst() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(600, 90).Move(1800, 50).Stand(600);
    return track;
}

// Half an hour at 50 km/h to A (12:00-12:30 local), 15 minutes there, 30 km
// at 60 km/h to the depot, and the night there until 08:00.
constexpr double Noon = 3 * 3600;
constexpr double DepotAt = Noon + 1800 + 900 + 1800;
constexpr double NextMidnight = Noon + 12 * 3600;

TTrack DayToTheDepot() {
    TTrack track;
    track.StartAt(Noon).Move(1800, 50).Stand(900).Move(1800, 60).Stand(NextMidnight + 8 * 3600 - DepotAt);
    return track;
}

TTrack Speedless(TTrack track) {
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
std::vector<Case> MovingSide() {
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
        night.midnightStepKm = every > 1 ? 50.0 / 60 : 0;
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

// The cases above, then the stops and tunnels at several speeds, then the
// fixes that come back anywhere.
std::vector<Case> AllCases() {
    std::vector<Case> cases(std::begin(Cases), std::end(Cases));
    for (const std::vector<Case> &more :
         {StopsDrivenOffFast(), FixesBackAnywhere(), SeenStopsAndDrives(), StandingFixes(), MovingSide()})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// The case's track, with its fixes lost or not, moved to its time.
TTrack Track(const Case &c, bool lost) {
    TTrack track = c.track();
    if (lost && c.speedless)
        track = Speedless(track);
    if (lost)
        for (const Loss &loss : c.losses)
            LoseFix(track, loss.from, loss.to);
    for (TTrackPoint &p : track.Points)
        p.REG_TIME += c.shift * OneSecond;
    return track;
}

// The time the vehicle drove while its fix was lost: the most a hold may
// take from the moving time.
double DrivenWithoutFix(const Case &c) {
    double seconds = 0;
    for (const TTrackPoint &p : c.track().Points)
        for (const Loss &loss : c.losses)
            if (p.O_VEL > 0 && Seconds(p.REG_TIME) >= loss.from && Seconds(p.REG_TIME) < loss.to)
                seconds += Step;
    return seconds;
}

class LostFixAcrossReports : public ::testing::TestWithParam<quint16> {
protected:
    TSMovePoint Vehicle() const {
        TSMovePoint object = Object();
        object.Options = GetParam();
        object.Sensors[1001] = TSensorInfo{};
        return object;
    }

    static splitting::TPeriod PeriodOf(const Case &c, const TTrack &track) {
        const TDateTime to = At((c.to ? c.to : track.LastSecond() + 600) + c.shift);
        return {At(c.from + c.shift), to, UTCToLocal(to) + 1};
    }

private:
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

TEST_P(LostFixAcrossReports, EveryReportKeepsWhatTheVehicleDid) {
    const TSMovePoint object = Vehicle();
    std::vector<splitting::TReport> reports = splitting::Reports();
    reports.insert(reports.end(), splitting::OwnMotionReports().begin(), splitting::OwnMotionReports().end());
    for (const Case &c : AllCases()) {
        SCOPED_TRACE(c.name);
        const TTrack clean = Track(c, false);
        const TTrack spoiled = Track(c, true);
        const splitting::TPeriod period = PeriodOf(c, clean);
        const double driven = c.steady ? Step : DrivenWithoutFix(c);
        for (const splitting::TReport &report : reports) {
            SCOPED_TRACE(report.Name);
            const splitting::TFigures expected = report.Compute(clean.Points, object, period);
            const splitting::TFigures got = report.Compute(spoiled.Points, object, period);
            if (expected.RunKm) {
                EXPECT_GT(*expected.RunKm, 5);
                const double cut = (std::string(report.Name) == "shifts" ? c.midnightStepKm : 0) + c.unseenKm;
                EXPECT_NEAR(*got.RunKm, *expected.RunKm - cut / 2, 0.005 + cut / 2);
            }
            if (expected.MovingDays) {
                const double moving = *expected.MovingDays * SecondsPerDay;
                // The waybill's trips hold the stops shorter than its quarter of an hour.
                const double unseen = std::string(report.Name) == "waybill" ? c.unseen : 0;
                // Times summed in days carry a rounding far below a millisecond.
                constexpr double Rounding = 0.001;
                // A trip over a loss begins on the row it leaves from, which reads its
                // speed: it holds the step a split of fixes leaves out of a trip's time.
                const double leaves = Step * double(c.losses.size());
                EXPECT_LE(*got.MovingDays * SecondsPerDay, moving + std::max(c.slack, leaves) + unseen + Rounding);
                EXPECT_GE(*got.MovingDays * SecondsPerDay, moving - std::max(c.slack, driven + Step) - Rounding);
            }
        }
    }
}

// The trips report lists the same parkings, and where the fix was lost
// standing they lie where the vehicle stood; its trips show a top speed,
// none faster than the vehicle drove; the fuel report finds the night's
// drain there.
TEST_P(LostFixAcrossReports, ParkingsAndDrainsStayWhereTheVehicleStood) {
    const TSMovePoint object = Vehicle();
    for (const Case &c : AllCases()) {
        SCOPED_TRACE(c.name);
        const TTrack clean = Track(c, false);
        const TTrack spoiled = Track(c, true);
        const splitting::TPeriod period = PeriodOf(c, clean);
        const TTripRows expected = splitting::TripRows(clean.Points, object, period);
        const TTripRows got = splitting::TripRows(spoiled.Points, object, period);
        EXPECT_EQ(got.size() + (c.stopUnseen ? 2 : 0), expected.size());
        if (got.size() != expected.size())
            continue;
        float highest = 0;
        for (const TTrackPoint &p : clean.Points)
            highest = std::max(highest, p.O_VEL);
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].PTYPE, expected[i].PTYPE);
            // A trip shows the speed it was placed at, no faster than any the vehicle read.
            if (got[i].PTYPE == ptTrip) {
                EXPECT_LE(got[i].MAXVEL, highest * 1.02);
                // A tracker without speed shows the speeds placed over a loss alone,
                // as fast as the trip drove.
                const double hours = (got[i].ENDTIME - got[i].BEGINTIME) * 24;
                if (!c.speedless)
                    EXPECT_GT(got[i].MAXVEL, 0);
                else if (got[i].MAXVEL > 0)
                    EXPECT_GE(got[i].MAXVEL, got[i].RUN / hours * 0.9);
            }
            if (got[i].PTYPE == ptParking && c.lostStanding)
                EXPECT_NEAR((got[i].OX - expected[i].OX) / MetreLon, 0, 5);
            if (got[i].PTYPE == ptParking && c.slack)
                EXPECT_NEAR((got[i].ENDTIME - got[i].BEGINTIME - (expected[i].ENDTIME - expected[i].BEGINTIME)) *
                                SecondsPerDay,
                            0, c.slack + c.unseen);
        }
        if (!c.drained)
            continue;
        const TFuelEventsResult fuel = splitting::FuelEvents(clean.Points, object, period);
        const TFuelEventsResult spoiledFuel = splitting::FuelEvents(spoiled.Points, object, period);
        ASSERT_EQ(fuel.Rows.size(), 2u); // the drain, then the summary
        ASSERT_EQ(spoiledFuel.Rows.size(), 2u);
        EXPECT_EQ(fuel.Rows[0].FType, TFuelEventRow::Loss);
        EXPECT_NEAR((spoiledFuel.Rows[0].OX - fuel.Rows[0].OX) / MetreLon, 0, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(MotionFrom, LostFixAcrossReports, ::testing::Values(quint16(0), ooLowSpeedMotion),
                         [](const ::testing::TestParamInfo<quint16> &info) {
                             return info.param ? std::string("PointOneKmh") : std::string("ThreeKmh");
                         });

} // namespace
