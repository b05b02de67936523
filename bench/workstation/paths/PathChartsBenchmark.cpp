// The charts page over a month-long path of 250,000 points (speed, sending,
// the ignition and the fuel level with its expected level): filling the
// charts against copying the same (time, value, colour) triples into vectors,
// and redrawing the four charts at 1600 x 1000, the whole month and one day,
// against the same page with empty series.

#include "bench/support/RatioReporter.h"
#include "platform/chart/Chart.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/paths/ChartData.h"
#include "workstation/paths/PathCharts.h"
#include "workstation/paths/PathSensorEntries.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Points = 250000;

// Answers every question with yes and drops every message, so no dialog can halt an unattended
// run.
class TQuietMessenger : public TMessenger {
public:
    void ShowError(const QString &) override {}
    void ShowMessage(const QString &) override {}
    bool Ask(const QString &) override { return true; }
};

TSMovePoint Truck() {
    TSMovePoint truck;
    TSensorInfo &ignition = truck.Sensors[1];
    ignition.Id = 1;
    ignition.SType = 2;
    ignition.Name = QStringLiteral("Ignition");
    TSensorInfo &fuel = truck.Sensors[1001];
    fuel.Id = 1001;
    fuel.SType = 3;
    fuel.Name = QStringLiteral("Tank");
    fuel.UFormat = QStringLiteral("0 l");
    return truck;
}

// The bit of a sensor is its place in the list that Build returns for this object: an entry at
// index 3 gives 8. A sensor not in the list gives 0, which leaves the mask unchanged.
quint32 Bit(const TSMovePoint &object, unsigned id) {
    const auto entries = PathSensorEntries::Build(object);
    for (std::size_t k = 0; k < entries.size(); ++k)
        if (entries[k].HasSensor && entries[k].SensorId == id)
            return 1u << k;
    return 0;
}

// A month of points about 10 s apart: trips and stops, a gap now and then,
// a few invalid fixes.
const TTrackContainer &MonthPath() {
    // Built on the first call and shared from then on, so all the cases work over the same points.
    static const std::unique_ptr<TTrackContainer> path = [] {
        auto owned = std::make_unique<TTrackContainer>();
        TTrackContainer &made = *owned;
        const TSMovePoint truck = Truck();
        made.SensorItemMask = 3 | Bit(truck, 1) | Bit(truck, 1001);
        made.AnalogCount = 1;
        made.DigitalCount = 1;
        made.PeriodFrom = EncodeDate(2024, 3, 1);
        made.PeriodTo = EncodeDate(2024, 3, 31);
        made.LoadState = TTrackLoadState::Ready;
        made.Points.resize(Points);
        TDateTime t = made.PeriodFrom;
        // The divisor 1.1 leaves room for the gaps: 30 days over 275,000 gives a step of about 9.4
        // s, and with 50 gaps of 30 minutes the path ends after some 28 days, inside the period.
        const TDateTime step = (made.PeriodTo - made.PeriodFrom) / (Points * 1.1);
        for (int i = 0; i < Points; ++i) {
            TTrackPoint &p = made.Points[std::size_t(i)];
            t += (i % 5000 == 4999) ? 30 * OneMinute : step;
            p.REG_TIME = t;
            // Of every 1200 points the first 400 stand and the next 800 move: about an hour's
            // stop, then a trip of two hours.
            const bool moving = (i / 400) % 3 != 0;
            p.O_VEL = moving ? float(40 + (i % 37)) : 0;
            p.Flags = quint16((moving ? 0 : tpStanding) | (i % 997 == 0 ? 0 : tpNavValid));
            p.Digital[0] = moving ? 1 : 0;
            // The level falls from 300 to about 100 over 20,000 points, then jumps back to 300
            // like a refuelling.
            p.Analog[0] = float(300 - (i % 20000) * 0.01);
            p.ExpectedFuel = p.Analog[0] - 5;
        }
        return owned;
    }();
    return *path;
}

// The order of the members matters: charts is built from chartSlots, panel, infoBox and messenger,
// so these must be declared above it. The panel is the parent of infoBox and deletes it.
struct TPage {
    QLabel panel;
    QListWidget *infoBox = new QListWidget(&panel);
    TPathCharts::TSlots chartSlots;
    TQuietMessenger messenger;
    TPathCharts charts{chartSlots, panel, *infoBox, messenger};
    TSMovePoint truck = Truck();
    TReactionInfoMap reactions;

    TPage() {
        panel.resize(1600, 1000);
        panel.show();
    }
    void Fill(bool empty) {
        charts.ClearCharts();
        charts.CreateCharts(MonthPath(), &truck, reactions);
        // With empty set, the charts are created but get no series, which gives the baseline page
        // for the redraw ratio.
        if (!empty)
            charts.FillGraphics(MonthPath(), &truck);
        charts.Panel3Resize();
    }
    void Draw() {
        // Slots without a chart and hidden charts are skipped. The immediate refresh repaints
        // within the call; a queued one would fall outside the measured time.
        for (int slot = 0; slot < TPathCharts::SlotCount; ++slot)
            if (TChart *chart = charts.Chart(slot); chart && !chart->isHidden())
                chart->replot(QCustomPlot::rpImmediateRefresh);
    }
};

void PlainCopy(benchmark::State &state) {
    const TTrackContainer &path = MonthPath();
    for (auto _ : state) {
        ChartData::TSeriesPoints speed, sending, ignition, fuel, expected;
        // Room for all the points is reserved first, so the copy is not slowed by vectors growing.
        // The series are made anew in each iteration, so their allocation is part of the baseline.
        for (auto *series : {&speed, &sending, &ignition, &fuel, &expected})
            series->Reserve(path.Points.size());
        for (const TTrackPoint &p : path.Points) {
            speed.Add(p.REG_TIME, p.O_VEL, p.Flags);
            sending.Add(p.REG_TIME, p.O_VEL, p.Flags);
            ignition.Add(p.REG_TIME, p.Digital[0], p.Flags);
            fuel.Add(p.REG_TIME, p.Analog[0], p.Flags);
            expected.Add(p.REG_TIME, p.ExpectedFuel, 0);
        }
        benchmark::DoNotOptimize(expected.Values.data());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

void FillGraphics(benchmark::State &state) {
    // The page outlives the loop, so building its widgets is not timed; each iteration clears the
    // charts, creates them and fills them again.
    TPage page;
    for (auto _ : state)
        page.Fill(false);
    state.SetItemsProcessed(state.iterations() * Points);
}

// Filling the page and choosing the range come before the loop, so only drawing is timed.
void Redraw(benchmark::State &state, bool empty, bool oneDay) {
    TPage page;
    page.Fill(empty);
    if (oneDay) {
        // The day lies well inside the path and holds at most about 9,200 of its points.
        page.charts.VelChart->SetTimeMinMax(EncodeDate(2024, 3, 12), EncodeDate(2024, 3, 13));
        page.charts.SyncChartTimeAxes(*page.charts.VelChart);
    }
    for (auto _ : state)
        page.Draw();
}

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(FillGraphics)->Unit(benchmark::kMillisecond);
// The flags are empty, then oneDay. The summary in main looks results up by these case names, so a
// renamed case would silently lose its line there.
BENCHMARK_CAPTURE(Redraw, EmptyMonth, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Redraw, Month, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Redraw, EmptyDay, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Redraw, Day, false, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Set before QApplication is constructed, since that is when Qt picks its platform plugin. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        // A benchmark that did not run, for instance because of a filter, reads as 0, and the
        // checks below then skip its line instead of dividing by zero.
        const auto at = [&](const char *name) {
            const auto found = seconds.find(name);
            return found == seconds.end() ? 0.0 : found->second;
        };
        if (at("PlainCopy") > 0 && at("FillGraphics") > 0)
            std::printf("FillGraphics %12.0f points/s, %6.1f times the plain copy\n", Points / at("FillGraphics"),
                        at("FillGraphics") / at("PlainCopy"));
        // Each range pairs a full page with its empty one, as Redraw/Day with Redraw/EmptyDay:
        // 0.020 s against 0.005 s prints 20.0 ms/frame and 4.0 times.
        for (const char *range : {"Month", "Day"}) {
            const double full = at((std::string("Redraw/") + range).c_str());
            const double empty = at((std::string("Redraw/Empty") + range).c_str());
            if (full > 0 && empty > 0)
                std::printf("Redraw %-5s %8.1f ms/frame, %6.1f times the empty page\n", range, full * 1000,
                            full / empty);
        }
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
