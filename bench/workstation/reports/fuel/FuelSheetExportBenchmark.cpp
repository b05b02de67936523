// A prepared fuel report of 25 objects over 31 days (a fill and two drains
// a day each, with their places, and every object's level totals) exported
// to .xlsx and to .ods; compared with the sheet model writing the same cell
// values with one shared format.
#include "bench/support/OffscreenApplication.h"
#include "bench/support/QuietDesktop.h"
#include "bench/workstation/reports/SheetModelAlone.h"
#include "platform/datetime/DateTimeFormat.h"
#include "workstation/reports/framework/PlaceTag.h"
#include "workstation/reports/fuel/FullChDshRepExp.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Times the fuel exporter alone, over a report put together in memory, so neither the hour cache
// nor the form's computation takes part. Report() builds 25 * 31 * 3 = 2325 event rows on first
// use and keeps them for both formats. Each run makes its own form and exporter, then hands them
// to MeasureSheetExport with the same format flag that was set on the form.
constexpr int Objects = 25;
constexpr int Days = 31;
constexpr int EventsPerDay = 3;

const TPreparedReport &Report() {
    static const TPreparedReport report = [] {
        const QString format = QStringLiteral("dd.mm.yy hh:nn");
        TSyntheticFleetReport fleet;
        fleet.Title << SheetView("Memo2", {QStringLiteral("Report on fuel, the first fuel system")})
                    << SheetView("Memo65", {QStringLiteral("Division: Demo")});
        fleet.ObjectView = "Memo64";
        fleet.ColumnHeader = SheetView("Memo1_4", {QStringLiteral("#")});
        // Lives outside the callback, so the numbering runs on from object to object instead of
        // starting again at 1.
        int line = 0;
        // The callback refers to locals of this lambda, so Build has to use it before the lambda
        // returns.
        fleet.Rows = [&](QList<TReportView> &views, int object) {
            for (int day = 0; day < Days; ++day)
                for (int event = 0; event < EventsPerDay; ++event) {
                    // Dates count in days, so events 0, 1 and 2 begin at 06:00, 12:00 and 18:00.
                    const TDateTime begin = EncodeDate(2024, 3, 1) + day + 0.25 * (event + 1);
                    // Each event ends 0.01 day later, which is 14 min 24 s. Numbers are written as
                    // text with a decimal comma: event 1 gives 140,4 then 180,0 then 40,1. The
                    // place moves with the day and the object but not with the event, so the three
                    // events of a day share one.
                    views << SheetView("Memo51", {event == 0 ? QStringLiteral("Refuelling") : QStringLiteral("Loss")})
                          << SheetView("Memo11", {FormatDateTime(format, begin)})
                          << SheetView("Memo13", {FormatDateTime(format, begin + 0.01)})
                          << SheetView("Memo47", {QStringLiteral("%1,4").arg(100 + event * 40)})
                          << SheetView("Memo8", {QStringLiteral("%1,0").arg(140 + event * 40)})
                          << SheetView("Memo18", {QStringLiteral("40,%1").arg(event)})
                          << SheetView("Memo14", {QStringLiteral("place %1").arg(day)},
                                       TPlaceTag::Write(37.6 + day * 1e-3, 55.7 + object * 1e-3))
                          << SheetView("Memo52", {QString::number(++line)});
                }
        };
        fleet.Totals = {"Memo42", "Memo31", "Memo36", "Memo41", "Memo34", "Memo45",
                        "Memo23", "Memo25", "Memo53", "Memo54", "Memo55", "Memo30"};
        return fleet.Build(Objects);
    }();
    return report;
}

void ExportFuel(benchmark::State &state, bool excel) {
    OffscreenApplication<QApplication>();
    static TQuietDesktop desktop;
    TComForm form(nullptr, {}, nullptr, nullptr, QString(), {});
    form.ExportToExcel = excel;
    // Holds a pointer to the form, which is therefore declared first and destroyed last.
    TChDschFReportExp exporter(&form, desktop.Path(QStringLiteral("r4")));
    // The period ends at the midnight after the 31st day. No computed objects are passed, since
    // only the prepared report exists here.
    exporter.Values = {EncodeDate(2024, 3, 1), EncodeDate(2024, 4, 1), nullptr};
    MeasureSheetExport(state, exporter, Report(), desktop.Path(QStringLiteral("r4")), excel);
}

void BM_FuelToXlsx(benchmark::State &state) { ExportFuel(state, true); }
void BM_FuelToOds(benchmark::State &state) { ExportFuel(state, false); }

// With no fixed count the library may call the function repeatedly to choose one; the static
// report keeps those calls from building it again.
BENCHMARK(BM_FuelToXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FuelToOds)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
