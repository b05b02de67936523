/*
 * Feeds a fuel-tanker report template from finished results and computes none of them itself.
 * BeginDoc stores the date format in the shared state, so it has to run before GetValue turns
 * times into text. Page and band events decide what prints, GetValue answers named fields, and
 * BeforePrint sets captions, colours, place tags and the chart. Row cells follow the dataset's
 * current row; state and dataset are held by reference and must outlive the page.
 */
#include "workstation/reports/tanker/TankerPage.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/PlaceTag.h"

// Stays outside the unnamed namespace: Q_INIT_RESOURCE declares the resource's init function where
// it is expanded, and inside a namespace that would name a different symbol and fail to link.
static void InitTankerResources() { Q_INIT_RESOURCE(tankerreport); }

namespace {

TReportValue Text(const QString &text) { return TReportValue::Text(text); }

QString Number(const char *pattern, double value) {
    return FormatFloat(QString::fromLatin1(pattern), value, TextDecimalSeparator());
}

} // namespace

TGivingDataset::TGivingDataset(const std::vector<TRezRow> &rows)
    : TReportRowsDataset<TRezRow>(QStringLiteral("GivingDS"), rows,
                                  {{QStringLiteral("KIND"), [](const TRezRow &r) { return TReportValue::Integer(r.Kind); }},
                                   {QStringLiteral("VALUE"), [](const TRezRow &r) { return TReportValue::Float(r.Value); }}}) {}

TTankerPage::TTankerPage(TTankerState &state, const TGivingDataset &rows) : state_(state), rows_(rows) {
    Chart.EngineTimeAxis = true;
    Chart.SetCaptions();
}

QString TTankerPage::TemplateFile() {
    InitTankerResources();
    return QStringLiteral(":/tankerreport/Tanker.xml");
}

TColor TTankerPage::RowColor(bool showColor, int kind) {
    if (!showColor)
        return 0xFFFFFF;
    // The bytes run blue, green, red: 0xB0B0FF has red FF with green and blue B0, a light red,
    // while 0xC6E8EC is a pale yellow and 0xEAEACC a pale cyan.
    switch (kind) {
    case TRezRow::Loss: return 0xB0B0FF;
    case TRezRow::Fill: return 0xC6E8EC;
    case TRezRow::Issue: return 0xEAEACC;
    default: return 0xFFFFFF;
    }
}

void TTankerPage::BeginDoc() {
    state_.DateTimeFormat = ShortDateFormat() + u' ' + LongTimeFormat();
    Places.Clear();
}

void TTankerPage::BeginTemplatePage(int page, bool &visible) const {
    // Index 1 is the chart page; for other pages visible keeps the value it came with.
    if (page == 1)
        visible = state_.ShowFuelChart;
}

void TTankerPage::BeginBand(TReportBand &band, bool &visible) const {
    // A flow meter alone is enough for LevChild; only an object with neither device gets
    // ChildNoReport.
    if (band.Name == QLatin1String("ReportSummary1"))
        band.ChildBand = state_.Result.HasLevelSensor || state_.Result.HasFlowMeter ? QStringLiteral("LevChild")
                                                                                      : QStringLiteral("ChildNoReport");
    else if (band.Name == QLatin1String("BookChild"))
        visible = state_.Result.ShowsIssuedBeyondBook();
}

// A dash keeps an unknown level apart from a real zero. An object with only a flow meter gets
// dashes here, while GetValue still gives numbers for OUTVOL and RASHOD.
QString TTankerPage::LevelTotal(float litres) const {
    return state_.Result.HasLevelSensor ? Number("0", litres) : QStringLiteral("-");
}

// The order of the branches matters. Names above the row check belong to the whole report and need
// no current row; those below read the row and must stay there. An unknown name, or a row name
// with no current row, leaves value as the caller passed it.
void TTankerPage::GetValue(const QString &name, TReportValue &value) {
    const auto local = [this](TDateTime utc) { return FormatDateTime(state_.DateTimeFormat, UTCToLocal(utc)); };
    const TTankerResult &r = state_.Result;
    const TRezRow *row = rows_.Current();
    if (name == QLatin1String("FROMDATE"))
        value = Text(local(state_.PeriodFrom));
    else if (name == QLatin1String("TODATE"))
        value = Text(local(state_.PeriodTo));
    else if (name == QLatin1String("OBJECT"))
        value = Text(state_.ObjectLabel);
    else if (name == QLatin1String("INITVOL"))
        value = Text(LevelTotal(r.INITVOL));
    else if (name == QLatin1String("FINALVOL"))
        value = Text(LevelTotal(r.FINALVOL));
    else if (name == QLatin1String("REFUELV"))
        value = Text(LevelTotal(r.REFUELV));
    else if (name == QLatin1String("LOSSTOTAL"))
        value = Text(LevelTotal(r.LOSSTOTAL));
    else if (name == QLatin1String("DELTA_REZ"))
        value = Text(LevelTotal(r.DELTA_REZ));
    else if (name == QLatin1String("OVERISSUED"))
        value = Text(Number("0", r.IssuedBeyondBook));
    else if (name == QLatin1String("OUTVOL"))
        value = Text(Number("0", r.OUTVOL));
    else if (name == QLatin1String("RASHOD"))
        value = Text(Number("0.0", r.CounterTotal));
    else if (name == QLatin1String("RUN") || name == QLatin1String("X") || name == QLatin1String("Y"))
        value = Text(QStringLiteral("0"));
    else if (name == QLatin1String("MOTORHOUR"))
        value = Text(Number("0.0", 0));
    else if (name == QLatin1String("ID"))
        value = TReportValue::Integer(qint64(state_.ObjectId));
    else if (!row)
        return;
    else if (name == QLatin1String("BEGINTIME"))
        value = Text(local(row->BeginTime));
    else if (name == QLatin1String("ENDTIME"))
        value = Text(local(row->EndTime));
    else if (name == QLatin1String("FROMLEV"))
        value = Text(Number("0.0", row->FromLevel));
    else if (name == QLatin1String("TOLEVEL"))
        value = Text(Number("0.0", row->ToLevel));
    else if (name == QLatin1String("OVALUE"))
        value = Text(Number("0.0", row->Value));
    else if (name == QLatin1String("PLACE") || name == QLatin1String("PLACE2"))
        value = Places.At(row->Lat, row->Lon);
}

void TTankerPage::BeforePrint(QStringList &memo, TReportView &view) {
    // The table holds source texts, not translations: QT_TR_NOOP only marks them and tr runs at
    // each print, so a table built once still follows a later language change.
    static const QHash<QString, const char *> captions = {
        {QStringLiteral("Memo2"), QT_TR_NOOP("Fuel tanker report")},
        {QStringLiteral("Memo19"), QT_TR_NOOP("Vehicle:")},
        {QStringLiteral("Memo15"), QT_TR_NOOP("Period start:")},
        {QStringLiteral("Memo17"), QT_TR_NOOP("Period end:")},
        {QStringLiteral("Memo71"), QT_TR_NOOP("Refuelling and losses")},
        {QStringLiteral("Memo1_4"), QT_TR_NOOP("#")},
        {QStringLiteral("Memo4"), QT_TR_NOOP("Type")},
        {QStringLiteral("Memo6"), QT_TR_NOOP("Begin time")},
        {QStringLiteral("Memo24"), QT_TR_NOOP("End time")},
        {QStringLiteral("Memo1"), QT_TR_NOOP("Initial volume, l")},
        {QStringLiteral("Memo5"), QT_TR_NOOP("Final volume, l")},
        {QStringLiteral("Memo9"), QT_TR_NOOP("Value")},
        {QStringLiteral("Memo3"), QT_TR_NOOP("Place")},
        {QStringLiteral("Memo35"), QT_TR_NOOP("Total:")},
        {QStringLiteral("Memo21"), QT_TR_NOOP("Initial volume, l")},
        {QStringLiteral("Memo22"), QT_TR_NOOP("Final volume, l")},
        {QStringLiteral("Memo28"), QT_TR_NOOP("Fuel issued, l")},
        {QStringLiteral("Memo29"), QT_TR_NOOP("Issued beyond the book level, l")},
        {QStringLiteral("Memo37"), QT_TR_NOOP("There are no fuel sensors")},
    };
    static const QStringList coloured = {QStringLiteral("Memo52"), QStringLiteral("Memo11"), QStringLiteral("Memo13"),
                                         QStringLiteral("Memo47"), QStringLiteral("Memo8"), QStringLiteral("Memo18")};
    // Indexed by Kind, so the order must stay Loss 0, Fill 1, Issue 2; a new kind needs a text
    // here and a wider range check below.
    static const char *const kinds[] = {QT_TR_NOOP("Fuel discharge"), QT_TR_NOOP("Fuel fill"),
                                        QT_TR_NOOP("Fuel issued")};
    const QString &name = view.Name;
    const TRezRow *row = rows_.Current();
    if (const auto caption = captions.constFind(name); caption != captions.constEnd()) {
        memo = QStringList{tr(*caption)};
    } else if (name == QLatin1String("Picture1")) {
        // Handled before the row check because the chart draws on the whole result. The series are
        // loaded again at each print, so the picture matches the current state.
        Chart.SetLevel(state_.Result.MH_Series);
        Chart.SetExpected(state_.ShowExpected ? state_.Result.FuelSeries : std::vector<TFuelChartPoint>{});
        Chart.FuelSeries->SetActive(state_.ShowExpected);
        Chart.SetBars(state_.Result.ValSeries);
        view.Picture = Chart.Picture(QSize(int(view.Width), int(view.Height)));
    } else if (!row) {
        return;
    } else if (name == QLatin1String("Memo51")) {
        // Keeps the index inside the array; a kind outside it leaves the text alone and gets a
        // white cell.
        if (row->Kind >= TRezRow::Loss && row->Kind <= TRezRow::Issue)
            memo = QStringList{tr(kinds[row->Kind])};
        view.FillColor = RowColor(state_.ShowColor, row->Kind);
    } else if (coloured.contains(name)) {
        view.FillColor = RowColor(state_.ShowColor, row->Kind);
    } else if (name == QLatin1String("Memo14")) {
        // Longitude goes first here, whereas Places.At takes latitude first; a swap would still
        // compile.
        view.Tag = TPlaceTag::Write(row->Lon, row->Lat);
        view.FillColor = RowColor(state_.ShowColor, row->Kind);
    }
}
