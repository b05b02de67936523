#include "workstation/paths/TrackDlg.h"

#include "workstation/core/PeriodEditors.h"
#include "workstation/paths/PathColorBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

template <class TWidget>
TWidget *Named(QWidget *parent, const char *name) {
    auto *widget = new TWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton *NewButton(QWidget *parent, const char *name, const QString &text) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    return button;
}

QLabel *Sample(QWidget *parent, const char *name, const char *colour) {
    auto *sample = new QLabel(parent);
    sample->setObjectName(QString::fromLatin1(name));
    sample->setFixedSize(20, 20);
    sample->setAutoFillBackground(true);
    sample->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(QLatin1String(colour)));
    return sample;
}

} // namespace

TTrackParamsFrm::TTrackParamsFrm(TSMovePointSet &objects, QWidget *owner, TPeriodPresets::TClock clock)
    : QDialog(owner), objects_(objects), presets_(std::move(clock)) {
    setObjectName(QStringLiteral("TrackParamsFrm"));
    BuildControls();
    BuildMenus();
    ConnectPeriodEvents();
    search_ = std::make_unique<TObjectTreeSearch>(*ObjectsTree, *ProgressBar);
    search_->Reset();
    // The sensor list follows the selection however it moves (click, keys or
    // search), so OK never stores one object's choice in another's record.
    connect(ObjectsTree, &QTreeWidget::itemSelectionChanged, this, &TTrackParamsFrm::MobileObjListClick);
    connect(SearchBut, &QToolButton::clicked, this, &TTrackParamsFrm::SearchButClick);
    connect(SelectColorTypeCombo, &QComboBox::activated, this, &TTrackParamsFrm::SelectColorTypeComboClick);
    connect(Button1, &QPushButton::clicked, this, &TTrackParamsFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    SearchEdit->installEventFilter(this);
    for (QWidget *field : std::initializer_list<QWidget *>{ColorBox, SearchEdit, SensorsList, SelectColorTypeCombo,
                                                           VminEdit, VmaxEdit, DateFrom1, TimeFrom1, DateTo1, TimeTo1,
                                                           DateFrom1d, TimeFrom2, TimeTo2, LastSelectCombo, sButton3,
                                                           sButton4, SearchBut})
        PressOkOnEnter(field);
    Retranslate();
    LastSelectCombo->setCurrentIndex(0);
    SelectColorTypeComboClick();
    // A fixed size that follows the texts of the language shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TTrackParamsFrm::~TTrackParamsFrm() = default;

void TTrackParamsFrm::BuildControls() {
    sPageControl1 = Named<QTabWidget>(this, "sPageControl1");
    sPageControl1->addTab(BuildPeriodPage(), QString());
    sPageControl1->addTab(BuildDaysPage(), QString());
    sPageControl1->addTab(BuildLastPage(), QString());
    Button1 = Named<QPushButton>(this, "Button1");
    Button1->setAutoDefault(false);
    Button2 = Named<QPushButton>(this, "Button2");
    Button2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *panels = new QHBoxLayout;
    panels->addWidget(BuildObjectPanel());
    panels->addWidget(BuildChartPanel());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sPageControl1);
    layout->addLayout(panels);
    layout->addLayout(buttons);
}

QWidget *TTrackParamsFrm::BuildPeriodPage() {
    auto *page = new QWidget;
    DateFrom1 = NewDateEdit(page, "DateFrom1");
    TimeFrom1 = NewTimeEdit(page, "TimeFrom1", QTime(0, 0));
    DateTo1 = NewDateEdit(page, "DateTo1");
    TimeTo1 = NewTimeEdit(page, "TimeTo1", QTime(23, 59, 59));
    sButton3 = NewButton(page, "sButton3", QStringLiteral("..."));
    startLabel_ = new QLabel(page);
    endLabel_ = new QLabel(page);
    auto *grid = new QGridLayout(page);
    grid->addWidget(startLabel_, 0, 0);
    grid->addWidget(DateFrom1, 0, 1);
    grid->addWidget(TimeFrom1, 0, 2);
    grid->addWidget(sButton3, 0, 3);
    grid->addWidget(endLabel_, 1, 0);
    grid->addWidget(DateTo1, 1, 1);
    grid->addWidget(TimeTo1, 1, 2);
    grid->setColumnStretch(4, 1);
    return page;
}

QWidget *TTrackParamsFrm::BuildDaysPage() {
    auto *page = new QWidget;
    DateFrom1d = NewDateEdit(page, "DateFrom1d");
    TimeFrom2 = NewTimeEdit(page, "TimeFrom2", QTime(0, 0));
    TimeTo2 = NewTimeEdit(page, "TimeTo2", QTime(23, 59, 59));
    sButton4 = NewButton(page, "sButton4", QStringLiteral("..."));
    sButton5 = NewButton(page, "sButton5", QStringLiteral("1"));
    sButton6 = NewButton(page, "sButton6", QStringLiteral("2"));
    sButton7 = NewButton(page, "sButton7", QStringLiteral("3"));
    dayLabel_ = new QLabel(page);
    dayStartLabel_ = new QLabel(page);
    dayEndLabel_ = new QLabel(page);
    auto *grid = new QGridLayout(page);
    grid->addWidget(dayLabel_, 0, 0);
    grid->addWidget(DateFrom1d, 0, 1);
    grid->addWidget(sButton4, 0, 2);
    grid->addWidget(sButton5, 0, 3);
    grid->addWidget(sButton6, 0, 4);
    grid->addWidget(sButton7, 0, 5);
    grid->addWidget(dayStartLabel_, 1, 0);
    grid->addWidget(TimeFrom2, 1, 1);
    grid->addWidget(dayEndLabel_, 1, 2, 1, 2);
    grid->addWidget(TimeTo2, 1, 4, 1, 2);
    grid->setColumnStretch(6, 1);
    return page;
}

QWidget *TTrackParamsFrm::BuildLastPage() {
    auto *page = new QWidget;
    LastSelectCombo = Named<QComboBox>(page, "LastSelectCombo");
    for (int i = 0; i < int(TPeriodPresets::LastMinutes.size()); ++i)
        LastSelectCombo->addItem(QString());
    lastLabel_ = new QLabel(page);
    auto *row = new QHBoxLayout(page);
    row->addWidget(lastLabel_);
    row->addWidget(LastSelectCombo);
    row->addStretch();
    return page;
}

QWidget *TTrackParamsFrm::BuildObjectPanel() {
    auto *panel = new QWidget(this);
    objectLabel_ = new QLabel(panel);
    ObjectsTree = Named<QTreeWidget>(panel, "ObjectsTree");
    ObjectsTree->setHeaderHidden(true);
    ObjectsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ObjectsTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    ObjectsTree->setMinimumSize(260, 260);
    ObjectsTree->setContextMenuPolicy(Qt::PreventContextMenu);
    SearchEdit = Named<QLineEdit>(panel, "SearchEdit");
    SearchBut = NewButton(panel, "SearchBut", QStringLiteral("..."));
    ProgressBar = Named<QProgressBar>(panel, "ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(4);
    auto *search = new QHBoxLayout;
    search->addWidget(SearchEdit);
    search->addWidget(SearchBut);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(objectLabel_);
    column->addWidget(ObjectsTree);
    column->addWidget(ProgressBar);
    column->addLayout(search);
    return panel;
}

QWidget *TTrackParamsFrm::BuildChartPanel() {
    auto *panel = new QWidget(this);
    sensorsLabel_ = new QLabel(panel);
    SensorsList = Named<QListWidget>(panel, "SensorsList");
    colorTypeLabel_ = new QLabel(panel);
    SelectColorTypeCombo = Named<QComboBox>(panel, "SelectColorTypeCombo");
    SelectColorTypeCombo->addItem(QString());
    SelectColorTypeCombo->addItem(QString());
    colorLabel_ = new QLabel(panel);
    ColorBox = Named<TPathColorBox>(panel, "ColorBox");
    vminLabel_ = new QLabel(panel);
    vmaxLabel_ = new QLabel(panel);
    VminEdit = Named<QLineEdit>(panel, "VminEdit");
    VmaxEdit = Named<QLineEdit>(panel, "VmaxEdit");
    Panel1 = Sample(panel, "Panel1", "lime");
    Panel2 = Sample(panel, "Panel2", "red");
    ShowOnMap = Named<QCheckBox>(panel, "ShowOnMap");
    ShowOnMap->setChecked(true);
    UseCach = Named<QCheckBox>(panel, "UseCach");
    UseCach->setChecked(true);
    StayShowFlag = NewButton(panel, "StayShowFlag", QStringLiteral("P"));
    StayShowFlag->setCheckable(true);
    StayShowFlag->setChecked(true);
    FuelShowFlag = NewButton(panel, "FuelShowFlag", QString());
    FuelShowFlag->setCheckable(true);
    FuelShowFlag->setChecked(true);
    FuelShowFlag->hide();
    auto *colouring = new QGridLayout;
    colouring->addWidget(colorLabel_, 0, 0);
    colouring->addWidget(ColorBox, 0, 1, 1, 3);
    colouring->addWidget(vminLabel_, 1, 0);
    colouring->addWidget(VminEdit, 1, 1);
    colouring->addWidget(Panel1, 1, 2);
    colouring->addWidget(vmaxLabel_, 2, 0);
    colouring->addWidget(VmaxEdit, 2, 1);
    colouring->addWidget(Panel2, 2, 2);
    auto *flags = new QHBoxLayout;
    flags->addWidget(ShowOnMap);
    flags->addWidget(UseCach);
    flags->addWidget(StayShowFlag);
    flags->addStretch();
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sensorsLabel_);
    column->addWidget(SensorsList);
    column->addWidget(colorTypeLabel_);
    column->addWidget(SelectColorTypeCombo);
    column->addLayout(colouring);
    column->addLayout(flags);
    return panel;
}

void TTrackParamsFrm::BuildMenus() {
    PerPopupMenu = Named<QMenu>(this, "PerPopupMenu");
    PopupMenu1 = Named<QMenu>(this, "PopupMenu1");
    auto addDays = [this](QMenu *menu, std::function<TPeriod()> preset) {
        connect(menu->addAction(QString()), &QAction::triggered, this, [this, preset] { ApplyDays(preset()); });
    };
    for (int k = 0; k < 2; ++k)
        addDays(PerPopupMenu, [this, k] { return presets_.DaysAgo(k); });
    addDays(PerPopupMenu, [this] { return presets_.ThisWeek(); });
    addDays(PerPopupMenu, [this] { return presets_.ThisMonth(); });
    PerPopupMenu->addSeparator();
    for (int n = 5; n <= 30; n += 5)
        addDays(PerPopupMenu, [this, n] { return presets_.LastDays(n); });
    for (int k = 0; k < 3; ++k)
        addDays(PopupMenu1, [this, k] { return presets_.DaysAgo(k); });
    PopupMenu1->addSeparator();
    FirstSmen = PopupMenu1->addAction(QString(), this, &TTrackParamsFrm::FirstSmenClick);
    SecondSmen = PopupMenu1->addAction(QString(), this, &TTrackParamsFrm::SecondSmenClick);
    ThirdSmen = PopupMenu1->addAction(QString(), this, &TTrackParamsFrm::ThirdSmenClick);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TTrackParamsFrm::EnableShifts);
    connect(sButton3, &QToolButton::clicked, this, [this] { OpenBelow(sButton3, PerPopupMenu); });
    connect(sButton4, &QToolButton::clicked, this, [this] { OpenBelow(sButton4, PopupMenu1); });
    connect(sButton5, &QToolButton::clicked, this, &TTrackParamsFrm::FirstSmenClick);
    connect(sButton6, &QToolButton::clicked, this, &TTrackParamsFrm::SecondSmenClick);
    connect(sButton7, &QToolButton::clicked, this, &TTrackParamsFrm::ThirdSmenClick);
}

void TTrackParamsFrm::OpenBelow(QToolButton *button, QMenu *menu) {
    menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

void TTrackParamsFrm::Retranslate() {
    setWindowTitle(tr("Parameters of a route"));
    sPageControl1->setTabText(PagePeriod, tr("Period"));
    sPageControl1->setTabText(PageDays, tr("Day by day"));
    sPageControl1->setTabText(PageLast, tr("Last"));
    startLabel_->setText(tr("Start time"));
    endLabel_->setText(tr("End time"));
    dayLabel_->setText(tr("Date"));
    dayStartLabel_->setText(tr("Start time"));
    dayEndLabel_->setText(tr("End time"));
    lastLabel_->setText(tr("Last"));
    for (QToolButton *button : {sButton3, sButton4, SearchBut})
        button->setToolTip(tr("Quick select"));
    sButton5->setToolTip(tr("First shift"));
    sButton6->setToolTip(tr("Second shift"));
    sButton7->setToolTip(tr("Third shift"));
    for (int i = 0; i < 6; ++i)
        LastSelectCombo->setItemText(i, QString::number(TPeriodPresets::LastMinutes[size_t(i)]) + u' ' + tr("minuts"));
    LastSelectCombo->setItemText(6, tr("1 hour"));
    objectLabel_->setText(tr("Mobile object"));
    sensorsLabel_->setText(tr("Sensors "));
    colorTypeLabel_->setText(tr("Color of a line"));
    SelectColorTypeCombo->setItemText(0, tr("Fixed"));
    SelectColorTypeCombo->setItemText(1, tr("Determined by the velocity"));
    colorLabel_->setText(tr("Color"));
    ColorBox->Retranslate();
    vminLabel_->setText(tr("Min., km/h"));
    vmaxLabel_->setText(tr("Max., km/h"));
    ShowOnMap->setText(tr("Show on map"));
    UseCach->setText(tr("Use cache"));
    UseCach->setToolTip(tr("If the check is enabled, use the loaded data. If you checked off, the data is loaded "
                           "from the server again."));
    StayShowFlag->setToolTip(tr("Display parking"));
    const QStringList periodItems{tr("Today"),        tr("Yesterday"),     tr("This week"),
                                  tr("This month"),   QString(),           tr("Last 5 days"),
                                  tr("Last 10 days"), tr("Last 15 days"),  tr("Last 20 days"),
                                  tr("Last 25 days"), tr("Last 30 days")};
    for (int i = 0; i < periodItems.size(); ++i)
        PerPopupMenu->actions().at(i)->setText(periodItems[i]);
    const QStringList dayItems{tr("Today"), tr("Yesterday"), tr("Day before yesterday")};
    for (int i = 0; i < dayItems.size(); ++i)
        PopupMenu1->actions().at(i)->setText(dayItems[i]);
    FirstSmen->setText(tr("First shift"));
    SecondSmen->setText(tr("Second shift"));
    ThirdSmen->setText(tr("Third shift"));
    Button1->setText(tr("ОК"));
    Button2->setText(tr("Cancel"));
}

void TTrackParamsFrm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        RetranslateLists();
    }
    QDialog::changeEvent(event);
}

void TTrackParamsFrm::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

void TTrackParamsFrm::PressOkOnEnter(QWidget *field) { field->installEventFilter(this); }

bool TTrackParamsFrm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == SearchEdit && event->type() == QEvent::FocusIn && SearchEdit->text() == searchHint_)
        SearchEdit->clear();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Button1->setFocus();
            Button1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTrackParamsFrm::ShowWarning(const QString &text) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), text);
}
