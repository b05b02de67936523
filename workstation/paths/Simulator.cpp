/*
 * Builds the playback window and wires its timers, actions, sliders, chart and event list to the
 * playback methods. Both timers lead to the same step method, while slider drags, chart clicks and
 * double clicks on events lead to a jump to a point. Widgets are built first, then given their
 * texts and action states, because those two calls use widgets the builders create. Closing hides
 * the window and stops play, so the form and its path remain for the next showing.
 */
#include "workstation/paths/Simulator.h"

#include "platform/chart/Chart.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/paths/PlaybackSteps.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int FormWidth = 566;
constexpr int MinHeight = 132;
constexpr int MaxHeight = 289;
constexpr int ChartHeight = 80;

QLabel *ValuePanel(QWidget *parent) {
    auto *panel = new QLabel(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAlignment(Qt::AlignCenter);
    return panel;
}

} // namespace

TSimForm::TSimForm(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint), Timer1(new QTimer(this)), Timer2(new QTimer(this)),
      ActionPlay(new QAction(this)), ActionStop(new QAction(this)), ActionRewind(new QAction(this)) {
    setObjectName(QStringLiteral("SimForm"));
    setFixedWidth(FormWidth);
    setMinimumHeight(MinHeight);
    setMaximumHeight(MaxHeight);
    resize(FormWidth, MaxHeight);

    Timer1->setInterval(1500);
    // A one-shot that MoveScrollScroll restarts during play; TimerStep stops it whenever either
    // timer fires.
    Timer2->setInterval(2000);
    Timer2->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { TimerStep(); });
    connect(Timer2, &QTimer::timeout, this, [this] { TimerStep(); });

    // A click toggles the checked state by itself; UpdateActions sets it back to match whether
    // play is running.
    ActionPlay->setCheckable(true);
    ActionPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    ActionStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    ActionRewind->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    connect(ActionPlay, &QAction::triggered, this, [this] { Play(); });
    connect(ActionStop, &QAction::triggered, this, [this] { Stop(); });
    connect(ActionRewind, &QAction::triggered, this, [this] { Rewind(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(BuildPanels());
    layout->addWidget(BuildChart());
    layout->addWidget(BuildControls());
    EventsListBox = new QListWidget(this);
    EventsListBox->setObjectName(QStringLiteral("EventsListBox"));
    connect(EventsListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // List rows and path_->Events share their indexes, since FillEvents adds one line per
        // event in order. The range check covers a list that does not match the path.
        const int line = EventsListBox->row(item);
        if (path_ && line >= 0 && line < int(path_->Events.size()))
            PickPointAt(path_->Events[std::size_t(line)].StartTime);
    });
    layout->addWidget(EventsListBox, 1);

    // Must come after the builders: it writes to the captions, the chart axis and the series, and
    // UpdateActions reads MoveScroll.
    Retranslate();
    UpdateActions();
}

TSimForm::~TSimForm() {
    // Clears the global pointer only if it refers to this form, so destroying another instance
    // leaves it alone.
    if (SimForm == this)
        SimForm = nullptr;
}

QWidget *TSimForm::BuildPanels() {
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    TimePanel = ValuePanel(box);
    VelPanel = ValuePanel(box);
    RunPanel = ValuePanel(box);
    Compass = ValuePanel(box);
    const QLabel *panels[] = {TimePanel, VelPanel, RunPanel, Compass};
    for (int column = 0; column < 4; ++column) {
        auto *caption = new QLabel(box);
        // The order of appending is the order of the texts in Retranslate: these four first, then
        // the speed caption from BuildControls.
        captions_ << caption;
        grid->addWidget(caption, 0, column);
        grid->addWidget(const_cast<QLabel *>(panels[column]), 1, column);
    }
    grid->setColumnStretch(0, 2);
    return box;
}

QWidget *TSimForm::BuildChart() {
    SimChart = new TChart(this);
    SimChart->setObjectName(QStringLiteral("SimChart"));
    SimChart->setFixedHeight(ChartHeight);
    SimChart->xAxis->setVisible(false);
    // No title row: the plot spans the rows the current-point line marks.
    if (QCPLayoutElement *title = SimChart->plotLayout()->element(0, 0)) {
        SimChart->plotLayout()->take(title);
        // Removes the row left empty by the title, so that the plot moves up into its place.
        SimChart->plotLayout()->simplify();
    }
    SimChart->SetMargins(QMargins());
    SimChart->axisRect()->setAutoMargins(QCP::msLeft | QCP::msRight);
    // Top and bottom are fixed while left and right adjust to the labels. With a height of 80,
    // margins of 13 and 80 - 61 = 19 leave the plot exactly the rows from LineTop to LineBottom.
    SimChart->axisRect()->setMargins(QMargins(0, LineTop, 0, ChartHeight - LineBottom));
    SimChart->SetValueMinMax(0, 200);
    SimChart->SetValueIncrement(100);
    QFont small = SimChart->yAxis->labelFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    SimChart->yAxis->setLabelFont(small);
    SimChart->yAxis->setTickLabelFont(small);
    VelGraph = SimChart->AddSeries(TChartSeries::Area);
    VelGraph->SetSeriesColor(QColor(0, 128, 255));
    // The line is painted after the plot and is no part of it, so a replot is what moves it to a
    // new point.
    SimChart->OnAfterDraw = [this](TChart &, QPainter &painter) { DrawCurrentLine(painter); };
    SimChart->OnMouseMove = [this](TChart &, Qt::MouseButton, QPoint position) { ShowReadout(position.x()); };
    // The chart's time axis is local while the points are in UTC, hence the conversion.
    // PickPointAt reads path_ unchecked, so the test here is required.
    SimChart->OnMouseUp = [this](TChart &chart, Qt::MouseButton, QPoint position) {
        if (path_ && !path_->Points.empty())
            PickPointAt(LocalToUTC(chart.PixelToTime(position.x())));
    };
    // A child of the chart outside any layout, so it floats over the plot at the fixed place set
    // below.
    Panel9 = new QLabel(SimChart);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    Panel9->move(60, 2);
    Panel9->resize(140, 14);
    return SimChart;
}

QWidget *TSimForm::BuildControls() {
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    for (QAction *action : {ActionPlay, ActionStop, ActionRewind}) {
        auto *button = new QToolButton(box);
        button->setDefaultAction(action);
        row->addWidget(button);
    }
    MoveScroll = new QSlider(Qt::Horizontal, box);
    MoveScroll->setObjectName(QStringLiteral("MoveScroll"));
    // A maximum of 0 stands for nothing to play: UpdateActions then disables play and rewind, and
    // Play returns at once.
    MoveScroll->setRange(0, 0);
    // sliderMoved comes from the user's dragging, not from setValue, so the steps of play do not
    // come back through here. A drag passes code 0 and just updates the window; the release passes
    // EndScroll, which also runs OnPlaybackPoint.
    connect(MoveScroll, &QSlider::sliderMoved, this, [this](int position) { MoveScrollScroll(0, position); });
    connect(MoveScroll, &QSlider::sliderReleased, this,
            [this] { MoveScrollScroll(EndScroll, MoveScroll->sliderPosition()); });
    row->addWidget(MoveScroll, 1);
    auto *speedCaption = new QLabel(box);
    captions_ << speedCaption;
    row->addWidget(speedCaption);
    ScrollBar2 = new QSlider(Qt::Horizontal, box);
    ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    // Through SliderInterval this range gives 930 ms per step at the left end and 30 ms at the
    // right.
    ScrollBar2->setRange(190, 250);
    ScrollBar2->setValue(190);
    ScrollBar2->setFixedWidth(90);
    // Applies a new speed to Timer1 at once; the next StepForward sets the interval again and may
    // choose the standing one instead.
    connect(ScrollBar2, &QSlider::valueChanged, this, [this](int position) {
        Timer1->setInterval(PlaybackSteps::SliderInterval(ScrollBar2->maximum(), position));
    });
    row->addWidget(ScrollBar2);
    return box;
}

void TSimForm::Retranslate() {
    // title_ is kept apart from the window title so that the title can be put together again in a
    // new language.
    setWindowTitle(tr("Simulation for ") + title_);
    const QString captions[] = {tr("Time"), tr("Speed, km/h"), tr("Distance, km"), tr("Direction"), tr("-  Velocity  +")};
    for (int i = 0; i < captions_.size(); ++i)
        captions_[i]->setText(captions[i]);
    SimChart->yAxis->setLabel(tr("Velocity, km/h"));
    VelGraph->Title = tr("Velocity chart");
    ActionPlay->setToolTip(tr("Start"));
    ActionStop->setToolTip(tr("Stop"));
    ActionRewind->setToolTip(tr("On begin"));
    // Event lines contain translated words, so they are rebuilt, and FillEvents then restores
    // their marks.
    if (path_)
        FillEvents();
}

void TSimForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TSimForm::closeEvent(QCloseEvent *event) {
    hide();
    // Ignoring the event keeps Qt from closing the dialog itself; it has already been hidden
    // above.
    event->ignore();
    // Runs before Stop, so Playing() can still be true inside the callback.
    if (OnPlaybackClose)
        OnPlaybackClose();
    Stop();
}

void TSimForm::showEvent(QShowEvent *event) {
    // The colour is read at every showing, so a skin changed while the window was hidden is picked
    // up.
    const QColor back = EditColor ? EditColor() : palette().color(QPalette::Base);
    SimChart->SetBackColor(back);
    SimChart->setBackground(QBrush(back));
    QDialog::showEvent(event);
}
