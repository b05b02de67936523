/*
 * Picks tick steps and builds labels for the two chart axes. Time steps come from a table of clock
 * intervals, value steps are QCustomPlot's own rounded up to a multiple of Increment, and each
 * ticker hands its finished label to LabelHook, if set, before returning it.
 */
#include "platform/chart/ChartTickers.h"

#include "platform/datetime/DateTime.h"

#include <algorithm>
#include <array>
#include <cmath>

double TimeTickStep(double rangeDays, int ticks, double minimumStep) {
    static constexpr std::array<double, 17> minutes{1,   2,   5,    10,   15,   30,   60,    120,   180,
                                                    360, 720, 1440, 2880, 4320, 10080, 20160, 43200};
    // Six hours over 5 ticks want 0.05 day, or 72 minutes, so the table gives 120.
    const double wanted = std::max(minimumStep, rangeDays / std::max(1, ticks));
    for (double step : minutes)
        if (step / MinutesPerDay >= wanted)
            return step / MinutesPerDay;
    // Past the table's 30 days the step grows in blocks of 30 days: 45 wanted gives 60.
    return std::ceil(wanted / 30.0) * 30.0;
}

double TTimeTicker::getTickStep(const QCPRange &range) {
    return TimeTickStep(range.size(), tickCount(), MinimumStep);
}

QString TTimeTicker::getTickLabel(double tick, const QLocale &, QChar, int) {
    // Ticks are whole minutes; rounding keeps float noise off the clock.
    QString label = ToQDateTime(std::round(tick * MinutesPerDay) / MinutesPerDay).toString(Format);
    if (LabelHook)
        LabelHook(label);
    return label;
}

double TValueTicker::getTickStep(const QCPRange &range) {
    const double step = QCPAxisTicker::getTickStep(range);
    if (Increment <= 0)
        return step;
    // With Increment 5, a step of 12 becomes 15 and one of 2 becomes 5; the 1e-9 stops float noise
    // just above a whole quotient from adding another Increment.
    return std::max(1.0, std::ceil(step / Increment - 1e-9)) * Increment;
}

QString TValueTicker::getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) {
    QString label = QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    if (LabelHook)
        LabelHook(label);
    return label;
}
