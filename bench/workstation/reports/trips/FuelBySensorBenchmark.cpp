/*
 * Compares many short fuel calculations with one long one on the same points. Each iteration calls
 * FuelBySensor for 300 consecutive stretches of the list, alternating parking and trip, then once
 * from the first point to the last. Only the 300 calls count as the iteration's time, and their
 * ratio to the single walk shows what the cost per row adds.
 */
#include "bench/workstation/reports/DemoMonth.h"
#include "workstation/reports/framework/FuelBySensor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int Rows = 300;

// 30,000 points of the demo month, as a report's point list.
const TTrackPointSet &Points() {
    // Built once on first use and shared by both smoothing cases; a shorter month gives a shorter
    // list.
    static const TTrackPointSet points = [] {
        const TDemoMonth &month = TDemoMonth::Get();
        TTrackPointSet list;
        for (std::size_t i = 0; i < month.Records.size() && list.size() < 30000; ++i)
            RecordToPoint(month.Records[i], list.emplace_back());
        return list;
    }();
    return points;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A report's rows: parkings and trips in turn, each over its own stretch of
// the list, against one walk over every point.
void BM_FuelBySensorPerRow(benchmark::State &state) {
    const TTrackPointSet &points = Points();
    // A copy, so the smoothing option and the added sensor don't reach the shared month.
    TSMovePoint object = TDemoMonth::Get().Object;
    if (state.range(0))
        object.Options |= ooLevelSmoothing;
    object.Sensors[1001] = TSensorInfo();
    // 30,000 points give 100 a row: row 0 spans points 0 to 99, row 1 points 100 to 199. The list
    // needs at least 300 points for a step above zero.
    const std::size_t step = points.size() / Rows;
    double rowSeconds = 0, walkSeconds = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < Rows; ++r) {
            const TDateTime from = points[r * step].REG_TIME;
            const TDateTime to = points[std::min(points.size(), (r + 1) * step) - 1].REG_TIME;
            benchmark::DoNotOptimize(
                FuelBySensor(points, object, 0, r % 2 ? fkTrip : fkParkingOrPeriod, from, to));
        }
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FuelBySensor(points, object, 0, fkParkingOrPeriod, points.front().REG_TIME,
                                              points.back().REG_TIME));
        const auto t2 = std::chrono::steady_clock::now();
        rowSeconds += Seconds(t1 - t0);
        walkSeconds += Seconds(t2 - t1);
        rows += Rows;
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.SetItemsProcessed(rows);
    state.counters["points"] = double(points.size());
    state.counters["rows_time_to_one_walk"] = rowSeconds / walkSeconds;
}
BENCHMARK(BM_FuelBySensorPerRow)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("smoothing")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
