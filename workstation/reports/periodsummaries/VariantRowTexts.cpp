/*
 * Turns a variant row into the texts of the report's views. Text looks a view up by name and
 * passes the figures to small helpers, which choose between the haulage and technology wording by
 * Mode and print a dash where the row has no basis for a figure. FTYPE decides which fuel figures
 * exist, so most helpers test it before they format. Period times are converted from UTC to local
 * time.
 */
#include "workstation/reports/periodsummaries/VariantRowTexts.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/TimeConversion.h"

namespace {

const QString Dash = QStringLiteral("-");
const char *const Whole = "0";
const char *const OneDecimal = "0.0";

// Types 1 and 2 have a level sensor; without one the tank levels and fills would print as
// misleading zeros.
bool HasLevel(const TVariantRow &row) { return row.FTYPE == 1 || row.FTYPE == 2; }

// An empty field prints as nothing, which keeps it apart from an odometer that reads 0.
QString Odometer(const std::optional<qint64> &value) { return value ? QString::number(*value) : QString(); }

QString LocalTime(TDateTime utc) { return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), UTCToLocal(utc)); }

} // namespace

QString TVariantRowTexts::Number(const char *pattern, double value) const {
    return FormatFloat(QString::fromLatin1(pattern), value, TextDecimalSeparator(DecimalSeparator));
}

QString TVariantRowTexts::Title() const {
    return Mode == TVariantMode::Technology ? tr("Machinery report") : tr("Cargo haulage report");
}

QString TVariantRowTexts::RateHeading() const {
    return Mode == TVariantMode::Technology ? tr("Fuel used per engine hour") : tr("Fuel cons. per 100 km");
}

QString TVariantRowTexts::LastHeading() const {
    return Mode == TVariantMode::Technology ? tr("Machine hours") : tr("Mileage, km");
}

QString TVariantRowTexts::Consumption(const TVariantRow &row) const {
    switch (row.FTYPE) {
    case 1:
        return Number(OneDecimal, row.USED);
    case 2:
        // With both sources the level's figure comes first and the counter's second, as in
        // 12.0\11.5.
        return Number(OneDecimal, row.USED) + u'\\' + Number(OneDecimal, row.USED2);
    case 3:
        return Number(OneDecimal, row.USED2);
    default:
        return Dash;
    }
}

QString TVariantRowTexts::Rate(const TVariantRow &row) const {
    // An object without engine hours has a rate of 0 from the pass and prints a dash.
    if (Mode == TVariantMode::Technology)
        return row.FTYPE != 0 && row.RASH_ON_MH > 0 ? Number(OneDecimal, row.RASH_ON_MH) : Dash;
    // This is the limit the pass used for the rate, so the 0 it stores for too short a run never
    // prints as a real consumption. Objects marked LAZY_CAR get a dash here, though not in the
    // technology report.
    if (row.FTYPE != 0 && row.RUN > ShortestRateRunKm)
        return row.LAZY_CAR != 0 ? Dash : Number(OneDecimal, row.RASH_ON100);
    return Dash;
}

// Against the norm: positive when the object used less. The product was
// kept in single precision before it was formatted.
QString TVariantRowTexts::Economy(const TVariantRow &row) const {
    if (row.FTYPE == 0)
        return Dash;
    const double norm = row.CALC_RASH.value_or(0);
    // A norm of 8 against a rate of 7.5 over 10 engine hours gives 5.0 saved.
    if (Mode == TVariantMode::Technology)
        return row.RASH_ON_MH > 0 ? Number(OneDecimal, float((norm - row.RASH_ON_MH) * row.ONTIME_PROC)) : Dash;
    // RUN is in km and the rates are per 100 km, hence the 0.01: 200 km at 11 against a norm of 12
    // gives 2.0.
    return row.RUN > ShortestRateRunKm ? Number(OneDecimal, float(row.RUN * (norm - row.RASH_ON100) * 0.01))
                                       : Dash;
}

QString TVariantRowTexts::RunText(const TVariantRow &row) const {
    if (Mode == TVariantMode::Technology)
        return Number(OneDecimal, row.ONTIME_PROC);
    // In the haulage report the mileage depends on the fuel type too: an object with no fuel data
    // gets a dash even if it has moved.
    return row.FTYPE != 0 ? Number(Whole, row.RUN) : Dash;
}

std::optional<QString> TVariantRowTexts::Text(const QString &view, const TVariantRow &row,
                                              const QString &objectName) const {
    const auto is = [&view](const char *name) { return view == QLatin1String(name); };
    if (is("MemoName"))
        return objectName;
    // An empty string is still an answer: the view is known and printed blank, unlike the null
    // result at the end.
    if (is("MemoVoditel"))
        return QString();
    if (is("MemoStartOdo"))
        return Odometer(row.ODO_START);
    if (is("MemoStartFuel"))
        return HasLevel(row) ? Number(OneDecimal, row.FROMLEV) : Dash;
    if (is("MemoEndOdo"))
        return Odometer(row.ODO_END);
    if (is("MemoFuelAdd"))
        return HasLevel(row) ? Number(Whole, row.CHARGED) : Dash;
    if (is("MemoRashod"))
        return Consumption(row);
    if (is("MemoFuelEnd"))
        return HasLevel(row) ? Number(OneDecimal, row.TOLEV) : Dash;
    // A row without a norm prints it as zero, not as a dash.
    if (is("MemoNorm"))
        return Number(OneDecimal, row.CALC_RASH.value_or(0));
    if (is("MemoRash"))
        return Rate(row);
    if (is("MemoEconom"))
        return Economy(row);
    if (is("MemoRun"))
        return RunText(row);
    if (is("MemoPrimechanie"))
        return QString();
    if (is("Memo16"))
        return LocalTime(PeriodStart);
    if (is("Memo13"))
        return tr("Fuel saved, l");
    if (is("Memo12"))
        return LocalTime(PeriodEnd);
    if (is("Memo15"))
        return tr("Period start:");
    if (is("Memo17"))
        return tr("Period end:");
    if (is("Memo19"))
        return tr(" Group:");
    if (is("Memo2"))
        return Title();
    if (is("RashHeadMemo"))
        return RateHeading();
    if (is("TotalMemo"))
        return LastHeading();
    // The table holds only the marked source texts; tr runs at each lookup, so a change of
    // language takes effect although the table is static.
    static const std::pair<const char *, const char *> headings[] = {
        {"Memo4", QT_TR_NOOP("Vehicle")},
        {"Memo5", QT_TR_NOOP("Driver's name")},
        {"Memo6", QT_TR_NOOP("Odometer")},
        {"Memo36", QT_TR_NOOP("at departure")},
        {"Memo35", QT_TR_NOOP("at return")},
        {"Memo11", QT_TR_NOOP("Fuel at departure, l")},
        {"Memo8", QT_TR_NOOP("Fuel filled, l")},
        {"Memo9", QT_TR_NOOP("Fuel consumption, l")},
        {"Memo18", QT_TR_NOOP("Fuel at return, l")},
        {"Memo3", QT_TR_NOOP("by the norm")},
        {"Memo1", QT_TR_NOOP("actual")},
        {"Memo43", QT_TR_NOOP("Remark")},
    };
    for (const auto &[name, text] : headings)
        if (is(name))
            return tr(text);
    // Tells the caller that the name is not one of these views.
    return std::nullopt;
}
