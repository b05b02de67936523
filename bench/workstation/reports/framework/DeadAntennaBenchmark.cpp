// Every object without a fix for the whole month (a dead antenna): the
// reports that load day by day or month by month, against the stand-in
// server on loopback, each from an empty hour cache. Each report runs as the
// report does, looking for the fixes around each period, and as it ran
// before that search existed: the same periods through the hour loop
// without it and the same pass. Taking turns (A B A B…, KALVISTO_PAIRS
// pairs, 2), with the server's requests counted: requests_ratio and
// time_ratio are the report's against the one without the search; cpu_s
// and cpu_before_s their processor time (user and system, this process
// alone, not the server's). The fleet: KALVISTO_DEAD_OBJECTS (25) demo
// objects over 31 days up to two hours ago, so every hour has ended;
// KALVISTO_DEAD_FIXES=1 keeps the demo tracks' fixes, whose periods rarely
// need the search.

#include "bench/support/Measures.h"
#include "bench/workstation/reports/ServedFleet.h"
#include "tests/standin/FleetTestSupport.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/objectdays/LoadingComputation.h"
#include "workstation/reports/objectsummary/DayRows.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"
#include "workstation/reports/objectsummary/SummaryPass.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/workload/WorkloadComputation.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct TDeadFleet {
    FleetModel model;
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    TSMovePointSet objects;
    std::vector<TWorkloadObject> group;
    TDateTime from = 0, to = 0;
    int requests = 0;

    TDeadFleet() : model(FleetModel::Demo(EndedDemoFleet(ScaleSetting("KALVISTO_DEAD_OBJECTS", 25), 31))) {
        SetLocalTimeZone(QTimeZone(model.UtcOffsetSeconds()));
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        const QString path = sandbox.StandinDatabase();
        WriteServedFleet(
            model, path,
            [&](std::size_t i, const ObjectTrack &) {
                const FleetObject &object = model.Catalogue().Objects[i];
                objects[object.Id] = ObjectRecord(object);
                objects[object.Id].MapText = object.Name;
                group.push_back({object.Id, object.Name});
            },
            KeepFixes() ? std::function<void(TrackRow &)>() : [](TrackRow &row) { row.Nav = 0; });
        ConnectTrackQuery(session, trackQuery, sandbox.ThroughServer(path));
        session.OnStatement = [this](const QString &sql) {
            requests += sql.contains(QLatin1String("GET_GROUP_TRACK1585"));
        };
        from = model.From();
        to = model.Until();
    }

    static bool KeepFixes() { return ScaleSetting("KALVISTO_DEAD_FIXES", 0) == 1; }

    TDateTime NowUtc() const { return to + 2 * OneHour; }
    TDateTime NowLocal() const { return UTCToLocal(NowUtc()); }

    TReportHourHooks Hooks() const {
        TReportHourHooks hooks;
        hooks.NowUtc = [now = NowUtc()] { return now; };
        hooks.Pump = [] {};
        return hooks;
    }
};

std::unique_ptr<TDeadFleet> theFleet;

TDeadFleet &DeadFleet() {
    if (!theFleet)
        theFleet = std::make_unique<TDeadFleet>();
    return *theFleet;
}

// One run of a report into a fresh hour cache (or none): the rows it made.
struct TRun {
    TRun(TDeadFleet &deadFleet, bool withoutCache) : fleet(deadFleet), noCache(withoutCache) {}

    TDeadFleet &fleet;
    TDbReportHourSource source{fleet.trackQuery, fleet.read};
    TReportHourSource::TReportScope report{source};
    QTemporaryDir user;
    bool noCache;
    QString CacheRoot() const { return user.path() + QStringLiteral("/RoutesCash6"); }

    // The hours of a period as the reports loaded them before they looked
    // for the fixes around it.
    TTrackPointSet HoursAlone(quint64 id, const TSMovePoint &object, TDateTime from, TDateTime to,
                              const TTrackSlots &pointSlots = TTrackSlots{}) {
        TReportHourLoader loader(source, THourStatusTexts::Loading, fleet.Hooks());
        return loader.Load({id, object.MapText, from, to, noCache, CacheRoot()}, pointSlots).Points;
    }
};

using TPeriods = std::vector<std::pair<TDateTime, TDateTime>>;

// The summary of each object over each period in turn, object by object.
qint64 Summaries(TRun &run, const TPeriods &periods, TSummaryRules rules, TSummaryTexts texts, bool search) {
    TObjectSummary summary(run.source);
    summary.Hooks = run.fleet.Hooks();
    TObjectSummaryRequest request;
    request.Rules = rules;
    request.Texts = texts;
    request.NoCache = run.noCache;
    request.CacheRoot = run.CacheRoot();
    qint64 rows = 0;
    for (const auto &[id, object] : run.fleet.objects)
        for (std::size_t p = 0; p < periods.size(); ++p) {
            request.ObjectId = id;
            std::tie(request.From, request.To) = periods[p];
            request.Announce = p == 0;
            if (search) {
                summary.LoadObjectSummary(&object, request);
                rows += summary.HasRow;
            } else {
                TTrackPointSet points =
                    run.HoursAlone(id, object, request.From, request.To, TObjectSummary::SwitchSlots(object));
                benchmark::DoNotOptimize(RunSummaryPass(object, points, request));
                ++rows;
            }
        }
    return rows;
}

qint64 ByDays(TRun &run, bool search) {
    const TSummaryDays days(run.fleet.from, run.fleet.to);
    TPeriods periods;
    for (int day = 0; day < days.Count(); ++day)
        periods.emplace_back(days.DayFrom(day), days.DayTo(day));
    return Summaries(run, periods, TSummaryRules::Day, TSummaryTexts::Day, search);
}

qint64 Yearly(TRun &run, bool search) {
    TPeriods periods;
    for (const YearPeriod::TMonth &month :
         YearPeriod::Months(ToQDateTime(UTCToLocal(run.fleet.to)).date().year()))
        periods.emplace_back(month.From, month.To);
    return Summaries(run, periods, TSummaryRules::Period, TSummaryTexts::Month, search);
}

// Day by day, and within a day object by object.
qint64 Workload(TRun &run, bool search) {
    TWorkloadComputation computation(run.source, run.fleet.objects);
    computation.Period = TWorkloadPeriod::FromDates(UTCToLocal(run.fleet.from), UTCToLocal(run.fleet.to));
    computation.IgnoreCache = run.noCache;
    computation.CacheFolder = run.CacheRoot();
    computation.Hooks = run.fleet.Hooks();
    computation.NowLocal = [&run] { return run.fleet.NowLocal(); };
    computation.BeginGroup(QStringLiteral("Dead"), run.fleet.group);
    qint64 rows = 0;
    for (int record = 0; record < computation.RecordCount(); ++record) {
        if (search) {
            computation.Compute(record);
        } else {
            const TWorkloadRecord at = WorkloadRecordAt(record, int(run.fleet.group.size()));
            const quint64 id = run.fleet.group[std::size_t(at.Object)].Id;
            const TSMovePoint &object = run.fleet.objects.at(id);
            const TDateTime dayFrom = computation.Period.DayFrom(at.Day);
            const TDateTime dayTo = computation.Period.DayTo(at.Day);
            TTrackPointSet points = run.HoursAlone(id, object, dayFrom, dayTo);
            benchmark::DoNotOptimize(
                ComputeObjectDay(points, &object, dayFrom, dayTo, run.fleet.NowLocal(), false));
        }
        ++rows;
    }
    return rows;
}

struct TDayReport {
    std::string name;
    qint64 (*rows)(TRun &run, bool search);
};

const TDayReport Reports[] = {{"ByDays", ByDays}, {"Workload", Workload}, {"Yearly", Yearly}};

struct TMeasure {
    double seconds = 0;
    double processorSeconds = 0;
    int requests = 0;
    qint64 rows = 0;
};

TMeasure Measure(const TDayReport &report, bool search, bool noCache) {
    TDeadFleet &fleet = DeadFleet();
    TRun run(fleet, noCache);
    TMeasure measure;
    const int before = fleet.requests;
    const double processor = ProcessorSeconds();
    measure.seconds = SecondsOf([&] { measure.rows = report.rows(run, search); });
    measure.processorSeconds = ProcessorSeconds() - processor;
    measure.requests = fleet.requests - before;
    return measure;
}

// The requests of the last pair of each report and cache setting: with the
// search and without it.
std::map<std::pair<std::string, bool>, std::pair<int, int>> counted;

void Pairs(benchmark::State &state, const TDayReport &report, bool noCache) {
    std::vector<double> ratios, processor, processorBefore;
    TMeasure without, with;
    for (auto _ : state) {
        without = Measure(report, false, noCache);
        with = Measure(report, true, noCache);
        if (with.rows != without.rows) {
            state.SkipWithError("the report and the hours alone made different rows");
            return;
        }
        ratios.push_back(with.seconds / without.seconds);
        processor.push_back(with.processorSeconds);
        processorBefore.push_back(without.processorSeconds);
        state.SetIterationTime(with.seconds);
    }
    counted[{report.name, noCache}] = {with.requests, without.requests};
    state.counters["rows"] = double(with.rows);
    state.counters["time_before_s"] = without.seconds;
    state.counters["time_ratio"] = Median(ratios);
    state.counters["cpu_s"] = Median(processor);
    state.counters["cpu_before_s"] = Median(processorBefore);
}

// The requests the pairs counted (a pair of its own when run alone), and
// their ratio.
void Requests(benchmark::State &state, const TDayReport &report, bool noCache) {
    for (auto _ : state) {
        if (!counted.count({report.name, noCache}))
            counted[{report.name, noCache}] = {Measure(report, true, noCache).requests,
                                               Measure(report, false, noCache).requests};
        state.SetIterationTime(0);
    }
    const auto [with, without] = counted[{report.name, noCache}];
    state.counters["requests"] = with;
    state.counters["requests_before"] = without;
    state.counters["requests_ratio"] = double(with) / std::max(without, 1);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("KALVISTO_DEFAULTS_FILE"))
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_DEFAULTS_FILE);
    QCoreApplication application(argc, argv);
    const int pairs = ScaleSetting("KALVISTO_PAIRS", 2);
    for (const TDayReport &report : Reports)
        for (const bool noCache : {false, true}) {
            const std::string name = report.name + (noCache ? "/NoCache" : "/Cache");
            benchmark::RegisterBenchmark(name.c_str(), Pairs, report, noCache)
                ->Unit(benchmark::kSecond)
                ->UseManualTime()
                ->Iterations(pairs);
            benchmark::RegisterBenchmark((name + "/Requests").c_str(), Requests, report, noCache)
                ->UseManualTime()
                ->Iterations(1);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theFleet.reset();
    benchmark::Shutdown();
    return 0;
}
