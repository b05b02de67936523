/*
 * Supplies values, texts, tags and page breaks while the waybill template prints. It owns no
 * report data: the row, the object and the place cache are read from the standard events object,
 * which also answers the value names not handled here. BeforePrint and BeginBand, in contrast, do
 * their work without calling their standard counterparts.
 */
#include "workstation/reports/trips/RunStayPutEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"

#include <QHash>

// A free function at global scope, because the macro declares the resource's initialiser and that
// name must resolve in the global namespace.
static void InitWaybillResources() { Q_INIT_RESOURCE(tripsreports); }

// Both arguments are kept as references, so the report and the standard events must outlive this
// object.
TRunStayPutEvents::TRunStayPutEvents(TReport &report, TRunStayEvents &standard)
    : report_(report), standard_(standard) {}

// Registers the resource before handing out its path, so a caller can open the template at once,
// even when the resource sits in a static library.
QString TRunStayPutEvents::TemplateFile() {
    InitWaybillResources();
    return QStringLiteral(":/tripsreports/RunStayPut.xml");
}

// Names are compared exactly, including case. The four names tested here never reach the standard
// events, so a change to them there has no effect on the waybill. An object that is not among the
// map's objects prints as "-".
void TRunStayPutEvents::GetValue(const QString &name, TReportValue &value) {
    const TRunStayState &state = standard_.State;
    if (name == QLatin1String("GROUPNAME"))
        value = TReportValue::Text(QString());
    else if (name == QLatin1String("NAME"))
        value = TReportValue::Text(state.Object ? state.Object->Description : QStringLiteral("-"));
    else if (name == QLatin1String("SHOW_STAYFUEL"))
        value = TReportValue::Boolean(false);
    else if (name == QLatin1String("PLACE2")) {
        // The cache takes latitude first (OY2, then OX2), while PlaceTag takes longitude first;
        // swapping them would name another place. With no current row the value is left as it came
        // in.
        if (const TTripRow *row = state.CurrentRow())
            value = standard_.Places.At(row->OY2, row->OX2);
    } else
        standard_.GetValue(name, value);
}

// Joins the two formats with one space: dd.mm.yyyy and hh:nn:ss would give dd.mm.yyyy hh:nn:ss. It
// is asked for at each tag, so a changed format applies from the next one.
QString TRunStayPutEvents::TimeTagFormat() { return ShortDateFormat() + u' ' + LongTimeFormat(); }

namespace {

// The fixed texts of the waybill form, its sections and its column heads.
const QHash<QString, const char *> &WaybillTexts() {
    // Built once, on the first call, and keyed by the view names of the template. It holds source
    // texts, not translations, so a change of language needs no rebuild. Translations should keep
    // bracketed names such as [REGNUM] and [PAGE#] unaltered. Memo8, Memo11, Memo14 and Memo25
    // must stay out of it, or BeforePrint would return before setting their tags.
    static const QHash<QString, const char *> texts{
        {QStringLiteral("Head1"), QT_TR_NOOP("TRUCK WAYBILL")},
        {QStringLiteral("Head2"), QT_TR_NOOP("No. ________  of ____ ______________ 20___")},
        {QStringLiteral("Head3"), QT_TR_NOOP("Organisation")},
        {QStringLiteral("Head5"), QT_TR_NOOP("Vehicle make")},
        {QStringLiteral("Head7"), QT_TR_NOOP("Registration number")},
        {QStringLiteral("Head9"), QT_TR_NOOP("Driver")},
        {QStringLiteral("Head11"), QT_TR_NOOP("Licence No.")},
        {QStringLiteral("Head13"), QT_TR_NOOP("Class")},
        {QStringLiteral("Head15"), QT_TR_NOOP("Work of the driver and the vehicle")},
        {QStringLiteral("Head16"), QT_TR_NOOP("Operation")},
        {QStringLiteral("Head17"), QT_TR_NOOP("Date")},
        {QStringLiteral("Head18"), QT_TR_NOOP("Time, h min")},
        {QStringLiteral("Head19"), QT_TR_NOOP("Odometer reading")},
        {QStringLiteral("Head20"), QT_TR_NOOP("Departure from the garage")},
        {QStringLiteral("Head24"), QT_TR_NOOP("Return to the garage")},
        {QStringLiteral("Head28"), QT_TR_NOOP("Licence checked, task given")},
        {QStringLiteral("Head29"), QT_TR_NOOP("Signature ____________  ____________________")},
        {QStringLiteral("Head30"), QT_TR_NOOP("Vehicle in good order, departure allowed")},
        {QStringLiteral("Head31"), QT_TR_NOOP("Mechanic ____________  ____________________")},
        {QStringLiteral("Head32"), QT_TR_NOOP("Vehicle taken over in good order")},
        {QStringLiteral("Head33"), QT_TR_NOOP("Driver ____________  ____________________")},
        {QStringLiteral("Head34"), QT_TR_NOOP("Vehicle handed over")},
        {QStringLiteral("Head35"), QT_TR_NOOP("Driver ____________  ____________________")},
        {QStringLiteral("Head36"), QT_TR_NOOP("Vehicle taken over")},
        {QStringLiteral("Head37"), QT_TR_NOOP("Mechanic ____________  ____________________")},
        {QStringLiteral("Memo31"), QT_TR_NOOP("Vehicle: [DESCRIPTION], reg. number [REGNUM]")},
        {QStringLiteral("Memo1"), QT_TR_NOOP("No.")},
        {QStringLiteral("Memo2"), QT_TR_NOOP("Date")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Place of departure")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("Place of destination")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Out, h min")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Back, h min")},
        {QStringLiteral("Memo7"), QT_TR_NOOP("Dist., km")},
        {QStringLiteral("Memo9"), QT_TR_NOOP("Sign")},
        {QStringLiteral("Memo30"), QT_TR_NOOP("Results of the work of the vehicle and the driver")},
        {QStringLiteral("Memo32"), QT_TR_NOOP("Time on duty, h min")},
        {QStringLiteral("Memo35"), QT_TR_NOOP("Total run, km")},
        {QStringLiteral("Memo37"), QT_TR_NOOP("Number of trips")},
        {QStringLiteral("Memo40"), QT_TR_NOOP("Wage calculation")},
        {QStringLiteral("Memo41"), QT_TR_NOOP("For the run")},
        {QStringLiteral("Memo42"), QT_TR_NOOP("For the time")},
        {QStringLiteral("Memo43"), QT_TR_NOOP("Total")},
        {QStringLiteral("Memo47"), QT_TR_NOOP("Calculated by ____________  ____________________")},
        {QStringLiteral("Memo99"), QT_TR_NOOP("Page [PAGE#]")},
    };
    return texts;
}

} // namespace

// Handles two separate kinds of view. A view found in the table gets its whole text replaced by
// one translated entry; the row views keep their text and get only a tag.
void TRunStayPutEvents::BeforePrint(QStringList &memo, TReportView &view) {
    if (const auto text = WaybillTexts().constFind(view.Name); text != WaybillTexts().constEnd()) {
        memo = QStringList{tr(*text)};
        return;
    }
    // Fixed texts are dealt with above this test, so they print even when there is no current row;
    // the tags below need one.
    const TTripRow *row = standard_.State.CurrentRow();
    if (!row)
        return;
    const QString &name = view.Name;
    // Row times are in UTC and are turned into local time before formatting. Memo11 and Memo14
    // carry the time and place of departure, Memo25 and Memo8 those of arrival.
    if (name == QLatin1String("Memo11"))
        view.Tag = FormatDateTime(TimeTagFormat(), UTCToLocal(row->BEGINTIME));
    else if (name == QLatin1String("Memo25"))
        view.Tag = FormatDateTime(TimeTagFormat(), UTCToLocal(row->ENDTIME));
    else if (name == QLatin1String("Memo14"))
        view.Tag = TRunStayEvents::PlaceTag(row->OX, row->OY);
    else if (name == QLatin1String("Memo8"))
        view.Tag = TRunStayEvents::PlaceTag(row->OX2, row->OY2);
}

void TRunStayPutEvents::BeginBand(TReportBand &band, bool &visible) {
    // Overrides whatever visibility the band came with; other bands keep theirs.
    if (band.Name == QLatin1String("B"))
        visible = true;
    // The comparison is strict: at a height of exactly 900 the band still prints on this page, at
    // 901 a new page starts first. Only these two bands are tested, so others never cause a break
    // here.
    if ((band.Name == QLatin1String("B") || band.Name == QLatin1String("SubdetailData1")) &&
        report_.CurY() > TRunStayEvents::RowBreakLine)
        report_.NewPage();
}
