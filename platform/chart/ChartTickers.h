#pragma once

#include <qcustomplot.h>

#include <functional>

// The time axis: X values are days since 1899-12-30 (TDateTime, wall clock),
// stepped in whole minutes at least, labelled by a Qt date-time format (lines
// split by "\n") and handed to a hook that may rewrite each label.
class TTimeTicker : public QCPAxisTicker {
public:
    QString Format = QStringLiteral("hh:mm\ndd.MM");
    double MinimumStep = 1.0 / 1440.0; // days
    int MinorTicks = 4;
    std::function<void(QString &label)> LabelHook;

protected:
    double getTickStep(const QCPRange &range) override;
    int getSubTickCount(double) override { return MinorTicks; }
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;
};

// The value axis: steps no finer than Increment, always a whole multiple of it.
class TValueTicker : public QCPAxisTicker {
public:
    double Increment = 1;
    std::function<void(QString &label)> LabelHook;

protected:
    double getTickStep(const QCPRange &range) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;
};

// The time step, in days, for a window seen through about `ticks` labels:
// the smallest of the usual clock steps that is at least the minimum.
double TimeTickStep(double rangeDays, int ticks, double minimumStep);
