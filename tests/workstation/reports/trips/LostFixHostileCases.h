#pragma once

// The lost-fix cases of a receiver that misleads around a loss: a lone
// reading on the spot, a held fix thrown off by reflections, a crawl out of
// a stop, and a stop seen standing that the drive after it can hardly fit.

#include "tests/workstation/reports/trips/LostFixMovingCases.h"

namespace lostfix {

// Into A at 60 km/h, 20 minutes there, out through a crawl of a minute at
// kmh, then 30 minutes at 60 km/h and a stop.
constexpr double CrawlFrom = StopArrival + 1200;

inline TTrack CrawlOut(float kmh) {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 60).Stand(1200).Move(60, kmh).Move(1800, 60).Stand(600);
    return track;
}

// Into A at 60 km/h, four minutes there, 10 km at 100 km/h and on at 40.
constexpr double FastLeg = StopArrival + 240;

inline TTrack FastAfterAStop() {
    TTrack track;
    track.StartAt(Evening).Stand(600).Move(1200, 60).Stand(240).Move(360, 100).Move(900, 40).Stand(600);
    return track;
}

inline std::vector<Case> HostileReadings() {
    std::vector<Case> cases;
    const double held = StopArrival + 1190;
    const Loss toB{held + 5, StopArrival + 2400 + 660};
    const auto reads = [](float kmh) { return [=](TTrackPoint &p) { p.O_VEL = kmh; }; };
    const auto off = [](double metres) { return [=](TTrackPoint &p) { p.O_Y += float(metres * MetreLat); }; };
    // A lone reading on the spot, on the held fix or the one before it, the
    // fix back at B; on the held fix, back moving.
    for (const float kmh : {12.0f, 15.0f}) {
        const std::string reading = " reading " + std::to_string(int(kmh)) + " km/h on the spot, back ";
        for (const double at : {held, held - 10})
            cases.push_back({"a 40-min stop, " + std::string(at == held ? "the held fix" : "the fix before it") +
                                 reading + "a minute after arriving 10 km on",
                             [=] { return Changed(ToB(40, false), at, reads(kmh)); }, {toB}, true});
        cases.push_back({"a 20-min stop, the held fix" + reading + "300 m into the next drive",
                         [=] { return Changed(StopAt(20, 60), held - 600, reads(kmh)); },
                         {{StopArrival + 595, StopArrival + 1200 + SecondsToReach(300, 60)}}, true});
    }
    // The held fix thrown 150 or 200 m off the spot, reading nothing. (With
    // fixes a minute or more apart a split of fixes takes the throw and its
    // way back for a trip of their own, so that no track with the fix shows
    // what the vehicle did.)
    for (const double metres : {150.0, 200.0}) {
        const std::string thrown = "a 40-min stop, the held fix " + std::to_string(int(metres)) + " m off, back ";
        const auto track = [=] { return Changed(ToB(40, false), held, off(metres)); };
        cases.push_back({thrown + "a minute after arriving 10 km on", track, {toB}, true});
        cases.push_back({thrown + "300 m into the next drive", track,
                         {{held + 5, StopArrival + 2400 + SecondsToReach(300, 60)}}, true});
    }
    // A garage night whose held fix was thrown 150 m off, back in the
    // garage before the vehicle leaves.
    cases.push_back({"a night in a garage, the held fix 150 m off, back before leaving",
                     [=] { return Changed(NightInAGarage(), Arrived + 50, off(150)); },
                     {{Arrived + 55, DroveOff - 600}}, true, true});
    // A crawl out of A at 5 or 8 km/h, the fix lost half a minute into it
    // and back a minute after the next arrival.
    for (const float kmh : {5.0f, 8.0f})
        cases.push_back({"a crawl out of a stop at " + std::to_string(int(kmh)) +
                             " km/h, lost 30 s into it, back a minute after arriving",
                         [=] { return CrawlOut(kmh); }, {{CrawlFrom + 35, CrawlFrom + 60 + 1800 + 60}}, false});
    // A stop the held fix saw standing half a minute, left at 100 km/h
    // where no fix read it, the fix back on the slower road after.
    cases.push_back({"a 4-min stop lost 30 s into it, 10 km at 100 km/h unseen, back at 40 km/h", FastAfterAStop,
                     {{StopArrival + 35, FastLeg + 360 + 20}}, true});
    for (Case &c : cases)
        c.slack = std::max(c.slack, Slack);
    return cases;
}

} // namespace lostfix
