/*
 * Builds the chart page, shows the charts a path needs and keeps their layout and time windows in
 * step. Slots 0 and 1 hold the speed and sending charts for good; sensor charts are made on demand
 * in the later slots, then hidden and reused. For a new path ClearCharts comes first, as
 * CreateCharts leaves slots it does not need untouched and FillGraphics adds points without
 * emptying the first series. Panel3Resize places the shown charts, so it has to run after the set
 * of them changes. VelGraph's time range bounds scrolling for all charts.
 */
#include "workstation/paths/PathCharts.h"

#include "platform/chart/Chart.h"
#include "workstation/core/Colors.h"
#include "workstation/core/MapActionGeometry.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/paths/ChartData.h"
#include "workstation/paths/PathSensorEntries.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>

namespace {

constexpr TColor ChartBack = 0xDFDFDF;
constexpr TColor GridColour = 0x808040;
// Room for five of the 14-pixel rows set in the style sheet: 5 * 14 = 70.
constexpr int InfoBoxHeight = 70;
// Colours that win a pixel column shared with others: a gap or an invalid
// fix stays seen however far the chart is zoomed out.
constexpr int GapRank = 2;
constexpr int InvalidRank = 1;

// Counts up only, so the object names made from it stay unique even after charts are destroyed.
int chartsMade = 0;

} // namespace

// The order matters: MakeFormChart hands ChartPopupMenu to each chart, and Retranslate and
// Panel3Resize use both form charts and the list. The menu actions start without text and get it
// from Retranslate.
TPathCharts::TPathCharts(TSlots &chartSlots, QWidget &panel3, QListWidget &infoBox, TMessenger &messenger)
    : QObject(&panel3), slots_(chartSlots), panel3_(panel3), infoBox_(infoBox), messenger_(messenger) {
    ChartPopupMenu = new QMenu(&panel3);
    ChartPopupMenu->setObjectName(QStringLiteral("ChartPopupMenu"));
    SaveGraphImageToFile = ChartPopupMenu->addAction(QString());
    SaveGraphImageToFile->setObjectName(QStringLiteral("SaveGraphImageToFile"));
    CopyGraphImage = ChartPopupMenu->addAction(QString());
    CopyGraphImage->setObjectName(QStringLiteral("CopyGraphImage"));
    connect(SaveGraphImageToFile, &QAction::triggered, this, &TPathCharts::SaveGraphImageToFileClick);
    connect(CopyGraphImage, &QAction::triggered, this, &TPathCharts::CopyGraphImageClick);

    VelChart = MakeFormChart(QStringLiteral("VelChart"), VelGraph);
    VelChart->SwallowWheel = true;
    Series2 = VelChart->AddSeries(TChartSeries::FastLine);
    Series2->SetLinePen(QPen(Qt::darkBlue, 1, Qt::DotLine));
    Series2->SetActive(false);
    SendChart = MakeFormChart(QStringLiteral("SendChart"), TimeSeries);
    slots_[0] = VelChart;
    slots_[1] = SendChart;

    // Panel3Resize computes the list's place in the panel's coordinates, so the list must be its
    // child.
    infoBox_.setParent(&panel3_);
    infoBox_.setFixedHeight(InfoBoxHeight);
    infoBox_.setFrameShape(QFrame::NoFrame);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    infoBox_.setFont(font);
    infoBox_.setStyleSheet(QStringLiteral("QListWidget::item { height: 14px; }"));
    infoBox_.hide();
    panel3_.installEventFilter(this);
    Retranslate();
    Panel3Resize();
}

TPathCharts::~TPathCharts() = default;

int TPathCharts::ChartsMade() { return chartsMade; }

// Returns the chart hidden and hands its area series back through the reference, which is how
// VelGraph and TimeSeries are set.
TChart *TPathCharts::MakeFormChart(const QString &name, TChartSeries *&first) {
    auto *chart = new TChart(&panel3_);
    chart->setObjectName(name);
    chart->SetBackColor(ToQColor(ChartBack));
    chart->SetTitleVisible(true);
    chart->SetTimeFormat(QStringLiteral("hh:mm\ndd.MM"));
    chart->SetLabelSeparation(11);
    chart->SetMinimumTimeStep(OneMinute);
    chart->SetMinorTicks(4);
    chart->SetValueIncrement(1);
    chart->SetGridColor(ToQColor(GridColour));
    chart->SetMargins(QMargins(2, 0, 1, 0));
    chart->PopupMenu = ChartPopupMenu;
    SetEvents(*chart);
    first = chart->AddSeries(TChartSeries::Area);
    first->SetSeriesColor(ToQColor(ChartData::MovingBlue));
    first->SetColorRank(ToQColor(ChartData::GapGrey), GapRank);
    first->SetColorRank(ToQColor(ChartData::InvalidRed), InvalidRank);
    chart->hide();
    return chart;
}

void TPathCharts::SetEvents(TChart &chart) {
    chart.OnAllowScroll = [this](TChart &c, double &lo, double &hi, bool &allow) { ChartAllowScroll(c, lo, hi, allow); };
    chart.OnScroll = [this](TChart &c) { ChartScroll(c); };
    chart.OnZoom = [this](TChart &c) { ChartZoom(c); };
    chart.OnUndoZoom = [this](TChart &) { Unzoom(); };
    chart.OnGetAxisLabel = [this](TChart &c, bool timeAxis, QString &label) { ChartGetAxisLabel(c, timeAxis, label); };
    chart.OnMouseDown = [this](TChart &c, Qt::MouseButton b, QPoint p) { ChartMouseDown(c, b, p); };
    chart.OnMouseUp = [this](TChart &c, Qt::MouseButton b, QPoint p) { ChartMouseUp(c, b, p); };
}

// VelChart serves as the pattern. CreateCharts takes Series(0) of the result without adding one,
// so it relies on CopySettings to bring the series along.
TChart *TPathCharts::NewSensorChart() {
    auto *chart = new TChart(&panel3_);
    chart->CopySettings(*VelChart);
    chart->setObjectName(QStringLiteral("AChart%1").arg(++chartsMade));
    chart->SetMargins(QMargins(2, 0, 1, 0));
    return chart;
}

TChart *TPathCharts::Chart(int slot) const {
    if (slot < 0 || slot >= SlotCount)
        return nullptr;
    // The slots are QPointers to plain widgets: a destroyed widget or one of another class gives
    // null here, just as a bad index does.
    return qobject_cast<TChart *>(slots_[std::size_t(slot)].data());
}

bool TPathCharts::ChartShown(int slot) const {
    const TChart *chart = Chart(slot);
    // isHidden tells whether the chart itself was hidden; isVisible would also be false while the
    // panel or window around it is not showing, and the layout would then skip every chart.
    return chart && !chart->isHidden();
}

void TPathCharts::CreateCharts(const TTrackContainer &path, const TSMovePoint *object,
                               const TReactionInfoMap &reactions) {
    // Bit 0 of the mask shows the speed chart and bit 1 the sending chart: a mask of 2 shows
    // sending alone.
    VelChart->setVisible(path.SensorItemMask & 1);
    SendChart->setVisible(path.SensorItemMask & 2);
    VelChart->setObjectName(QStringLiteral("VelChart"));
    VelChart->SetMargins(QMargins(2, 0, 1, 0));
    SendChart->SetMargins(QMargins(2, 0, 1, 0));
    if (!object)
        return;
    const std::vector<TPathSensorEntry> entries = PathSensorEntries::Build(*object);
    // Counts the charts placed, not the entries seen, so unchecked or unknown sensors leave no gap
    // between slots. With 10 slots and sensors starting at 2, the ninth chosen sensor finds no
    // room and is left out.
    int i = 0;
    for (std::size_t k = PathSensorEntries::FixedEntries; k < entries.size(); ++k) {
        const TPathSensorEntry &entry = entries[k];
        if (!entry.HasSensor || !PathSensorEntries::IsChecked(path.SensorItemMask, int(k)))
            continue;
        const auto found = object->Sensors.find(entry.SensorId);
        if (found == object->Sensors.end() || FirstSensorSlot + i >= SlotCount)
            continue;
        const TSensorInfo &sensor = found->second;
        QPointer<QWidget> &slot = slots_[std::size_t(FirstSensorSlot + i)];
        // A chart left from an earlier path is reused; only an empty slot or one with another
        // widget gets a new chart.
        if (!qobject_cast<TChart *>(slot.data()))
            slot = NewSensorChart();
        TChart &chart = *Chart(FirstSensorSlot + i);
        TChartSeries &first = *chart.Series(0);
        // A reused chart may have shown a digital sensor before, so its steps, title and label
        // painting are reset before the new kind is applied.
        first.SetStairs(false);
        first.Title.clear();
        chart.OnAfterDraw = nullptr;
        if (sensor.SType == ChartData::skDigital) {
            first.SetStairs(true);
            chart.OnAfterDraw = [this](TChart &c, QPainter &p) { ZagigChart2AfterDraw(c, p); };
            const auto state0 = reactions.find(unsigned(sensor.Reaction0));
            const auto state1 = reactions.find(unsigned(sensor.Reaction1));
            // A null pointer tells DigitalTitle that the reaction is not in the map. The title is
            // read again when the state labels are painted.
            first.Title = ChartData::DigitalTitle(state0 == reactions.end() ? nullptr : &state0->second.StateMsgText,
                                                  state1 == reactions.end() ? nullptr : &state1->second.StateMsgText);
        } else if (sensor.SType == ChartData::skMeasured && sensor.Id == ChartData::ComputedSensorId) {
            first.SetStairs(true);
        }
        chart.SetTitleVisible(true);
        chart.show();
        // Carries the sensor kind to FillGraphics, which compares it with skDigital to choose
        // between the digital and analog values of the path.
        chart.FootPenWidth = sensor.SType;
        chart.SetTitleText(ChartData::SensorChartTitle(ChartData::KindText(sensor.SType, sensor.Id), sensor.Name,
                                                       sensor.UFormat));
        // FillGraphics recognises the fuel sensor by this exact text, so both places must build it
        // alike; sensor 5 gives Chrt5.
        chart.Hint = QStringLiteral("Chrt%1").arg(sensor.Id);
        chart.PopupMenu = ChartPopupMenu;
        ++i;
    }
}

// Hides and empties the charts but keeps them in their slots for the next path. Only the first
// series is emptied; FillGraphics empties the expected fuel series itself.
void TPathCharts::ClearCharts() {
    for (int slot = 0; slot < SlotCount; ++slot) {
        TChart *chart = Chart(slot);
        if (!chart)
            continue;
        chart->hide();
        TChartSeries *first = chart->Series(0);
        first->SetActive(false);
        first->Clear();
        chart->replot(TChart::rpQueuedReplot);
    }
    // Without this a change of language would write the old path's summary into the list again.
    summaryLines_ = nullptr;
    infoBox_.hide();
}

void TPathCharts::Panel3Resize() {
    std::vector<TChart *> shown;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (ChartShown(slot))
            shown.push_back(Chart(slot));
    const QRect client = panel3_.contentsRect();
    // QRect::bottom is one less than top plus height, hence the 1: a panel 400 high from 0 has
    // bottom 399, and a list of 70 starts at 330.
    infoBox_.setGeometry(client.left(), client.bottom() + 1 - infoBox_.height(), client.width(), infoBox_.height());
    // There is no row height to work out for zero charts.
    if (shown.empty())
        return;
    const int h = ChartRowHeight(client.height(), infoBox_.height(), int(shown.size()));
    // Rows follow slot order without gaps: with h at 110 the third shown chart starts 220 below
    // the top, whatever its slot.
    for (std::size_t j = 0; j < shown.size(); ++j)
        shown[j]->setGeometry(client.left(), client.top() + int(j) * h, client.width(), h);
}

// Copies the window of the given chart, which may itself be hidden, to the other shown charts.
// Hidden ones keep their old window until a later call finds them shown.
void TPathCharts::SyncChartTimeAxes(TChart &chart) {
    for (int slot = 0; slot < SlotCount; ++slot) {
        TChart *other = Chart(slot);
        if (other && other != &chart && !other->isHidden())
            other->SetTimeMinMax(chart.TimeMin(), chart.TimeMax());
    }
}

void TPathCharts::Unzoom() {
    // SelectedPath may be unset or return null; the range of the speed points then serves instead
    // of the path's period.
    const std::shared_ptr<TTrackContainer> path = SelectedPath ? SelectedPath() : nullptr;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!ChartShown(slot))
            continue;
        if (path)
            Chart(slot)->SetTimeMinMax(path->PeriodFrom, path->PeriodTo);
        else
            Chart(slot)->SetTimeMinMax(VelGraph->MinX(), VelGraph->MaxX());
    }
}

void TPathCharts::ChartAllowScroll(TChart &, double &newMin, double &newMax, bool &allow) {
    // A move past either end is refused whole, not cut short: with points from 10 to 12, a window
    // of 11.5 to 12.5 is denied and 10.5 to 11.5 is allowed. The speed series is filled even when
    // its chart is hidden, so the limits hold then too.
    allow = newMax <= VelGraph->MaxX() && newMin >= VelGraph->MinX();
}

void TPathCharts::ChartScroll(TChart &sender) { SyncChartTimeAxes(sender); }
void TPathCharts::ChartZoom(TChart &sender) { SyncChartTimeAxes(sender); }

void TPathCharts::ChartGetAxisLabel(TChart &, bool timeAxis, QString &label) {
    if (timeAxis)
        label = ChartData::CutTimeLabel(label);
}

bool TPathCharts::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &panel3_) {
        if (event->type() == QEvent::Resize)
            Panel3Resize();
        else if (event->type() == QEvent::LanguageChange)
            Retranslate();
    }
    // The event is passed on, so the panel still handles it; a Resize arrives after the size has
    // changed, so the layout reads the new one.
    return QObject::eventFilter(watched, event);
}

void TPathCharts::Retranslate() {
    VelChart->SetTitleText(tr("Speed, km/h"));
    VelGraph->setName(tr("Speed chart"));
    SendChart->SetTitleText(tr("Control of communication"));
    TimeSeries->setName(tr("Chart of sending"));
    SaveGraphImageToFile->setText(tr("Save to file"));
    CopyGraphImage->setText(tr("Copy the image"));
    VelChart->replot(TChart::rpQueuedReplot);
    SendChart->replot(TChart::rpQueuedReplot);
    WriteSummary();
}

// Runs the stored function afresh, so the lines come out in the current language; with none stored
// the list stays empty.
void TPathCharts::WriteSummary() {
    infoBox_.clear();
    if (summaryLines_)
        infoBox_.addItems(summaryLines_());
}
