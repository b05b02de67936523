/*
 * Turns one object's computed rows into the figures the fuel report prints and decides which of
 * its rows and blocks appear. The last row is taken as the summary and those before it as events,
 * an order on which both the sums and the print rules rely. Of computes the numbers once, and Text
 * later formats them by template name, so rounding for print does not feed back into the
 * calculation.
 */
#include "workstation/reports/fuel/FuelTotals.h"

#include "platform/datetime/FloatFormat.h"

#include <QHash>

namespace {

// A run of this many km or less gives no per-distance figures.
constexpr double MinRunKm = 5;

} // namespace

TFuelTotals TFuelTotals::Of(const TFuelEventsResult &result) {
    TFuelTotals t;
    t.HasFlowMeter = result.HasFlowMeter;
    if (result.Rows.empty())
        return t;
    // Stops before the last row, the summary, whose type is not Loss and whose value would
    // otherwise be added to the fills.
    for (std::size_t i = 0; i + 1 < result.Rows.size(); ++i) {
        const TFuelEventRow &row = result.Rows[i];
        (row.FType != TFuelEventRow::Loss ? t.REFUELV : t.LOSSTOTAL) += row.OValue;
    }
    const TFuelEventRow &summary = result.Rows.back();
    t.MotorTime = summary.MotorTime;
    t.INITVOL = summary.FromLev;
    t.FINALVOL = summary.ToLev;
    t.Run = summary.Run;
    // Fuel balance over the period: starting at 100 l, ending at 60 l, with 50 l filled and 10 l
    // drained, gives 100 - 60 + 50 - 10 = 80 l. A negative balance becomes 0.
    t.SPENTFUEL = std::max(0.0f, t.INITVOL - t.FINALVOL + t.REFUELV - t.LOSSTOTAL);
    t.RASHOD = std::max(0.0f, float(result.CounterTotal));
    // The standing share is trusted first and movement gets the remainder: of 80 l with 20 l spent
    // standing, 60 l go to movement.
    t.SPENTFUELRUN = t.SPENTFUEL - result.StaySpent;
    t.SPENTFUELSTAY = result.StaySpent;
    // When the standing share exceeds the total, the moving share is used instead: total 30,
    // standing 40, moving 25 gives 5 standing and 25 moving. If moving is 35, that too exceeds the
    // total, so standing becomes 0 and moving 30. In every branch the two shares add up to
    // SPENTFUEL.
    if (t.SPENTFUELRUN < 0) {
        t.SPENTFUELSTAY = t.SPENTFUEL - result.MoveSpent;
        t.SPENTFUELRUN = result.MoveSpent;
        if (t.SPENTFUELSTAY < 0) {
            t.SPENTFUELSTAY = 0;
            t.SPENTFUELRUN = t.SPENTFUEL;
        }
    }
    // Without a run the figures stay 0, which avoids dividing by zero. SPENTON100 counts fuel
    // spent moving, SPENTON100_2 all fuel spent: 60 l and 80 l over 200 km give 30 and 40.
    if (t.Run > 0) {
        t.SPENTON100 = float(t.SPENTFUELRUN * 100 / t.Run);
        t.SPENTON100_2 = float(t.SPENTFUEL * 100 / t.Run);
        t.SPENTON100RASH = float(t.RASHOD * 100 / t.Run);
    }
    // MotorTime is in days, hence the 24: half a day is 12 hours, and 80 l make about 6.7 l an
    // hour.
    if (t.MotorTime > 0) {
        t.SPENTONHOUR = float(t.SPENTFUEL / (t.MotorTime * 24));
        t.SPENTONHOURRASH = float(t.RASHOD / (t.MotorTime * 24));
    }
    if (t.RASHOD != 0)
        t.RUNONLITRERASH = float(t.Run / t.RASHOD);
    return t;
}

// The static table holds functions without captures and takes the totals as an argument, so one
// table serves all objects.
std::optional<QString> TFuelTotals::Text(const QString &name, QChar separator) const {
    using TText = QString (*)(const TFuelTotals &, QChar);
    static const QHash<QString, TText> texts{
        {QStringLiteral("INITVOL"), [](const TFuelTotals &t, QChar s) { return Whole(t.INITVOL, s); }},
        {QStringLiteral("FINALVOL"), [](const TFuelTotals &t, QChar s) { return Whole(t.FINALVOL, s); }},
        {QStringLiteral("REFUELV"), [](const TFuelTotals &t, QChar s) { return One(t.REFUELV, s); }},
        {QStringLiteral("LOSSTOTAL"), [](const TFuelTotals &t, QChar s) { return One(t.LOSSTOTAL, s); }},
        {QStringLiteral("SPENTFUELRUN"), [](const TFuelTotals &t, QChar s) { return One(t.SPENTFUELRUN, s); }},
        {QStringLiteral("SPENTFUELSTAY"), [](const TFuelTotals &t, QChar s) { return One(t.SPENTFUELSTAY, s); }},
        {QStringLiteral("SPENTFUEL"),
         [](const TFuelTotals &t, QChar s) { return t.WithMeter(t.SPENTFUEL, t.RASHOD, s); }},
        {QStringLiteral("SPENTONHOUR"),
         [](const TFuelTotals &t, QChar s) { return t.WithMeter(t.SPENTONHOUR, t.SPENTONHOURRASH, s); }},
        {QStringLiteral("SPENTON100"), [](const TFuelTotals &t, QChar s) { return t.PerDistance(t.SPENTON100, s); }},
        {QStringLiteral("SPENTON100_2"),
         [](const TFuelTotals &t, QChar s) { return t.PerDistance(t.SPENTON100_2, s); }},
        {QStringLiteral("SPENTON100RASH"),
         [](const TFuelTotals &t, QChar s) { return t.PerDistance(t.SPENTON100RASH, s); }},
        {QStringLiteral("RUNONLITRERASH"),
         [](const TFuelTotals &t, QChar s) { return t.PerDistance(t.RUNONLITRERASH, s); }},
        {QStringLiteral("MOTORHOUR"), [](const TFuelTotals &t, QChar s) { return One(t.MotorTime * 24, s); }},
        {QStringLiteral("MILEAGE"), [](const TFuelTotals &t, QChar s) { return Whole(t.Run, s); }},
        {QStringLiteral("RASHOD"), [](const TFuelTotals &t, QChar s) { return One(t.RASHOD, s); }},
        {QStringLiteral("SPENTONHOURRASH"), [](const TFuelTotals &t, QChar s) { return One(t.SPENTONHOURRASH, s); }},
    };
    const auto text = texts.constFind(name);
    if (text == texts.constEnd())
        return std::nullopt;
    return (*text)(*this, separator);
}

QString TFuelTotals::One(double value, QChar separator) {
    return FormatFloat(QStringLiteral("0.0"), value, separator);
}

QString TFuelTotals::Whole(double value, QChar separator) {
    return FormatFloat(QStringLiteral("0"), value, separator);
}

QString TFuelTotals::WithMeter(float sensor, float meter, QChar separator) const {
    return HasFlowMeter ? One(sensor, separator) + u'\\' + One(meter, separator) : One(sensor, separator);
}

// Tested at print time: Of computes the figure for a 3 km run too, but it prints as a dash.
QString TFuelTotals::PerDistance(float value, QChar separator) const {
    return Run > MinRunKm ? One(value, separator) : QStringLiteral("-");
}

// In the loss report the type test alone drops the summary. Otherwise the last row is left out by
// position: of three rows, 0 and 1 print.
bool TFuelPrintRules::RowPrinted(const TFuelEventsResult &result, std::size_t row, bool onlyLosses) {
    if (row >= result.Rows.size())
        return false;
    if (onlyLosses)
        return result.Rows[row].FType == TFuelEventRow::Loss;
    return row + 1 < result.Rows.size();
}

// The summary counts as a row, so events exist only from two rows up. The loss report goes by its
// drain count and does not ask for a level sensor.
bool TFuelPrintRules::HeaderShown(const TFuelEventsResult &result, bool onlyLosses) {
    if (onlyLosses)
        return result.LossCount != 0;
    return result.Rows.size() > 1 && result.HasLevelSensor;
}

bool TFuelPrintRules::ObjectShown(const TFuelEventsResult &result, bool onlyLosses) {
    return !onlyLosses || result.LossCount != 0;
}

// The names must match the template's bands and those BeginBand tests. With both sensors present,
// the level sensor decides.
QString TFuelPrintRules::FooterChild(const TFuelEventsResult &result) {
    if (result.HasLevelSensor)
        return QStringLiteral("LevChild");
    return result.HasFlowMeter ? QStringLiteral("RashChild") : QStringLiteral("ChildNoReport");
}
