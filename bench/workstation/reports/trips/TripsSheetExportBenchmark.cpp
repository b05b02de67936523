// A prepared trips report of 25 objects over 31 days (about 8,000 rows, the
// standard template's views) exported to .xlsx and to .ods; compared with the
// sheet model writing the same cell values with one shared format.
#include "bench/support/OffscreenApplication.h"
#include "bench/support/QuietDesktop.h"
#include "bench/workstation/reports/SheetModelAlone.h"
#include "platform/datetime/DateTimeFormat.h"
#include "workstation/reports/trips/RunStayEvents.h"
#include "workstation/reports/trips/RunStayRepExp.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int Objects = 25;
constexpr int Days = 31;
// 25 objects x 31 days x 10 rows make 7,750 rows before titles, headers and totals.
constexpr int RowsPerDay = 10; // parkings and trips alternating

// Built at the first call and then shared by both formats, so the cost of building is not
// repeated.
const TPreparedReport &Report() {
    static const TPreparedReport report = [] {
        const QString format = QStringLiteral("dd.mm.yy hh:nn");
        TSyntheticFleetReport fleet;
        fleet.Title << SheetView("Memo2", {QStringLiteral("The report on trips and parking")})
                    << SheetView("Memo38", {QStringLiteral("Division: Demo")});
        fleet.ObjectView = "Memo31";
        fleet.ColumnHeader = SheetView("Memo4", {QStringLiteral("Type")});
        fleet.Rows = [&](QList<TReportView> &views, int object) {
            TDateTime time = EncodeDate(2024, 3, 1);
            for (int row = 0; row < Days * RowsPerDay; ++row) {
                // Even rows are parkings of 0.08 day (1:55:12), odd rows trips of 0.02 day
                // (0:28:48), so each pair moves the time on by 0.1 day.
                const bool trip = row % 2 == 1;
                const TDateTime end = time + (trip ? 0.02 : 0.08);
                // Trips fill the distance and speed cells, parkings the place cell. The tag's
                // coordinates shift with row and object, so each parking has its own: row 2 of
                // object 3 gives 37.6002 and 55.703.
                views << SheetView("Memo51", {trip ? QStringLiteral("Trip") : QStringLiteral("Parking:"),
                                              QStringLiteral("1:55:12")})
                      << SheetView("Memo13", {FormatDateTime(format, end)})
                      << SheetView("Memo47", {trip ? QStringLiteral("%1,4").arg(row % 40) : QString()})
                      << SheetView("Memo8", {trip ? QStringLiteral("71,0") : QString()})
                      << SheetView("Memo28", {QStringLiteral("3,%1").arg(row % 10)})
                      << SheetView("Memo14", {trip ? QString() : QStringLiteral("place %1 ").arg(row)},
                                   trip ? QString() : TRunStayEvents::PlaceTag(37.6 + row * 1e-4, 55.7 + object * 1e-3))
                      << SheetView("Memo11", {FormatDateTime(format, time)});
                // Applies to the view appended last, the start time in Memo11, so it must directly
                // follow the chain above.
                views.back().DisplayFormat = format;
                // The next row starts where this one ended, leaving no gaps.
                time = end;
            }
        };
        fleet.Totals = {"Memo27", "Memo43", "Memo36", "Memo34", "Memo45", "Memo25", "Memo29", "Memo40"};
        // Build runs while `format`, which the Rows lambda holds by reference, is still alive.
        return fleet.Build(Objects);
    }();
    return report;
}

void ExportTrips(benchmark::State &state, bool excel) {
    OffscreenApplication<QApplication>();
    // Static, so one desktop serves both benchmarks and every repeated call.
    static TQuietDesktop desktop;
    TComForm form(nullptr, {}, nullptr, nullptr, QString(), {});
    // The form's flag and the `excel` argument below must agree, as must the two uses of the path
    // `r0`.
    form.ExportToExcel = excel;
    TRunStayReportExp exporter(&form, desktop.Path(QStringLiteral("r0")));
    MeasureSheetExport(state, exporter, Report(), desktop.Path(QStringLiteral("r0")), excel);
}

void BM_TripsToXlsx(benchmark::State &state) { ExportTrips(state, true); }
void BM_TripsToOds(benchmark::State &state) { ExportTrips(state, false); }

// Wall-clock time also counts waiting for files, which CPU time would leave out.
BENCHMARK(BM_TripsToXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TripsToOds)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
