#include "bench/support/ProgramState.h"
#include "bench/workstation/reports/HourFiles.h"
#include "standin/generator/FleetModel.h"
#include "tests/standin/FleetTestSupport.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/ReportHourSource.h"
#include "workstation/reports/trips/LoadingComputation.h"
#include "workstation/reports/trips/TripDetailRows.h"
#include "workstation/reports/trips/WorkloadComputation.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The demo fleet's 25 objects over the 31 local days of its month, in the
// fleet's own zone, written as hour files at set-up: the report's period
// runs from the first day's local midnight to the last day's last instant.
struct TCachedFleet {
    static constexpr int Days = 31;
    QTemporaryDir root;
    std::vector<std::pair<quint64, TSMovePoint>> objects;
    TDateTime from = 0, to = 0;

    TCachedFleet() {
        FleetOptions options;
        options.Objects = 25;
        options.Days = Days;
        options.Seed = 11;
        options.Until = EncodeDate(2024, 4, 1);
        const FleetModel model = FleetModel::Demo(options);
        SetLocalTimeZone(QTimeZone(model.UtcOffsetSeconds()));
        from = model.From();
        to = LocalToUTC(UTCToLocal(from) + Days) - 1.0 / MSecsPerDay;
        for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
            const FleetObject &object = model.Catalogue().Objects[i];
            std::vector<TTrackCacheRec> records;
            for (const TrackRow &row : model.Track(i).Rows)
                records.push_back(TrackRecord(row));
            WriteHourFiles(root.path(), object.Id, records, from, model.Until());
            objects.emplace_back(object.Id, ObjectRecord(object));
        }
    }
};

const TCachedFleet &Fleet() {
    static const TCachedFleet fleet;
    return fleet;
}

// Every hour is cached: a request is a fault of the benchmark.
class TNoServer : public TReportHourSource {
public:
    int Requests = 0;
    void BeginObject(quint64) override {}
    void FetchHour(qint64, std::vector<TTrackCacheRec> &records) override {
        ++Requests;
        records.clear();
    }
    void EndObject() override {}
};

TTrackPointSet LoadHours(const TCachedFleet &fleet, quint64 id, TNoServer &server) {
    TReportHourLoader loader(server, THourStatusTexts::Trips);
    loader.NowUtc = [&fleet] { return fleet.to + 1; };
    loader.Pump = [] {};
    loader.Status = [](int, const QString &) {};
    return loader.Load({id, QStringLiteral("Demo"), fleet.from, fleet.to, false, fleet.root.path()}).Points;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

using TRowsOfObject = qint64 (*)(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to);

qint64 StandardRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to) {
    return qint64(BuildStandardRows(points, &object, from, to, false).Rows.size());
}

qint64 DetailRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to) {
    return qint64(BuildDetailRows(points, &object, from, to, false).Rows.size());
}

// The loading report's day rows; every day of the month has passed.
qint64 LoadingRows(TTrackPointSet &points, const TSMovePoint &object, TDateTime from, TDateTime to) {
    return qint64(ComputeLoading(points, &object, from, to, to + 2, false).Days.size());
}

// Object-days per second of the trips report's computation (the hours from
// the cache, the split, fuel by sensor per row and over the period), and its
// time against merely reading the same hours.
void BM_TripsReportFleetMonth(benchmark::State &state, TVectorStart start, TRowsOfObject rowsOf, bool expectDayRows) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    double reportSeconds = 0, readSeconds = 0;
    qint64 rows = 0, objectDays = 0;
    const int days = TCachedFleet::Days;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects)
            benchmark::DoNotOptimize(LoadHours(fleet, id, server).data());
        const auto t1 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects) {
            EnterVectorState(start);
            TTrackPointSet points = LoadHours(fleet, id, server);
            rows += rowsOf(points, object, fleet.from, fleet.to);
        }
        const auto t2 = std::chrono::steady_clock::now();
        readSeconds += Seconds(t1 - t0);
        reportSeconds += Seconds(t2 - t1);
        objectDays += qint64(fleet.objects.size()) * days;
        state.SetIterationTime(Seconds(t2 - t1));
    }
    if (server.Requests != 0 || rows == 0 || (expectDayRows && rows != objectDays)) {
        state.SkipWithError("the hours did not all come from the cache, or the rows are not the object-days");
        return;
    }
    state.SetItemsProcessed(objectDays);
    state.counters["rows_per_month"] = double(rows) / double(state.iterations());
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
void ReportSetup(benchmark::internal::Benchmark *b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}
const bool registered = (RegisterInBothStates("BM_TripsReportFleetMonth/Standard", BM_TripsReportFleetMonth, ReportSetup,
                                              StandardRows, false),
                         RegisterInBothStates("BM_TripsReportFleetMonth/Detail", BM_TripsReportFleetMonth, ReportSetup,
                                              DetailRows, false),
                         RegisterInBothStates("BM_TripsReportFleetMonth/Loading", BM_TripsReportFleetMonth, ReportSetup,
                                              LoadingRows, true),
                         true);

// Object-days per second of the workload report: the fleet as one group,
// each object-day its own row loading its 25 hours from the cache, against
// reading the month's hours once per object.
void BM_WorkloadFleetMonth(benchmark::State &state) {
    const TCachedFleet &fleet = Fleet();
    TNoServer server;
    TSMovePointSet objects;
    std::vector<TWorkloadObject> group;
    for (const auto &[id, object] : fleet.objects) {
        objects[id] = object;
        group.push_back({id, object.Name});
    }
    TWorkloadComputation workload(server, objects);
    workload.Period = TWorkloadPeriod::FromDates(UTCToLocal(fleet.from), UTCToLocal(fleet.to));
    workload.CacheFolder = fleet.root.path();
    workload.NowLocal = [&fleet] { return UTCToLocal(fleet.to) + 2; };
    workload.Pump = [] {};
    double reportSeconds = 0, readSeconds = 0;
    qint64 rows = 0;
    double moving = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto &[id, object] : fleet.objects)
            benchmark::DoNotOptimize(LoadHours(fleet, id, server).data());
        const auto t1 = std::chrono::steady_clock::now();
        workload.BeginGroup(QStringLiteral("Demo"), group);
        for (int r = 0; r < workload.RecordCount(); ++r)
            workload.Compute(r);
        const auto t2 = std::chrono::steady_clock::now();
        rows += workload.RecordCount();
        moving += workload.Totals().TotalMoving;
        readSeconds += Seconds(t1 - t0);
        reportSeconds += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t2 - t1));
    }
    const qint64 objectDays = qint64(state.iterations()) * qint64(fleet.objects.size()) * TCachedFleet::Days;
    if (server.Requests != 0 || rows != objectDays || moving <= 0) {
        state.SkipWithError("the hours did not all come from the cache, or the rows are not the object-days");
        return;
    }
    state.SetItemsProcessed(rows);
    state.counters["report_to_read_time"] = reportSeconds / readSeconds;
}
BENCHMARK(BM_WorkloadFleetMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
