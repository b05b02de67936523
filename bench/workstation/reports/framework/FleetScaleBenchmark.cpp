// The reports over a fleet of the size dispatchers run (ScaleFleet.h),
// against the stand-in server on loopback and from the hour cache.
// From the server each report's rows are computed for every object into an
// empty hour cache, taking turns with one query per object over the period
// fetching the same rows (A B A B…, KALVISTO_SCALE_PAIRS pairs, 2): the
// ratio is each pair's own, so the server's drift does not decide it. From
// the cache the run asks nothing of the server (a request fails the
// measure), once from hour files in memory and once from hour files dropped
// from the page cache (cold_s); the cache is filled from the server first
// when the measure runs alone. The report window's measures follow
// (FleetWindowMeasures.cpp). Each figure carries the process's peak memory
// over it. Minutes at full scale, so not run with the others:
// scripts/run-benchmarks.sh --fleet-scale.

#include "bench/support/OffscreenApplication.h"
#include "bench/support/PeakMemory.h"
#include "bench/workstation/reports/framework/FleetWindowMeasures.h"
#include "bench/workstation/reports/framework/ScaleFleet.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

using TPeriods = std::vector<std::pair<TDateTime, TDateTime>>;

// The trips report's rows of every object over the period.
qint64 TripsRows(TServedFleet &fleet, TReportHourSource &source) {
    TReportHourLoader loader(source, THourStatusTexts::Trips, fleet.QuietHooks());
    qint64 rows = 0;
    for (const auto &[id, object] : fleet.objects) {
        TTrackPointSet points =
            loader.Load({id, object.MapText, fleet.from, fleet.to, false, fleet.CacheRoot()}).Points;
        rows += qint64(BuildStandardRows(points, &object, fleet.from, fleet.to, false).Rows.size());
    }
    return rows;
}

// The fleet summary's row of every object over each of the periods.
qint64 SummaryRows(TServedFleet &fleet, TReportHourSource &source, const TPeriods &periods, TSummaryTexts texts) {
    TObjectSummary summary(source);
    summary.Hooks = fleet.QuietHooks();
    qint64 rows = 0;
    for (const auto &[id, object] : fleet.objects)
        for (std::size_t m = 0; m < periods.size(); ++m) {
            TObjectSummaryRequest request;
            request.ObjectId = id;
            request.From = periods[m].first;
            request.To = periods[m].second;
            request.Texts = texts;
            request.MonthName = YearPeriod::MonthName(int(m));
            request.Announce = m == 0;
            request.CacheRoot = fleet.CacheRoot();
            summary.LoadObjectSummary(&object, request);
            rows += summary.HasRow ? 1 : 0;
        }
    return rows;
}

TPeriods FleetPeriod(const TServedFleet &fleet) { return {{fleet.from, fleet.to}}; }

TPeriods Months(const TServedFleet &fleet) {
    TPeriods months;
    for (const YearPeriod::TMonth &month : fleet.months)
        months.emplace_back(month.From, month.To);
    return months;
}

TPeriods Year(const TServedFleet &fleet) { return {{fleet.months.front().From, fleet.months.back().To}}; }

// A report's rows of the whole fleet from the given source.
struct TFleetReport {
    std::string name;
    TServedFleet::TSpan span;
    qint64 (*rows)(TServedFleet &fleet, TReportHourSource &source);
};

using TSpan = TServedFleet::TSpan;

const TFleetReport OverPeriod[] = {
    {"Trips", TSpan::Period, TripsRows},
    {"FleetSummary", TSpan::Period,
     [](TServedFleet &f, TReportHourSource &s) { return SummaryRows(f, s, FleetPeriod(f), TSummaryTexts::Period); }},
};

const TFleetReport OverYear[] = {
    {"YearlySummary", TSpan::Year,
     [](TServedFleet &f, TReportHourSource &s) { return SummaryRows(f, s, Months(f), TSummaryTexts::Month); }},
    {"FleetSummaryOverYear", TSpan::Year,
     [](TServedFleet &f, TReportHourSource &s) { return SummaryRows(f, s, Year(f), TSummaryTexts::Period); }},
};

qint64 FromServer(TServedFleet &fleet, const TFleetReport &report) {
    TDbReportHourSource source(fleet.trackQuery, fleet.read);
    return report.rows(fleet, source);
}

// Each iteration a pair: one query per object (A), then the report from
// the server into an empty cache (B), which then stays for the cache runs.
void FromTheServer(benchmark::State &state, const TFleetReport &report) {
    TServedFleet &fleet = Fleet();
    std::vector<double> ratios;
    double baseSeconds = 0, peak = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const double base = SecondsOf([&] { fleet.FetchOncePerObject(); });
        fleet.EmptyCache();
        const TStage run = MeasureStage([&] { rows = FromServer(fleet, report); });
        fleet.Filled(report.span);
        baseSeconds += base;
        peak = std::max(peak, run.PeakMb);
        ratios.push_back(run.Seconds / base);
        state.SetIterationTime(run.Seconds);
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peak;
    state.counters["one_query_s"] = baseSeconds / double(ratios.size());
    state.counters["ratio_to_one_query"] = Median(ratios);
    state.counters["highest_ratio"] = *std::max_element(ratios.begin(), ratios.end());
}

// One run from hour files in memory (the figure), then one from files
// dropped from the page cache; no request may reach the server.
void FromTheCache(benchmark::State &state, const TFleetReport &report) {
    TServedFleet &fleet = Fleet();
    fleet.EnsureCached(report.span);
    qint64 rows = 0;
    TStage warm, cold;
    int requests = 0;
    for (auto _ : state) {
        TCacheOnly server(fleet.Now() - OneHour);
        warm = MeasureStage([&] { rows = report.rows(fleet, server); });
        state.SetIterationTime(warm.Seconds);
        state.PauseTiming();
        const int files = fleet.DropCacheFromMemory();
        std::fprintf(stderr, "%s: %d hour files dropped from memory\n", report.name.c_str(), files);
        TCacheOnly coldServer(fleet.Now() - OneHour);
        cold = MeasureStage([&] { report.rows(fleet, coldServer); });
        requests = server.Requests + coldServer.Requests;
        state.ResumeTiming();
    }
    if (requests > 0) {
        state.SkipWithError(("the run from the cache asked the server for " + std::to_string(requests) + " hours")
                                .c_str());
        return;
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = warm.PeakMb;
    state.counters["cold_s"] = cold.Seconds;
    state.counters["cold_peak_MB"] = cold.PeakMb;
}

void Register(std::span<const TFleetReport> reports) {
    const int pairs = ScaleSetting("KALVISTO_SCALE_PAIRS", 2);
    for (const TFleetReport &report : reports) {
        benchmark::RegisterBenchmark((report.name + "/Server").c_str(), FromTheServer, report)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(pairs);
        benchmark::RegisterBenchmark((report.name + "/Cache").c_str(), FromTheCache, report)
            ->Unit(benchmark::kSecond)
            ->UseManualTime()
            ->Iterations(1);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("KALVISTO_DEFAULTS_FILE"))
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_DEFAULTS_FILE);
    OffscreenApplication<QApplication>();
    // The window's measures read the period's hours that the computations
    // over it leave in the cache.
    Register(OverPeriod);
    RegisterWindowMeasures();
    Register(OverYear);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ReleaseFleet();
    benchmark::Shutdown();
    return 0;
}
