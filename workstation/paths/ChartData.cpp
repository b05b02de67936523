/*
 * Turns a track into what the path charts draw, without touching a widget. BuildPoints walks the
 * points once and fills the speed, sending, sensor and expected fuel series, with PointColour
 * giving one colour per point that all but the fuel series share. The title functions and
 * OverlayBoxes depend on each other through the ";" that DigitalTitle puts between the two state
 * texts. The remaining functions compute axis tops, labels and the summary.
 */
#include "workstation/paths/ChartData.h"

#include "workstation/core/ObjectRecord.h"

#include <QLocale>

#include <algorithm>

namespace ChartData {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("ChartData", text); }

// Uses the program's default locale, so the decimal sign follows it.
QString Number(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }

} // namespace

TColor PointColour(double gapMinutes, quint16 flags) {
    // A gap of exactly 7 minutes is not yet grey.
    if (gapMinutes > GapMinutes)
        return GapGrey;
    if (flags & tpStanding)
        return StandingGreen;
    return (flags & tpNavValid) ? MovingBlue : InvalidRed;
}

// The lower bound keeps small values from filling the chart: 45 gives 60 * 1.2 = 72, while 700 is
// held at 600 and gives 720.
double SpeedAxisMax(double largest) { return std::clamp(largest, 60.0, 600.0) * 1.2; }
double SendingAxisMax(double largest) { return std::clamp(largest, 5.0, 15000.0) * 1.2; }
double SensorAxisMax(double largest) { return largest * 1.2; }

QString UnitSuffix(const QString &unitFormat) {
    const qsizetype space = unitFormat.indexOf(u' ');
    return space < 0 ? QString() : QStringLiteral(",") + unitFormat.mid(space);
}

QString SensorChartTitle(const QString &kindText, const QString &name, const QString &unitFormat) {
    return kindText + QStringLiteral(" '") + name + u'\'' + UnitSuffix(unitFormat);
}

QString KindText(int sType, int sensorId) {
    if (sType == skDigital)
        return tr("Digital sensor");
    // The computed sensor is titled as an analog one even when its kind is measured.
    if (sType == skMeasured && sensorId != ComputedSensorId)
        return tr("Fuel sensor");
    return tr("Analog sensor");
}

// With only the state-1 text the title starts with ";", and OverlayBoxes then draws no boxes for
// it.
QString DigitalTitle(const QString *state0, const QString *state1) {
    QString title = state0 ? *state0 : QString();
    if (state1)
        title += u';' + *state1;
    return title;
}

QString CutTimeLabel(const QString &label) {
    if (label.left(5) != QLatin1String("00:00"))
        return label.left(5);
    return label;
}

std::optional<TOverlayBoxes> OverlayBoxes(const QString &title, const QRect &plot, int valueOnePixel,
                                          const std::function<QSize(const QString &)> &textSize) {
    // The first ";" divides the texts, so a state-0 text must not hold one itself. Position 0
    // means there is no upper text, and -1 that there is no separator.
    const qsizetype semicolon = title.indexOf(u';');
    if (semicolon < 1)
        return std::nullopt;
    TOverlayBoxes boxes;
    boxes.UpperText = title.left(semicolon);
    boxes.LowerText = title.mid(semicolon + 1);
    const QSize upper = textSize(boxes.UpperText);
    const int width = upper.width() + 4;
    const int height = upper.height() + 2;
    // The upper box is centred on the pixel of value 1 but pushed down when it would rise above
    // the plot.
    const int top = std::max(plot.top(), valueOnePixel - height / 2);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge below
    // it.
    const int plotBottom = plot.bottom() + 1;
    // The lower box takes the upper one's height. With text 10 high each box takes 12; in a plot
    // of rows 0 to 99 the lower one starts near 88, so an upper box with its top at 76 or below is
    // refused, and both are dropped together.
    if (top + height >= plotBottom - height)
        return std::nullopt;
    boxes.Upper = QRect(QPoint(plot.left() + 1, top), QPoint(plot.left() + width, top + height));
    const int lowerWidth = textSize(boxes.LowerText).width() + 4;
    boxes.Lower = QRect(QPoint(plot.left() + 1, plotBottom - height - 1), QPoint(plot.left() + lowerWidth, plotBottom - 1));
    return boxes;
}

QStringList SummaryLines(double maxSpeed, double averageSpeed, double distanceKm, double lastFuel,
                         double normConsumption) {
    const QString indent = QStringLiteral("  ");
    return {indent + tr("Max. speed:") + u' ' + Number(maxSpeed, 1) + tr(" km/h"),
            indent + tr("Average speed:") + u' ' + Number(averageSpeed, 1) + tr(" km/h"),
            indent + tr("Passed way:") + u' ' + Number(distanceKm, 0) + tr(" km"),
            indent + tr("Остаток топлива:") + u' ' + Number(lastFuel, 1) + tr(" л"),
            indent + tr("Расход по нормам:") + u' ' + Number(normConsumption, 1) + tr(" л")};
}

TChartPoints BuildPoints(const TTrackContainer &path, const std::vector<TSensorSource> &sensors,
                         bool expectedFuel, const std::function<TDateTime(TDateTime)> &toLocal) {
    TChartPoints charts;
    const std::size_t n = path.Points.size();
    charts.Speed.Reserve(n);
    charts.Sending.Reserve(n);
    charts.Sensors.resize(sensors.size());
    // A slot the path does not hold draws nothing rather than a stale value.
    std::vector<bool> held(sensors.size());
    for (std::size_t s = 0; s < sensors.size(); ++s) {
        const TSensorSource &source = sensors[s];
        // The slot must lie within both the path's own count and the fixed size of the point's
        // array; the loop below indexes without another check.
        held[s] = source.Slot >= 0 &&
                  (source.Digital ? source.Slot < std::min<int>(path.DigitalCount, TTrackContainer::MaxDigitalSlots)
                                  : source.Slot < std::min<int>(path.AnalogCount, TTrackContainer::MaxAnalogSlots));
        if (held[s])
            charts.Sensors[s].Reserve(n);
    }
    if (expectedFuel)
        charts.ExpectedFuel.Reserve(n);
    // 0 stands for no point yet. The first point has no sending interval and is left out of that
    // series, and its gap, counted from 0, makes it grey for any ordinary date.
    TDateTime previous = 0;
    for (const TTrackPoint &point : path.Points) {
        const TDateTime t = toLocal(point.REG_TIME);
        // Times are in days, so 0.005 between two points is 7.2 minutes and a gap. The recorded
        // times are used and not the local ones, so a shift of the local clock makes no false gap.
        const double gap = (point.REG_TIME - previous) * MinutesPerDay;
        const TColor colour = PointColour(gap, point.Flags);
        if (previous != 0)
            charts.Sending.Add(t, gap, colour);
        charts.Speed.Add(t, point.O_VEL, colour);
        for (std::size_t s = 0; s < sensors.size(); ++s) {
            if (!held[s])
                continue;
            const TSensorSource &source = sensors[s];
            const double value = source.Digital ? double(point.Digital[std::size_t(source.Slot)])
                                                : double(point.Analog[std::size_t(source.Slot)]);
            charts.Sensors[s].Add(t, value, colour);
        }
        if (expectedFuel)
            charts.ExpectedFuel.Add(t, point.ExpectedFuel, ExpectedFuelBlack);
        previous = point.REG_TIME;
    }
    return charts;
}

// The month of the period's start holds for the whole distance, even when the path runs into the
// next month.
double NormConsumption(const TSMovePoint &object, TDateTime periodFrom, double distanceKm) {
    return NormForMonth(object, DateOf(periodFrom).month(), false) * distanceKm;
}

} // namespace ChartData
