/*
 * Answers the loading template while it prints: it supplies values by name, swaps in captions and
 * pictures, sizes the bars and breaks pages. The values come from one shared TLoadingState and
 * from the day dataset's current row, so the state has to hold an object's result before that
 * object's bands print. The period, names and totals can be asked for without a current row, the
 * clock texts of a day cannot.
 */
#include "workstation/reports/loading/LoadingEvents.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/objectdays/LoadingCharts.h"

#include <QHash>
#include <algorithm>

// Stands outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
static void InitLoadingReportResources() { Q_INIT_RESOURCE(loadingreport); }

namespace {

constexpr double DayWidth = 72;
// A group or object band that would begin below this line starts a new page,
// so each object after the first begins at the top of its own page.
constexpr double PageBreakLine = 200;

} // namespace

namespace {

// The day row's columns as the template names them.
TReportRowsDataset<TLoadingDayRow>::TColumns DayColumns() {
    // Makes a column reader from a pointer to a double field, so the numeric columns share one
    // body. The field is captured by value because the reader outlives this call.
    const auto number = [](double TLoadingDayRow::*field) {
        return [field](const TLoadingDayRow &row) { return TReportValue::Float(row.*field); };
    };
    return {{QStringLiteral("OUTDATE"), [](const TLoadingDayRow &row) { return TReportValue::DateTime(row.OUTDATE); }},
            {QStringLiteral("MOVETIME"), number(&TLoadingDayRow::MOVETIME)},
            {QStringLiteral("STAYONTIME"), number(&TLoadingDayRow::STAYONTIME)},
            {QStringLiteral("STAYOFFTIME"), number(&TLoadingDayRow::STAYOFFTIME)},
            {QStringLiteral("MOVER2"), number(&TLoadingDayRow::MOVER2)}};
}

} // namespace

TLoadingDaysDataset::TLoadingDaysDataset(QString name, const TLoadingState &state)
    : TReportRowsDataset(std::move(name), state.Result.Days, DayColumns()) {}

TLoadingEvents::TLoadingEvents(TReport &report, const TLoadingState &state, const TLoadingDaysDataset &days)
    : report_(report), state_(state), days_(days) {}

// The path points into a compiled-in resource, so the resource is registered before the path is
// handed out.
QString TLoadingEvents::TemplateFile() {
    InitLoadingReportResources();
    return QStringLiteral(":/loadingreport/Loading.xml");
}

// Names are compared exactly, and an unlisted name leaves value as it came in. The order of the
// chain matters: the test for a missing row stands before the three names that dereference it, and
// after those that must work without a row, such as the totals.
void TLoadingEvents::GetValue(const QString &name, TReportValue &value) const {
    const TLoadingResult &result = state_.Result;
    const TLoadingDayRow *row = days_.Current();
    const auto text = [&value](const QString &text) { value = TReportValue::Text(text); };
    if (name == QLatin1String("L_GROUPNAME"))
        text(tr("Division:"));
    else if (name == QLatin1String("GROUPNAME"))
        text(state_.GroupName);
    else if (name == QLatin1String("L_NAME"))
        text(tr("Object"));
    else if (name == QLatin1String("NAME"))
        text(state_.ObjectName);
    else if (name == QLatin1String("FROMDATE"))
        text(FormatDateTime(QStringLiteral("dd.mm.yy 0:00"), UTCToLocal(state_.PeriodFrom)));
    else if (name == QLatin1String("TODATE"))
        text(FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), UTCToLocal(state_.PeriodTo)));
    else if (name == QLatin1String("TOTALMOV"))
        text(DayDurationText(result.TotalMoving));
    else if (name == QLatin1String("TOTSTAYONTIME"))
        text(DayDurationText(result.TotalStayOn));
    else if (name == QLatin1String("TOTSTOFFTIME"))
        text(DayDurationText(result.TotalStayOff));
    else if (!row)
        return;
    else if (name == QLatin1String("CMOVETIME"))
        text(ClockText(row->MOVETIME));
    else if (name == QLatin1String("CSTAYONTIME"))
        text(ClockText(row->STAYONTIME));
    else if (name == QLatin1String("CSTAYOFFTIME"))
        text(ClockText(row->STAYOFFTIME));
}

// The table holds untranslated source texts, which QT_TR_NOOP only marks for extraction; tr() runs
// at each print, so the language then in force is used. Memo15 and Memo17 receive a bracketed name
// that GetValue answers. The id put into Memo34's Tag is what the sheet exporter takes as its
// ObjectKey to name the picture files.
void TLoadingEvents::BeforePrint(QStringList &memo, TReportView &view) const {
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo16"), QT_TR_NOOP("Vehicle loading report")},
        {QStringLiteral("Memo22"), QT_TR_NOOP("Loading by day")},
        {QStringLiteral("Memo24"), QT_TR_NOOP("Loading over the day")},
        {QStringLiteral("Memo28"), QT_TR_NOOP("Loading for the period, %")},
        {QStringLiteral("Memo10"), QT_TR_NOOP("Date")},
        {QStringLiteral("Memo12"), QT_TR_NOOP("Moving time")},
        {QStringLiteral("Memo14"), QT_TR_NOOP("Parking (engine on)")},
        {QStringLiteral("Memo20"), QT_TR_NOOP("Parking (engine off)")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Distance, km")},
        {QStringLiteral("Memo13"), QT_TR_NOOP("Loading")},
        {QStringLiteral("Memo21"), QT_TR_NOOP("Total:")},
    };
    const QString &name = view.Name;
    if (const auto caption = captions.constFind(name); caption != captions.constEnd())
        memo = QStringList{tr(*caption)};
    else if (name == QLatin1String("Memo15"))
        memo = QStringList{tr("Period start:") + QStringLiteral(" [FROMDATE]")};
    else if (name == QLatin1String("Memo17"))
        memo = QStringList{tr("Period end:") + QStringLiteral(" [TODATE]")};
    else if (name == QLatin1String("Memo34"))
        view.Tag = QString::number(state_.ObjectId);
    else if (name == QLatin1String("Picture1"))
        view.Picture = LoadingMinuteChartImage(state_.Result.Minutes);
    else if (name == QLatin1String("Picture2"))
        view.Picture = LoadingPieImage(state_.Result.TotalMoving, state_.Result.TotalStayOn,
                                       state_.Result.TotalStayOff);
}

// A quarter of a day gives 72 * 0.25 = 18 pixels. A value of 1.5 gives 72 when capped and 108 when
// not.
double TLoadingEvents::BarWidth(double days, bool capped) {
    return DayWidth * (capped ? std::min(days, 1.0) : days);
}

// The page break test is strict: a group or object band at 200 stays on the page, one at 201 moves
// to the next. Bars are set only for the day band, and only while the dataset stands on a row.
void TLoadingEvents::BeginBand(TReportBand &band, bool &) const {
    if (band.Name == QLatin1String("MasterData2") || band.Name == QLatin1String("DetailData1")) {
        if (report_.CurY() > PageBreakLine)
            report_.NewPage();
        return;
    }
    const TLoadingDayRow *row = days_.Current();
    if (band.Name != QLatin1String("SubdetailData1") || !row)
        return;
    // Pairs each shape with the time it draws, in days. Shape1 and Shape3 stop at the width of a
    // whole day; Shape2 follows its value.
    const struct {
        const char *Shape;
        double Days;
        bool Capped;
    } bars[] = {{"Shape1", row->MOVETIME, true}, {"Shape2", row->STAYONTIME, false}, {"Shape3", row->STAYOFFTIME, true}};
    for (const auto &bar : bars)
        if (TReportView *shape = band.FindView(QLatin1String(bar.Shape))) {
            // Visible is set both ways for each row, so a bar hidden by a zero time shows again on
            // a later row that has some.
            shape->Width = BarWidth(bar.Days, bar.Capped);
            shape->Visible = shape->Width > 0;
        }
}
