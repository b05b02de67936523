#pragma once

#include "workstation/reports/objectdays/LoadingComputation.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

// The loading report's two pictures, rendered `scale` times as many device
// pixels a side as their printed size so that they stay sharp in print.

// How often the object moved at each minute of the day: a green bar 3 pixels
// wide per minute row at its hour of the day (minute / 60) as high as its
// percent, over 0 to 24 hours and 0 to 110 %.
QImage LoadingMinuteChartImage(const std::vector<TLoadingMinuteRow> &minutes, QSize size = QSize(626, 130),
                               qreal scale = 2);

// A pie slice's legend text: the name, the whole hours and minutes of the
// value (days) and its share of the total, "Moving time 26 h. 5 min. 42.5 %";
// a total of 0 gives a share of 0.0.
QString LoadingPieLabel(const QString &name, double value, double total);

// The three times of an object (days) as a pie: moving green, parked with the
// engine on blue, parked with the engine off red.
QImage LoadingPieImage(double moving, double stayOn, double stayOff, QSize size = QSize(380, 140),
                       qreal scale = 2);
