// A dispatcher's month of garage nights against the stand-in server on
// loopback: KALVISTO_NIGHT_OBJECTS (25) demo objects over 30 days up to two
// hours ago, every tracker without a fix from 21:00 to 07:00 local each
// night, holding its last fix as a tracker does, while buses still drive at
// 21:00. The month's run of the fleet by days, in the fleet summary, in the
// trips report and in the yearly summary (its months added up): counters in
// km, and the largest difference between them, which a loss placed alike
// by every period keeps at 0.

#include "bench/support/Measures.h"
#include "bench/workstation/reports/ServedFleet.h"
#include "tests/standin/FleetTestSupport.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/objectsummary/DayRows.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Whether a row's local time lies in the night without a fix.
bool AtNight(TDateTime utc, int offsetSeconds) {
    const double hour = std::fmod(utc + offsetSeconds / 86400.0, 1.0) * 24;
    return hour >= 21 || hour < 7;
}

struct TNightFleet {
    FleetModel model;
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    std::vector<std::pair<quint64, TSMovePoint>> objects;
    TDateTime from = 0, to = 0;

    TNightFleet() : model(FleetModel::Demo(EndedDemoFleet(ScaleSetting("KALVISTO_NIGHT_OBJECTS", 25), 30))) {
        SetLocalTimeZone(QTimeZone(model.UtcOffsetSeconds()));
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        const QString path = sandbox.StandinDatabase();
        // Each object's rows come in time order; a row earlier than the last begins the next object.
        TrackRow held;
        TDateTime last = 0;
        const int offset = model.UtcOffsetSeconds();
        WriteServedFleet(
            model, path,
            [&](std::size_t i, const ObjectTrack &) {
                const FleetObject &object = model.Catalogue().Objects[i];
                objects.emplace_back(object.Id, ObjectRecord(object));
                objects.back().second.MapText = object.Name;
            },
            [&](TrackRow &row) {
                if (row.RegTime < last)
                    held = {};
                last = row.RegTime;
                if (!AtNight(row.RegTime, offset)) {
                    if (row.Nav & 1)
                        held = row;
                    return;
                }
                row.Nav = 0;
                row.Vel = 0;
                if (held.RegTime > 0) {
                    row.X = held.X;
                    row.Y = held.Y;
                }
            });
        ConnectTrackQuery(session, trackQuery, sandbox.ThroughServer(path));
        from = model.From();
        to = model.Until();
    }

    TReportHourHooks Hooks() const {
        TReportHourHooks hooks;
        hooks.NowUtc = [now = to + 2 * OneHour] { return now; };
        hooks.Pump = [] {};
        return hooks;
    }
};

struct TMonth {
    explicit TMonth(TNightFleet &nightFleet) : fleet(nightFleet) {}

    TNightFleet &fleet;
    TDbReportHourSource source{fleet.trackQuery, fleet.read};
    TReportHourSource::TReportScope report{source};
    QTemporaryDir user;

    // The fleet's run over each period in turn, through the fleet summary's pass.
    double Summaries(const std::vector<std::pair<TDateTime, TDateTime>> &periods, TSummaryRules rules,
                     TSummaryTexts texts) {
        TObjectSummary summary(source);
        summary.Hooks = fleet.Hooks();
        TObjectSummaryRequest request;
        request.Rules = rules;
        request.Texts = texts;
        request.CacheRoot = user.path() + QStringLiteral("/RoutesCash6");
        double km = 0;
        for (const auto &[id, object] : fleet.objects)
            for (std::size_t p = 0; p < periods.size(); ++p) {
                request.ObjectId = id;
                std::tie(request.From, request.To) = periods[p];
                request.Announce = p == 0;
                summary.LoadObjectSummary(&object, request);
                if (summary.HasRow)
                    km += summary.ResultSet.RUN;
            }
        return km;
    }

    double ByDays() {
        const TSummaryDays days(fleet.from, fleet.to);
        std::vector<std::pair<TDateTime, TDateTime>> periods;
        for (int day = 0; day < days.Count(); ++day)
            periods.emplace_back(days.DayFrom(day), days.DayTo(day));
        return Summaries(periods, TSummaryRules::Day, TSummaryTexts::Day);
    }
    double FleetSummary() { return Summaries({{fleet.from, fleet.to}}, TSummaryRules::Period, TSummaryTexts::Period); }
    double Yearly() {
        std::vector<std::pair<TDateTime, TDateTime>> periods;
        for (const YearPeriod::TMonth &month : YearPeriod::Months(ToQDateTime(UTCToLocal(fleet.to)).date().year()))
            periods.emplace_back(month.From, month.To);
        return Summaries(periods, TSummaryRules::Period, TSummaryTexts::Month);
    }
    double Trips() {
        TReportHourLoader loader(source, THourStatusTexts::Loading, fleet.Hooks());
        double km = 0;
        for (const auto &[id, object] : fleet.objects) {
            TReportHourRequest request{id, object.MapText, fleet.from, fleet.to, false,
                                       user.path() + QStringLiteral("/RoutesCash6")};
            request.FixesAround = true;
            TReportHourResult hours = loader.Load(request);
            for (const TTripRow &row :
                 BuildStandardRows(hours.Points, &object, fleet.from, fleet.to, false, hours.Fixes).Rows)
                km += row.RUN;
        }
        return km;
    }
};

void MonthTotals(benchmark::State &state) {
    static TNightFleet fleet;
    double byDays = 0, summary = 0, trips = 0, yearly = 0;
    for (auto _ : state) {
        TMonth month{fleet};
        state.SetIterationTime(SecondsOf([&] {
            byDays = month.ByDays();
            summary = month.FleetSummary();
            trips = month.Trips();
            yearly = month.Yearly();
        }));
    }
    state.counters["by_days_km"] = byDays;
    state.counters["fleet_summary_km"] = summary;
    state.counters["trips_km"] = trips;
    state.counters["yearly_km"] = yearly;
    state.counters["apart_km"] = std::max({byDays, summary, trips, yearly}) - std::min({byDays, summary, trips, yearly});
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("KALVISTO_DEFAULTS_FILE"))
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_DEFAULTS_FILE);
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark("MonthTotals", MonthTotals)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
