// The parking analysis over a month of one object's points.

#include "bench/support/ProgramState.h"
#include "workstation/map/parkings/ParkingAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A point every 10 s for 30 days: 25-minute drives and 15-minute stops,
// now and then a point without navigation.
TTrackPointSet MonthOfOneObject() {
    // A day holds 8640 steps of 10 s, so the set has 259,200 points.
    constexpr std::size_t count = 30 * 8640;
    TTrackPointSet points(count);
    double lon = 37.6, lat = 55.7;
    for (std::size_t i = 0; i < count; ++i) {
        TTrackPoint &p = points[i];
        p.REG_TIME = EncodeDate(2026, 3, 1) + double(i) * 10 * OneSecond;
        // The cycle is 240 points, or 40 minutes: remainders 0 to 149 drive for 25 minutes and 150
        // to 239 stand for 15.
        const bool moving = i % 240 < 150;
        p.O_VEL = moving ? float(20 + i % 50) : 0;
        // The heading turns slowly with the index, and a stop leaves the position unchanged. The
        // sums stay in double so that rounding to float does not build up from point to point.
        lon += moving ? 2e-4 * std::cos(i * 1e-3) : 0;
        lat += moving ? 2e-4 * std::sin(i * 1e-3) : 0;
        p.O_X = float(lon);
        p.O_Y = float(lat);
        p.O_H = float(150 + i % 7);
        p.O_POW = 27.5f;
        // Point 0 is among those without navigation. As 101 shares no factor with 240, such points
        // fall in drives and stops alike.
        p.Flags = i % 101 == 0 ? 0 : tpNavValid;
    }
    return points;
}

void BM_ParkingAnalysisMonth(benchmark::State &state, TVectorStart start) {
    const TTrackPointSet points = MonthOfOneObject();
    TSMovePoint object;
    object.Options = ooCheckVoltage;
    object.Voltage = 24;
    const TParkingAnalysis analysis(object, points.front().REG_TIME, true);
    std::size_t parkings = 0;
    for (auto _ : state) {
        // Entered anew before each run, so that no iteration inherits the state the previous one
        // left.
        EnterVectorState(start);
        const TParkingRows rows = analysis.Run(points);
        parkings = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
    state.counters["parkings"] = double(parkings);
}

// The comma expression makes registration run while statics are initialised, before main looks for
// benchmarks.
const bool registered = (RegisterInBothStates("BM_ParkingAnalysisMonth", BM_ParkingAnalysisMonth,
                                              [](benchmark::internal::Benchmark *b) {
                                                  b->Unit(benchmark::kMillisecond);
                                              }),
                         true);

} // namespace

BENCHMARK_MAIN();
