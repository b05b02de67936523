/*
 * Supplies the speeding report with its data and texts. Two datasets expose the object and its
 * episodes; GetValue answers the variables the report asks for, and BeforePrint sets memo texts
 * and keeps the tallies as memos come up for printing. Memo1 adds an episode to the object's
 * figures, Memo3 and Memo8 print these and carry them into the overall records, and Memo5 and
 * Memo22 print the records. BeginDoc must run first, and the sums hold only while the template
 * keeps these names and this order.
 */
#include "workstation/reports/safety/OverVelEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"

#include <QHash>

#include <exception>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitOverVelReportResources() { Q_INIT_RESOURCE(overvelreport); }

namespace {

// Each column reads one field through a member pointer, captured by value since the getters live
// on after the helper lambdas.
TReportRowsDataset<TOverSpeedRow>::TColumns OverSpeedColumns() {
    const auto number = [](double TOverSpeedRow::*field) {
        return [field](const TOverSpeedRow &row) { return TReportValue::Float(row.*field); };
    };
    const auto time = [](TDateTime TOverSpeedRow::*field) {
        return [field](const TOverSpeedRow &row) { return TReportValue::DateTime(row.*field); };
    };
    return {{QStringLiteral("STARTTIME"), time(&TOverSpeedRow::STARTTIME)},
            {QStringLiteral("ENDTIME"), time(&TOverSpeedRow::ENDTIME)},
            {QStringLiteral("MAX_VEL"), number(&TOverSpeedRow::MAX_VEL)},
            {QStringLiteral("DELTA"), number(&TOverSpeedRow::DELTA)},
            {QStringLiteral("X"), number(&TOverSpeedRow::X)},
            {QStringLiteral("Y"), number(&TOverSpeedRow::Y)}};
}

// Names go through variables, so a name is printed as it stands.
const QString TopCountObject = QStringLiteral("TOPCOUNTOBJECT");
const QString TopExcessObject = QStringLiteral("TOPEXCESSOBJECT");
const QString ZoneNames = QStringLiteral("ZONENAMES");

// Gives "[TOPCOUNTOBJECT]", for example: the report evaluates the bracketed name and GetValue
// supplies the text, so brackets within an object's name are not taken for an expression.
QString Reference(const QString &variable) { return QStringLiteral("[") + variable + QStringLiteral("]"); }

} // namespace

TOverVelObjectsSet::TOverVelObjectsSet(const TOverVelState &state)
    : TUserDataset(QStringLiteral("ObjectsSet"), 0), state_(state) {}

bool TOverVelObjectsSet::HasField(const QString &name) const {
    return name == QLatin1String("ID") || name == QLatin1String("NAME");
}

// Read from the state at the moment of the call, so the state must already hold the object whose
// rows are being printed. Unknown names give an empty value.
TReportValue TOverVelObjectsSet::FieldValue(const QString &name) const {
    if (name == QLatin1String("ID"))
        return TReportValue::Text(QString::number(state_.ObjectId));
    if (name == QLatin1String("NAME"))
        return TReportValue::Text(state_.ObjectName);
    return {};
}

TOverVelRowsDataset::TOverVelRowsDataset(const TOverVelState &state)
    : TReportRowsDataset(QStringLiteral("DetailDataSet"), state.Rows, OverSpeedColumns()) {}

TOverVelEvents::TOverVelEvents(const TOverVelState &state, const TOverVelRowsDataset &rows)
    : state_(state), rows_(rows) {}

QString TOverVelEvents::TemplateFile() {
    InitOverVelReportResources();
    return QStringLiteral(":/overvelreport/OverVel.xml");
}

QString TOverVelEvents::OneDecimal(double value) const {
    return FormatFloat(QStringLiteral("0.0"), value, TextDecimalSeparator(DecimalSeparator));
}

// The count record starts at -1 so that even an object with 0 violations can take it and give
// Memo5 a name. The excess record starts at 0, so without any excess its name stays empty.
void TOverVelEvents::BeginDoc() {
    objectCount_ = 0;
    objectTopExcess_ = 0;
    topCount_ = -1;
    topCountObject_.clear();
    topExcess_ = 0;
    topExcessObject_.clear();
    dateTimeFormat_ = ShortDateFormat() + QStringLiteral(" ") + LongTimeFormat();
    Places.Clear();
}

// A value that fails is left empty.
void TOverVelEvents::GetValue(const QString &name, TReportValue &value) {
    const auto text = [&value](const QString &text) { value = TReportValue::Text(text); };
    const auto localTime = [this](TDateTime utc) { return FormatDateTime(dateTimeFormat_, UTCToLocal(utc)); };
    try {
        if (name == QLatin1String("FROMDATE"))
            return text(localTime(state_.PeriodStart));
        if (name == QLatin1String("TODATE"))
            return text(localTime(state_.PeriodEnd));
        if (name == QLatin1String("MAXVELOCITY"))
            return text(QString::number(state_.MaxVel));
        if (name == TopCountObject)
            return text(topCountObject_);
        if (name == TopExcessObject)
            return text(topExcessObject_);
        if (name == ZoneNames)
            return text(state_.ZoneNames.join(QStringLiteral("; ")));
        const TOverSpeedRow *row = rows_.Current();
        if (!row)
            return;
        if (name == QLatin1String("STARTTIME"))
            return text(localTime(row->STARTTIME));
        if (name == QLatin1String("ENDTIME"))
            return text(localTime(row->ENDTIME));
        // The place is looked up with Y first, then X.
        if (name == QLatin1String("PLACE"))
            value = Places.At(row->Y, row->X);
    } catch (const std::exception &) {
        value = {};
    }
}

void TOverVelEvents::BeforePrint(QStringList &memo, TReportView &view) {
    // Built once, with untranslated texts: QT_TR_NOOP marks them for the translators, and tr below
    // translates at each printing, so a change of language takes effect.
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo2"), QT_TR_NOOP("Speeding")},
        {QStringLiteral("Memo9"), QT_TR_NOOP("Over the limit, km/h")},
        {QStringLiteral("Memo13"), QT_TR_NOOP("Maximum speed, km/h")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Speeding end")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("Speeding start")},
        {QStringLiteral("Memo144"), QT_TR_NOOP("#")},
        {QStringLiteral("Memo15"), QT_TR_NOOP("Period start:")},
        {QStringLiteral("Memo17"), QT_TR_NOOP("Period end:")},
        {QStringLiteral("Memo11"), QT_TR_NOOP("Maximum allowable speed, km/h:")},
        {QStringLiteral("Memo24"), QT_TR_NOOP("Place")}};
    const QString &name = view.Name;
    if (name == QLatin1String("Memo1")) {
        // One printing of Memo1 stands for one violation, so another memo of that name would raise
        // the count.
        ++objectCount_;
        if (const TOverSpeedRow *row = rows_.Current(); row && float(row->DELTA) > objectTopExcess_)
            objectTopExcess_ = float(row->DELTA);
    } else if (name == QLatin1String("Memo3")) {
        // The first object to reach a count keeps it.
        if (topCount_ < objectCount_) {
            // With counts of 3, 5 and 5 the second object holds the record, as the third does not
            // exceed it.
            topCount_ = objectCount_;
            topCountObject_ = state_.ObjectName;
        }
        memo = QStringList{tr("Total violations: ") + QString::number(objectCount_)};
        // Cleared once it is printed and compared, so the next object counts from 0.
        objectCount_ = 0;
    } else if (name == QLatin1String("Memo8")) {
        memo = QStringList{tr("Highest speed over the limit, km/h:") + QStringLiteral(" ") + OneDecimal(objectTopExcess_)};
        // Strictly greater, so on a tie the earlier object keeps the record here as well.
        if (topExcess_ < objectTopExcess_) {
            topExcess_ = objectTopExcess_;
            topExcessObject_ = state_.ObjectName;
        }
        objectTopExcess_ = 0;
    } else if (name == QLatin1String("Memo5")) {
        // The number goes into the text directly, while the name goes in as a variable reference.
        // Both are final only after the last object's Memo3.
        memo = QStringList{tr("Most violations (") + QString::number(topCount_) + tr(") at ") +
                           Reference(TopCountObject)};
    } else if (name == QLatin1String("Memo22")) {
        memo = QStringList{tr("Highest speed over the limit (") + OneDecimal(topExcess_) + tr(" km/h) at ") +
                           Reference(TopExcessObject)};
    } else if (name == QLatin1String("RoundRect1")) {
        memo = QStringList{tr("Object:") + QStringLiteral(" [ObjectsSet.\"NAME\"]")};
    } else if (name == QLatin1String("Memo14")) {
        // The tag is read back with the desktop's separator, whatever the page's language.
        if (const TOverSpeedRow *row = rows_.Current()) {
            // Longitude, latitude and top speed are joined by semicolons, which leaves the comma
            // free as a decimal separator: "30,5000000000;59,9000000000;82,0". A null
            // DecimalSeparator stands for the system's.
            const QChar separator = DecimalSeparator.isNull() ? SystemDecimalSeparator() : DecimalSeparator;
            view.Tag = FormatFloat(QStringLiteral("0.0000000000"), row->X, separator) + u';' +
                       FormatFloat(QStringLiteral("0.0000000000"), row->Y, separator) + u';' +
                       FormatFloat(QStringLiteral("0.0"), row->MAX_VEL, separator);
        }
    } else if (name == QLatin1String("Memo26")) {
        // Hidden under the same condition as band C in BeginBand; change the two together.
        view.Visible = !state_.ZoneNames.isEmpty();
        memo = QStringList{Reference(ZoneNames)};
    } else if (const auto caption = captions.constFind(name); caption != captions.constEnd()) {
        memo = QStringList{tr(*caption)};
    }
}

// Without zone names band C is dropped. Band1 moves to a new page when the current position is
// beyond 900; at exactly 900 it still starts on the same page.
void TOverVelEvents::BeginBand(TReport &report, TReportBand &band, bool &visible) const {
    if (band.Name == QLatin1String("C"))
        visible = !state_.ZoneNames.isEmpty();
    else if (band.Name == QLatin1String("Band1") && report.CurY() > 900)
        report.NewPage();
}
