// The geofence test and the distance as the reports run them: over 1 M points
// against a circle, a 12-vertex and a 200-vertex polygon, and over 1 M steps,
// each against a loop that only reads the same points. Nothing allocates.

#include "bench/support/ProgramState.h"
#include "bench/support/RatioReporter.h"
#include "workstation/map/geometry/MapGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Walks one million points through the zone test and the distance formula, and through a plain sum
// whose time is the cost of reading them. The points are built once and shared, so the loops
// differ only in the work done for each point. PointInZone and Distance are registered through
// RegisterInBothStates and get a TVectorStart to enter before each pass.
constexpr int kPoints = 1000000;

struct TPoint {
    float lon, lat;
};

// Longitude and latitude swing by 0.02 degrees at different rates, so the track does not retrace
// one closed loop but sweeps the area, inside and outside the zones.
const std::vector<TPoint> &Points() {
    static const std::vector<TPoint> points = [] {
        std::vector<TPoint> result(kPoints);
        for (int i = 0; i < kPoints; ++i) // a wandering track around the zones
            result[std::size_t(i)] = {float(37.6 + 0.02 * std::sin(i * 0.001)), float(55.75 + 0.02 * std::cos(i * 0.0013))};
        return result;
    }();
    return points;
}

// One vertex stands for a circle, centred at latitude 55.75 and longitude 37.615. More give a
// polygon on an ellipse around 55.75, 37.6: of 12 vertices, number 3 is at 90 degrees, latitude
// 55.76.
TZone Ring(int vertices) {
    TZone zone;
    zone.Type = vertices == 1 ? TZone::Circle : TZone::Polygon;
    zone.Radius = 1000;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * M_PI * i / vertices;
        zone.Points.push_back({55.75 + 0.01 * std::sin(angle), 37.6 + 0.015 * std::cos(angle), i});
    }
    return zone;
}

void Baseline(benchmark::State &state) {
    for (auto _ : state) {
        float sum = 0;
        for (const TPoint &point : Points())
            sum += point.lon + point.lat;
        // The sum has to be used, or the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void PointInZone(benchmark::State &state, TVectorStart start) {
    const TZone zone = Ring(int(state.range(0)));
    for (auto _ : state) {
        // Runs within the timed part, but once for a million tests.
        EnterVectorState(start);
        int inside = 0;
        for (const TPoint &point : Points())
            inside += MapGeometry::PointInZone(zone, point.lon, point.lat);
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void Distance(benchmark::State &state, TVectorStart start) {
    for (auto _ : state) {
        EnterVectorState(start);
        double sum = 0;
        const std::vector<TPoint> &points = Points();
        // Starts at 1 because each step needs the point before it, so a million points give
        // 999,999 steps.
        for (std::size_t i = 1; i < points.size(); ++i)
            sum += MapGeometry::Distance(true, 1, 0, 10, points[i - 1].lat, points[i - 1].lon, points[i].lat,
                                         points[i].lon);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(Baseline)->Unit(benchmark::kMillisecond);
// The initialiser runs before main(), which puts the benchmarks in place before
// RunSpecifiedBenchmarks looks for them. The comma operators turn the two calls into one value;
// its being true means nothing more.
const bool registered =
    (RegisterInBothStates("PointInZone", PointInZone,
                          [](benchmark::internal::Benchmark *b) {
                              // The arguments reach Ring() as vertex counts: a circle, then 12 and
                              // 200 vertices.
                              b->Arg(1)->Arg(12)->Arg(200)->Unit(benchmark::kMillisecond);
                          }),
     RegisterInBothStates("Distance", Distance,
                          [](benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond); }),
     true);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "Baseline", [](const std::string &name, double time, double ratio) {
            // A pass of 4 ms prints as 250,000,000 points/s.
            std::printf("%-16s %14.0f points/s, %6.1f times the baseline's time\n", name.c_str(), kPoints / time,
                        ratio);
        });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
