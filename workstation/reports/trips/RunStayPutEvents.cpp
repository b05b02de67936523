#include "workstation/reports/trips/RunStayPutEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"

static void InitWaybillResources() { Q_INIT_RESOURCE(tripsreports); }

TRunStayPutEvents::TRunStayPutEvents(TReport &report, TRunStayEvents &standard)
    : report_(report), standard_(standard) {}

QString TRunStayPutEvents::TemplateFile() {
    InitWaybillResources();
    return QStringLiteral(":/tripsreports/RunStayPut.xml");
}

void TRunStayPutEvents::GetValue(const QString &name, TReportValue &value) {
    const TRunStayState &state = standard_.State;
    if (name == QLatin1String("GROUPNAME"))
        value = TReportValue::Text(QString());
    else if (name == QLatin1String("NAME"))
        value = TReportValue::Text(state.Object ? state.Object->Description : QStringLiteral("-"));
    else if (name == QLatin1String("SHOW_STAYFUEL"))
        value = TReportValue::Boolean(false);
    else if (name == QLatin1String("PLACE2")) {
        if (const TTripRow *row = state.CurrentRow())
            value = standard_.Places.At(row->OY2, row->OX2);
    } else
        standard_.GetValue(name, value);
}

QString TRunStayPutEvents::TimeTagFormat() { return ShortDateFormat() + u' ' + LongTimeFormat(); }

void TRunStayPutEvents::BeforePrint(QStringList &, TReportView &view) {
    const TTripRow *row = standard_.State.CurrentRow();
    if (!row)
        return;
    const QString &name = view.Name;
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
    if (band.Name == QLatin1String("B"))
        visible = true;
    if ((band.Name == QLatin1String("B") || band.Name == QLatin1String("SubdetailData1")) &&
        report_.CurY() > TRunStayEvents::RowBreakLine)
        report_.NewPage();
}
