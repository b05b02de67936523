/*
 * Answers the report engine for the detail template, using its own detail rows and the index of
 * the one in print. SetObject replaces the rows and puts the object's totals into the state of the
 * standard events, so both sets of events read the same figures. GetValue handles the names that
 * differ in this template and passes the others on, while BeforePrint fills the memos and
 * BeginBand decides on page breaks.
 */
#include "workstation/reports/trips/RunStayDetailEvents.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stays outside the unnamed
// one below.
static void InitTripsReportResources() { Q_INIT_RESOURCE(tripsreports); }

namespace {

// A group band that would begin below this line starts a new page.
constexpr double GroupBreakLine = 100;

} // namespace

TRunStayDetailEvents::TRunStayDetailEvents(TReport &report, TRunStayEvents &standard)
    : report_(report), standard_(standard) {}

QString TRunStayDetailEvents::TemplateFile() {
    InitTripsReportResources();
    return QStringLiteral(":/tripsreports/RunStayDetail.xml");
}

void TRunStayDetailEvents::SetObject(TDetailObjectReport report) {
    Rows = std::move(report.Rows);
    // The old index must not point into the new rows; -1 means that no row is current.
    Row = -1;
    TRunStayState &state = standard_.State;
    state.Values.MaxSpeed = report.MaxSpeed;
    state.Values.ParkingEngineOn = report.Totals.ParkingEngineOn;
    // The sums arrive complete here, whereas the standard BeforePrint adds them up row by row.
    state.Sums = report.Totals.Sums;
}

void TRunStayDetailEvents::ResetObject() {
    Rows.clear();
    Row = -1;
}

const TDetailRow *TRunStayDetailEvents::CurrentRow() const {
    return Row >= 0 && Row < int(Rows.size()) ? &Rows[std::size_t(Row)] : nullptr;
}

void TRunStayDetailEvents::GetValue(const QString &name, TReportValue &value) {
    const TDetailRow *row = CurrentRow();
    if (name == QLatin1String("REPORTNAME"))
        value = TReportValue::Text(tr("Fleet summary report"));
    else if (name == QLatin1String("MAXVEL"))
        value = TReportValue::Text(
            FormatFloat(QStringLiteral("0.0"), standard_.State.Values.MaxSpeed, TextDecimalSeparator()));
    else if (name == QLatin1String("PLACE2") || name == QLatin1String("PLACE22")) {
        // Places.At takes the latitude (Y) first, while PlaceTag takes the longitude first.
        // Without a row the value stays as the engine passed it.
        if (row)
            value = standard_.Places.At(row->Y, row->X);
    } else if (name == QLatin1String("BEGINTIME")) {
        if (row)
            value = TReportValue::DateTime(UTCToLocal(row->FROM));
    } else if (name == QLatin1String("ENDTIME")) {
        if (row)
            value = TReportValue::DateTime(UTCToLocal(row->TO));
    } else if (name != QLatin1String("PLACE"))
        standard_.GetValue(name, value);
}

// Only a period that ends at the end of a local day has a parking total.
QString TRunStayDetailEvents::ParkingTimeText() const {
    const TRunStayState &state = standard_.State;
    const QTime end = TimeOf(UTCToLocal(state.PeriodEnd));
    QString text;
    // An end at 23:59:59 passes and one at 23:55 or at 00:00 does not. The text then stays empty,
    // and at most the engine-on part is printed.
    if (end.hour() == 23 && end.minute() > 55)
        text = DurationText(TotalParkingTime(state.Sums, state.PeriodStart, state.PeriodEnd, standard_.NowLocal()));
    return standard_.WithEngineOn(text);
}

void TRunStayDetailEvents::BeforePrint(QStringList &memo, TReportView &view) {
    const QString &name = view.Name;
    // The total does not depend on a row, so it is handled before the test for one.
    if (name == QLatin1String("Memo34")) {
        memo = QStringList{ParkingTimeText()};
        return;
    }
    const TDetailRow *row = CurrentRow();
    if (!row)
        return;
    const bool movement = row->TYP == dtMovement;
    if (name == QLatin1String("Memo28")) {
        memo = QStringList{movement ? tr("Движение") : tr("Стоянка ") + DurationText(row->TO - row->FROM)};
    } else if (name == QLatin1String("Memo14")) {
        // The tag carries the coordinates, and the bracketed name in the memo is one that GetValue
        // answers from the same row.
        view.Tag = TRunStayEvents::PlaceTag(row->X, row->Y);
        memo = QStringList{movement ? QStringLiteral("[PLACE22] ") : QStringLiteral("[PLACE2] ")};
    }
}

void TRunStayDetailEvents::BeginBand(TReportBand &band, bool &) {
    // Bands with other names get 0, which means no page break from here.
    const double breakLine =
        band.Name == QLatin1String("B") ? GroupBreakLine
        : band.Name == QLatin1String("DetailData1") || band.Name == QLatin1String("SubdetailData1")
            ? TRunStayEvents::RowBreakLine
            : 0;
    if (breakLine > 0 && report_.CurY() > breakLine)
        report_.NewPage();
}
