/*
 * Builds a synthetic month of track points for one object and measures how long the track analysis
 * takes over it. The points are made once per benchmark run; every iteration then copies them into
 * one shared path and enters the requested vector state with the clock stopped, and only building
 * the analysis and running it is timed. Registration happens while the program's globals are
 * initialised.
 */
#include "bench/support/ProgramState.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/TrackAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

// A month of one truck every ~10 s: 20-minute drives and 10-minute stops,
// sensor noise on the fuel level, now and then a fill, a drain, a point without
// navigation and a gap of a few minutes.
TTrackPointSet MonthOfPoints(std::size_t count) {
    // A fixed seed gives the same points in every run. All draws share this one sequence, so
    // adding or removing a call to random() changes every later point.
    std::uint32_t seed = 12345;
    auto random = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a value from 0 up to but not including 1.
        return (seed >> 8) / double(1u << 24);
    };
    TTrackPointSet points;
    points.reserve(count);
    TDateTime time = EncodeDate(2026, 3, 1);
    double lon = 37.6, lat = 55.7, fuel = 400;
    for (std::size_t i = 0; i < count; ++i) {
        time += (random() < 0.001 ? 400 : 8 + 5 * random()) * OneSecond;
        // The time counts days, so times 1440 it is minutes: of every 30, the first 20 are
        // driving.
        const bool moving = std::fmod(time * 1440, 30) < 20;
        const float speed = moving ? float(30 + 40 * random()) : 0;
        lon += moving ? speed * 1e-5 * std::cos(i * 1e-3) : 0;
        lat += moving ? speed * 1e-5 * std::sin(i * 1e-3) : 0;
        fuel -= moving ? 0.02 : 0.001;
        if (random() < 0.0002)
            fuel += 150; // a fill
        else if (random() < 0.0001)
            fuel -= 80; // a drain
        // At 0.02 a moving point, 19,000 of them take the level from 400 to 20; without this
        // refill a long track would go below zero.
        if (fuel < 20)
            fuel = 400;
        TTrackPoint p;
        p.REG_TIME = time;
        p.O_X = float(lon);
        p.O_Y = float(lat);
        p.O_H = float(150 + 20 * random());
        p.O_VEL = speed;
        p.O_FUEL1 = float(fuel / 2 + random());
        p.O_FUEL2 = float(fuel / 2 + random());
        p.FUEL = p.O_FUEL1 + p.O_FUEL2;
        p.FUEL_2 = float(fuel);
        p.O_POW = float(moving ? 27.5 : 24.5);
        p.O_PTYPE = qint16(random() < 0.01 ? 2 : 0);
        p.Digital[0] = qint16(moving);
        p.Flags = random() < 0.01 ? 0 : tpNavValid;
        points.push_back(p);
    }
    return points;
}

void BM_AnalyseMonthOfPoints(benchmark::State &state, TVectorStart start) {
    FuelDeltaSmoothing = true;
    TSMovePoint object;
    object.Sensors[1001].Id = 1001;
    object.Options = ooCheckVoltage | ooLevelSmoothing;
    object.Voltage = 24;
    object.Rash2 = 0.35f;
    const TTrackPointSet month = MonthOfPoints(std::size_t(state.range(0)));
    TTrackContainer path;
    path.CheckVoltage = true;
    path.DigitalCount = 1;
    path.AnalogCount = 2;
    path.AnalogColumns = {10, 18};
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh points each time, whatever the previous pass left in the path.
        path.Points = month;
        EnterVectorState(start);
        state.ResumeTiming();
        TTrackAnalysis analysis(&object, true);
        analysis.Analyse(path, month.front().REG_TIME, month.back().REG_TIME);
        benchmark::DoNotOptimize(path.Events.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["events"] = double(path.Events.size());
}
const bool registered = (RegisterInBothStates("BM_AnalyseMonthOfPoints", BM_AnalyseMonthOfPoints,
                                              [](benchmark::internal::Benchmark *b) {
                                                  // An average step of about 10.9 s, gaps included,
                                                  // makes 250,000 points some 31.5 days.
                                                  b->Arg(250000)->Unit(benchmark::kMillisecond);
                                              }),
                         true);

} // namespace
