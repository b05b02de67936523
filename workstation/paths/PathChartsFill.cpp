/*
 * Fills the charts that CreateCharts has shown with the points of a settled path, then sets their
 * axes and the summary. It first matches each sensor chart to a value column of the path, has
 * BuildPoints make all series in one call, and puts them into the charts. Value axes and the
 * summary's top speed are read back from the filled series, so they must follow the points.
 */
#include "platform/chart/Chart.h"
#include "workstation/core/Colors.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/paths/ChartData.h"
#include "workstation/paths/PathCharts.h"

#include <QListWidget>

#include <cmath>

namespace {

// Few colours recur over many points: each is converted once.
std::vector<QRgb> ToRgb(const std::vector<TColor> &colours) {
    std::vector<QRgb> rgb;
    rgb.reserve(colours.size());
    TColor last = 0;
    // Matches the starting value of last, so a list that begins with colour 0 is right without a
    // conversion.
    QRgb lastRgb = ToQColor(0).rgb();
    for (TColor colour : colours) {
        if (colour != last) {
            last = colour;
            lastRgb = ToQColor(colour).rgb();
        }
        rgb.push_back(lastRgb);
    }
    return rgb;
}

void Put(TChartSeries &series, const ChartData::TSeriesPoints &points) {
    series.AddPoints(points.Times, points.Values, ToRgb(points.Colours));
}

} // namespace

void TPathCharts::FillGraphics(const TTrackContainer &path, const TSMovePoint *object) {
    if (!path.IsSettled())
        return;
    const int n = path.AnalogCount + path.DigitalCount;
    std::vector<TChart *> sensorCharts;
    std::vector<ChartData::TSensorSource> sources;
    TChartSeries *expectedFuel = nullptr;
    int analog = 0;
    int digital = 0;
    for (int slot = FirstSensorSlot; slot < FirstSensorSlot + n && slot < SlotCount; ++slot) {
        TChart *chart = Chart(slot);
        // A hidden chart was made for another path and charts nothing of this one.
        if (!chart || chart->isHidden())
            continue;
        TChartSeries &first = *chart->Series(0);
        ChartData::TSensorSource source;
        source.Digital = chart->FootPenWidth == ChartData::skDigital;
        // Digital and analog values are numbered apart, in slot order: charts of kinds analog,
        // digital, analog get 0, 0 and 1. This relies on CreateCharts filling the slots in the
        // order of the path's columns.
        source.Slot = source.Digital ? digital++ : analog++;
        first.Tag = source.Slot;
        // Only a fuel chart with a second series can show expected fuel. That series is emptied
        // here because ClearCharts leaves it alone.
        if (!source.Digital && chart->Hint == QStringLiteral("Chrt%1").arg(ChartData::FirstFuelSensorId) &&
            chart->SeriesCount() > 1) {
            expectedFuel = chart->Series(1);
            expectedFuel->SetActive(false);
            expectedFuel->Clear();
        }
        // The two lists grow together, so points.Sensors[s] belongs to sensorCharts[s].
        sensorCharts.push_back(chart);
        sources.push_back(source);
    }

    // Clocks change only on a quarter hour: one zone lookup per quarter serves
    // every point in it.
    TDateTime quarter = -1;
    TDateTime offset = 0;
    const auto toLocal = [&](TDateTime utc) {
        // Times count in days, and a day has 96 quarters: 12:07 is about 0.50486, times 96 gives
        // 48.47, cut to 48, and 48 / 96 is 0.5, which is 12:00. 12:14 gives the same start and
        // reuses the offset.
        const TDateTime start = std::floor(utc * 96) / 96;
        if (start != quarter) {
            quarter = start;
            offset = UTCToLocal(start) - start;
        }
        return utc + offset;
    };
    const ChartData::TChartPoints points = ChartData::BuildPoints(path, sources, expectedFuel != nullptr, toLocal);
    Put(*VelGraph, points.Speed);
    Put(*TimeSeries, points.Sending);
    for (std::size_t s = 0; s < sensorCharts.size(); ++s)
        Put(*sensorCharts[s]->Series(0), points.Sensors[s]);
    if (expectedFuel)
        Put(*expectedFuel, points.ExpectedFuel);

    VelGraph->SetActive(path.SensorItemMask & 1);
    VelChart->SetValueMinMax(0, ChartData::SpeedAxisMax(VelGraph->MaxY()));
    SendChart->SetValueMinMax(0, ChartData::SendingAxisMax(TimeSeries->MaxY()));
    TimeSeries->SetActive(path.SensorItemMask & 2);
    for (TChart *chart : sensorCharts) {
        chart->SetValueMinMax(0, ChartData::SensorAxisMax(chart->Series(0)->MaxY()));
        chart->Series(0)->SetActive(true);
    }
    if (expectedFuel)
        expectedFuel->SetActive(true);

    // The speed chart gets the period even when hidden, as it is the source from which the shown
    // charts take their window.
    VelChart->SetTimeMinMax(path.PeriodFrom, path.PeriodTo);
    SyncChartTimeAxes(*VelChart);

    const double norm = object ? ChartData::NormConsumption(*object, path.PeriodFrom, path.DistanceKm) : 0;
    // The numbers are captured by value, so the summary can be written again in another language
    // without the path or the object.
    summaryLines_ = [maxSpeed = VelGraph->MaxY(), average = path.AvgSpeed, distance = path.DistanceKm,
                     fuel = path.LastFuel, norm] {
        return ChartData::SummaryLines(maxSpeed, average, distance, fuel, norm);
    };
    WriteSummary();
    infoBox_.show();
}
