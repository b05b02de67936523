/*
 * Answers the report engine's questions while the workload template prints: the value behind each
 * name, and the last changes to a view before it is drawn. Row values come from the computation's
 * current row and totals, so a record must be computed before its band prints. The minute chart is
 * drawn ahead by FillMinuteChart and kept, while the pie is drawn when its view prints.
 */
#include "workstation/reports/workload/WorkloadEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportDatasets.h"
#include "workstation/reports/objectdays/LoadingCharts.h"

#include <QHash>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the unnamed
// one and is static instead.
static void InitWorkloadReportResources() { Q_INIT_RESOURCE(workloadreport); }

namespace {

// The spreadsheet export recognises an hour of work by this exact colour; its WorkColor has to
// change together with it.
constexpr TColor HourWithMotion = 0x008000; // green 0, 128, 0
constexpr QSize MinuteChartSize(1005, 156);
constexpr QSize PieSize(380, 140);

} // namespace

TWorkloadEvents::TWorkloadEvents(const TWorkloadComputation &workload, const TReportDataset &days)
    : workload_(workload), days_(days) {}

QString TWorkloadEvents::TemplateFile() {
    // The resource is registered before its path is handed out, since a resource linked in from a
    // static library may otherwise not be found.
    InitWorkloadReportResources();
    return QStringLiteral(":/workloadreport/Workload.xml");
}

// The dataset counts records from 1 and the computation from 0, so RecNo 1 is record 0.
int TWorkloadEvents::Record() const { return days_.RecNo() - 1; }

void TWorkloadEvents::GetValue(const QString &name, TReportValue &value) const {
    // The table is built once and holds the untranslated texts; tr runs at each lookup, so the
    // labels follow the translator installed at that time.
    static const QHash<QString, const char *> labels = {
        {QStringLiteral("REPORTNAME"), QT_TR_NOOP("Fleet workload report")},
        {QStringLiteral("L_PERIOD_BEGIN"), QT_TR_NOOP("Period start:")},
        {QStringLiteral("L_PERIOD_END"), QT_TR_NOOP("Period end:")},
        {QStringLiteral("L_GROUPNAME"), QT_TR_NOOP("Division:")},
        {QStringLiteral("L_DATE"), QT_TR_NOOP("Date")},
        {QStringLiteral("L_NAME"), QT_TR_NOOP("Name")},
        {QStringLiteral("L_MOVETIME"), QT_TR_NOOP("Moving time")},
        {QStringLiteral("L_MOV_TIME"), QT_TR_NOOP("Moving time")},
        {QStringLiteral("L_CSTAYONTIME"), QT_TR_NOOP("Parking (engine on)")},
        {QStringLiteral("L_PARK_ON_TIME"), QT_TR_NOOP("Parking (engine on)")},
        {QStringLiteral("L_CSTAYOFFTIME"), QT_TR_NOOP("Parking (engine off)")},
        {QStringLiteral("L_PARK_TIME"), QT_TR_NOOP("Parking (engine off)")},
        {QStringLiteral("L_MOV_TIME_H"), QT_TR_NOOP("hh:mm:ss")},
        {QStringLiteral("L_PARK_ON_TIME_H"), QT_TR_NOOP("hh:mm:ss")},
        {QStringLiteral("L_PARK_TIME_H"), QT_TR_NOOP("hh:mm:ss")},
    };
    // A name that no branch knows leaves value as the caller passed it.
    const auto text = [&value](const QString &text) { value = TReportValue::Text(text); };
    if (const auto label = labels.constFind(name); label != labels.constEnd())
        text(tr(*label));
    else if (name == QLatin1String("L_MOV_TIME_%") || name == QLatin1String("L_PARK_ON_TIME_%") ||
             name == QLatin1String("L_PARK_TIME_%"))
        text(QStringLiteral("%"));
    else if (name == QLatin1String("MOV_TIME_H") || name == QLatin1String("PARK_ON_TIME_H") ||
             name == QLatin1String("PARK_TIME_H"))
        value = TReportValue::Integer(0);
    else if (name == QLatin1String("REPTIME"))
        text(FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), BuiltAt));
    else if (name == QLatin1String("PERIOD_BEGIN"))
        text(WorkloadPeriodBeginText(workload_.Period.PeriodFrom()));
    else if (name == QLatin1String("PERIOD_END"))
        text(WorkloadPeriodEndText(workload_.Period.PeriodTo()));
    else if (name == QLatin1String("OBJECTDESCR"))
        text(QString());
    else if (name == QLatin1String("GROUPNAME"))
        text(GroupName);
    else if (name == QLatin1String("DAY_OUTDATE"))
        value = TReportValue::DateTime(workload_.RecordDate(Record()));
    else if (name == QLatin1String("NAME"))
        text(workload_.RecordName(Record()));
    else if (const auto row = WorkloadValueText(name, workload_.Row(), workload_.Totals(), TextDecimalSeparator()))
        text(*row);
}

void TWorkloadEvents::BeforePrint(QStringList &memo, TReportView &view) const {
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo22"), QT_TR_NOOP("Loading by day")},
        {QStringLiteral("Memo24"), QT_TR_NOOP("Loading over the day")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Time, hours")},
        {QStringLiteral("Memo28"), QT_TR_NOOP("Loading for the period, %")},
        {QStringLiteral("Memo10"), QT_TR_NOOP("Date")},
        {QStringLiteral("Memo12"), QT_TR_NOOP("Moving time")},
        {QStringLiteral("Memo14"), QT_TR_NOOP("Parking (engine on)")},
        {QStringLiteral("Memo20"), QT_TR_NOOP("Parking (engine off)")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Distance, km")},
        {QStringLiteral("Memo21"), QT_TR_NOOP("Total:")},
    };
    const QString &name = view.Name;
    if (name == QLatin1String("Picture2")) {
        const TWorkloadTotals &totals = workload_.Totals();
        // The pie shows the totals as they stand now, so it has to print after the group's last
        // day has been computed.
        view.Picture = LoadingPieImage(totals.TotalMoving, totals.TotalStayOn, totals.TotalStayOff, PieSize);
    } else if (name == QLatin1String("Picture1")) {
        // This is the image from the latest FillMinuteChart, which therefore has to run for each
        // group before its chart prints.
        view.Picture = minuteChart_;
    } else if (name == QLatin1String("Memo57")) {
        // The export reads this tag as the group's key and names the picture files by it.
        view.Tag = GroupKey;
    } else if (const auto caption = captions.constFind(name); caption != captions.constEnd()) {
        memo = QStringList{tr(*caption)};
    } else if (name.startsWith(u'H')) {
        // The hour comes from the view's tag, not its name. A tag that is no number gives 0 and
        // fails the range check, so other views starting with H keep their colour; hour 1 reads
        // HourCounts[0].
        const int hour = view.Tag.toInt();
        if (hour >= 1 && hour <= 24)
            view.FillColor = workload_.Row().HourCounts[std::size_t(hour - 1)] != 0 ? HourWithMotion : clWhite;
    }
}

// Call it once all of the group's records are computed: the bars are taken from the totals, but
// against the full record count.
void TWorkloadEvents::FillMinuteChart() {
    std::vector<TLoadingMinuteRow> bars;
    // The bar's hour is a fraction of the day's hours and becomes a minute: 7.25 gives 435. Adding
    // 0.5 before the cut keeps a product such as 434.9999 from falling to minute 434.
    for (const TMinuteBar &bar : workload_.MinuteBars())
        bars.push_back({int(bar.Hour * 60 + 0.5), bar.Percent});
    minuteChart_ = LoadingMinuteChartImage(bars, MinuteChartSize);
}
