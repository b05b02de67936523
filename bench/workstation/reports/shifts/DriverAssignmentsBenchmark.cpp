#include "workstation/reports/shifts/DriverAssignments.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 25 objects x 31 days, about six registrations a day per object: drivers
// taking over through the day and an end in the evening, in time order.
TDriverRegistrations MonthOfRegistrations() {
    std::mt19937 random(7);
    TDriverRegistrations rows;
    const TDateTime first = EncodeDate(2024, 3, 1);
    for (int day = 0; day < 31; ++day)
        for (quint64 object = 1; object <= 25; ++object)
            for (int k = 0; k < 6; ++k) {
                TDriverRegistration row;
                row.OBJ_ID = object;
                row.ELEM_ID = k == 5 ? 0 : int(100 + random() % 40);
                row.OBJ_TIME = first + day + (6 + 2.5 * k) * OneHour + double(random() % 600) * OneSecond;
                rows.push_back(row);
            }
    SortRegistrations(rows);
    return rows;
}

// Assignments per second of BuildAssignments over the month, against sorting
// the same rows by time.
void BM_DriverAssignmentsMonth(benchmark::State &state) {
    const TDriverRegistrations rows = MonthOfRegistrations();
    TDriverRegistrations shuffled = rows;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    const TDateTime end = EncodeDate(2024, 4, 1);
    double buildSeconds = 0, sortSeconds = 0;
    qint64 assignments = 0;
    for (auto _ : state) {
        TDriverRegistrations sorted = shuffled;
        const auto t0 = std::chrono::steady_clock::now();
        SortRegistrations(sorted);
        const auto t1 = std::chrono::steady_clock::now();
        const std::vector<TAssignment> built = BuildAssignments(rows, end, end);
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sorted.data());
        assignments += qint64(built.size());
        sortSeconds += Seconds(t1 - t0);
        buildSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    state.SetItemsProcessed(assignments);
    state.counters["build_to_sort_time"] = buildSeconds / sortSeconds;
}
BENCHMARK(BM_DriverAssignmentsMonth)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
