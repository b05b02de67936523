// The detail trips report of a generated fleet, N objects over 30 days
// (about 40 rows an object-day: parkings and a movement point every 2 km),
// built from the program's own template and events: preparation, PDF, .xlsx
// and .ods, each with its time and the process's peak memory while it ran,
// and the PDF's time over the preparation's.
// Run at 25 and 100 objects, so any growth shows, and at the size
// KALVISTO_SCALE_OBJECTS names (500, a large fleet's month, takes minutes).
#include "bench/support/OffscreenApplication.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/QuietDesktop.h"
#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/trips/RunStayDetailEvents.h"
#include "workstation/reports/trips/RunStayRepExp.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <unistd.h>

namespace {

// Each parking is followed by its trip's points, so a day has 8 * (1 + 4) = 40 rows and an
// object's month 1200.
constexpr int Days = 30;
constexpr int ParkingsPerDay = 8;
constexpr int PointsPerTrip = 4;

// Takes the second field of statm, the resident pages, and multiplies it by the page size to get
// megabytes. It returns 0 when the file can't be opened or parsed.
double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE *statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One object's month: parkings between trips, each trip a few movement points.
TDetailObjectReport ObjectMonth(int object) {
    TDetailObjectReport month;
    const TDateTime from = EncodeDate(2024, 3, 1);
    for (int day = 0; day < Days; ++day) {
        // Days start at 06:00, and each object is shifted by 1e-4 of a day, about 8.6 seconds. A
        // day's rows take 8 * 0.04 + 32 * 0.004 = 0.448 of a day, so the first object ends near
        // 16:45 and its days never overlap.
        TDateTime time = from + day + 6.0 / 24 + object * 1e-4;
        for (int parking = 0; parking < ParkingsPerDay; ++parking) {
            const double x = 37.5 + object * 1e-3 + parking * 1e-2, y = 55.6 + day * 1e-3;
            month.Rows.push_back({dtParking, time, time, time + 0.04, 0, x, y});
            time += 0.04;
            for (int point = 0; point < PointsPerTrip; ++point) {
                // A movement point has equal times and no duration; its speeds run 40, 47, 54, 61
                // within a trip.
                month.Rows.push_back({dtMovement, time, time, time, float(40 + point * 7), x + point * 2e-3, y});
                time += 0.004;
            }
        }
    }
    // Must agree with the fastest point above, 40 + 3 * 7 = 61. The run total below is a fixed
    // figure and is not summed from the rows.
    month.MaxSpeed = 61;
    month.Totals.Sums.Run = 1234.5;
    return month;
}

// The report as the trips form wires it in its detail mode.
class TFleetDetailReport {
public:
    // The callbacks set here capture this, so the object must stay where it was built for as long
    // as the report can call them.
    explicit TFleetDetailReport(int objects) {
        report.LoadTemplate(TRunStayDetailEvents::TemplateFile());
        for (TUserDataset *dataset : {&groups_, &objects_, &rows_})
            report.AddDataset(dataset);
        objects_.RangeEndCount = objects;
        events.State.PeriodStart = LocalToUTC(EncodeDate(2024, 3, 1));
        // One second before 31 March begins, so the period covers exactly the 30 days that
        // ObjectMonth fills.
        events.State.PeriodEnd = LocalToUTC(EncodeDate(2024, 3, 31) - 1.0 / 86400);
        events.State.GroupName = QStringLiteral("Fleet");
        // Addresses are computed from the coordinates, so no address lookup on disk enters the
        // measured times.
        events.Places.Lookup = [](double lat, double lon) {
            return QStringLiteral("street %1, house %2").arg(int(lat * 1000) % 97).arg(int(lon * 1000) % 89);
        };
        report.OnGetValue = [this](const QString &name, TReportValue &value) { detail.GetValue(name, value); };
        report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { detail.BeforePrint(memo, view); };
        report.OnBeginBand = [this](TReportBand &band, bool &visible) { detail.BeginBand(band, visible); };
        report.OnBeginDoc = [this] { events.BeginDoc(); };
        // Moving the objects dataset builds that object's month on the spot, so generating the
        // rows is part of the preparation time. The rows dataset then only moves the detail's row
        // index.
        objects_.OnFirst = [this] { ObjectAt(0); };
        objects_.OnNext = [this] { ObjectAt(objects_.RecNo()); };
        rows_.OnFirst = [this] { detail.Row = 0; };
        rows_.OnNext = [this] { detail.Row = rows_.RecNo(); };
    }

    TReport report;
    // The declaration order matters: events is constructed from report, and detail from both, so
    // each must come after what it refers to.
    TRunStayEvents events{report};
    TRunStayDetailEvents detail{report, events};

private:
    void ObjectAt(int index) {
        events.State.ResetObject();
        events.State.ObjectName = QStringLiteral("Truck %1").arg(index + 1);
        detail.SetObject(ObjectMonth(index));
        // The count comes from detail after SetObject and has to be set anew for each object,
        // since the rows dataset starts with a count of 0.
        rows_.RangeEndCount = int(detail.Rows.size());
    }

    TUserDataset groups_{"GroupsDataSet", 1}, objects_{"ObjectsDataset", 0}, rows_{"DetailDetDataSet", 0};
};

void BM_DetailTripsFleet(benchmark::State &state) {
    OffscreenApplication<QApplication>();
    // Static, so the same desktop and its paths serve every size in the run.
    static TQuietDesktop desktop;
    const int objects = int(state.range(0));
    // Taken before the report is built, so the prepared_mb counter includes the loaded template as
    // well as the prepared pages.
    const double before = ResidentMb();
    for (auto _ : state) {
        TFleetDetailReport fleet(objects);
        // Preparation has to come first: the page and view counts and both sheet exports read the
        // prepared pages.
        const TStage prepare = MeasureStage([&] { fleet.report.PrepareReport(); });
        const double prepared = ResidentMb();
        const TStage pdf = MeasureStage([&] { fleet.report.ExportPdf(desktop.Path(QStringLiteral("fleet.pdf"))); });
        TStage sheets[2];
        for (const bool excel : {true, false}) {
            TComForm form(nullptr, {}, nullptr, nullptr, QString(), {});
            form.ExportToExcel = excel;
            TRunStayReportExp exporter(&form, desktop.Path(QStringLiteral("fleet")));
            exporter.Detail = 1;
            exporter.PeriodStart = fleet.events.State.PeriodStart;
            exporter.PeriodEnd = fleet.events.State.PeriodEnd;
            // Slot 0 holds the .xlsx export and slot 1 the .ods, which the counters below rely on.
            sheets[excel ? 0 : 1] = MeasureStage(
                [&] { ReportExport::Run(fleet.report.Prepared(), exporter, desktop.Path(QStringLiteral("fleet.exp")), {}); });
        }
        int views = 0;
        for (const TPreparedPage &page : fleet.report.Prepared().Pages)
            views += int(page.Views.size());
        // Calculated from the constants, not counted in the report: 25 objects give 25 * 30 * 8 *
        // 5 = 30,000 rows.
        state.counters["rows"] = double(objects) * Days * ParkingsPerDay * (1 + PointsPerTrip);
        state.counters["pages"] = fleet.report.PreparedPageCount();
        state.counters["views"] = views;
        state.counters["prepare_s"] = prepare.Seconds;
        state.counters["pdf_s"] = pdf.Seconds;
        state.counters["pdf_to_pages"] = pdf.Seconds / prepare.Seconds;
        state.counters["xlsx_s"] = sheets[0].Seconds;
        state.counters["ods_s"] = sheets[1].Seconds;
        state.counters["prepare_peak_mb"] = prepare.PeakMb;
        state.counters["pdf_peak_mb"] = pdf.PeakMb;
        state.counters["xlsx_peak_mb"] = sheets[0].PeakMb;
        state.counters["ods_peak_mb"] = sheets[1].PeakMb;
        state.counters["prepared_mb"] = prepared - before;
        // Resident growth turned back from megabytes into bytes; the lower bound of 1 avoids
        // dividing by zero when no views were prepared.
        state.counters["bytes_per_view"] = (prepared - before) * 1024 * 1024 / std::max(1, views);
        state.counters["peak_mb"] = std::max({prepare.PeakMb, pdf.PeakMb, sheets[0].PeakMb, sheets[1].PeakMb});
    }
}

void Sizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->Arg(25)->Arg(100);
    // The variable adds a third size to the two fixed ones. Text that isn't a number reads as 0
    // and is raised to 1.
    if (const char *objects = std::getenv("KALVISTO_SCALE_OBJECTS"))
        benchmark->Arg(std::max(1, std::atoi(objects)));
}

} // namespace

// One iteration is enough for a run this long, and the counters are overwritten by each iteration
// anyway.
BENCHMARK(BM_DetailTripsFleet)->Apply(Sizes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
