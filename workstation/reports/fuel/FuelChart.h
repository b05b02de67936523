#pragma once

#include "platform/chart/Chart.h"
#include "workstation/reports/fuel/FuelEventsPass.h"

#include <QCoreApplication>
#include <QImage>
#include <QSize>

#include <vector>

class QCPBars;

// The fuel reports' chart of an object's level: the sensor's level
// (MH_Series, a line of width 2), the level the norm expects (FuelSeries,
// dashed, shown at the report's choice) and a bar with its text at each
// fill or drain (ValSeries, out of the legend), over the clock or over
// engine time ("hh:nn dd.mm" on two lines), the level axis from 0 to
// 1.2 times the highest level the sensor read, 10 l at least. The chart is
// only ever drawn into pictures.
class TFuelChart {
    Q_DECLARE_TR_FUNCTIONS(TFuelChart)

public:
    TFuelChart();
    ~TFuelChart();
    TFuelChart(const TFuelChart &) = delete;
    TFuelChart &operator=(const TFuelChart &) = delete;

    TChart Chart2;
    TChartSeries *MH_Series;
    TChartSeries *FuelSeries;
    QCPBars *ValSeries;

    // Engine time rather than the clock along the time axis.
    bool EngineTimeAxis = false;
    // The same chart's bottom-axis rule of the tanker report: every label an
    // engine time.
    bool AlwaysEngineLabels = false;

    // The captions of the axes and of the two lines, translated now.
    void SetCaptions();
    void SetLevel(const std::vector<TFuelChartPoint> &points);
    void SetExpected(const std::vector<TFuelChartPoint> &points);
    void SetBars(const std::vector<TFuelChartPoint> &bars);
    // Every series emptied.
    void Clear();
    // The top of the level axis: 1.2 times the sensor's highest level, at
    // least 10.
    double LevelAxisMax() const;
    // The chart at `size` (template pixels) with `scale` times as many
    // pixels a side, the level axis set by LevelAxisMax and the time axis
    // over every point.
    QImage Picture(QSize size, qreal scale = 2);

    // The bottom-axis label rule: a time of day keeps "hh:nn"; a midnight
    // keeps its date, or over engine time becomes "00:00 |" (a whole day of
    // engine work).
    static void AxisLabel(QString &label, bool engineTime);

private:
    void FitTimeAxis();
    std::vector<TFuelChartPoint> bars_;
};
