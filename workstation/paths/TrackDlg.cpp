/*
 * Builds and wires the route parameters dialog: the period pages, the object tree with its search,
 * the sensor list and the line colouring. The constructor makes all controls first, then the
 * search that works on them, then the connections, and fills in the texts last. A change of the
 * tree's selection reloads the sensor list and the colouring, and showing the dialog prepares the
 * fields again. Enter in a watched field is turned into a click on OK, which checks the request
 * and stores the object's settings before the dialog closes.
 */
#include "workstation/paths/TrackDlg.h"

#include "workstation/core/PeriodEditors.h"
#include "workstation/core/RefusalNote.h"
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

// The parent owns the widget, so the pointers kept in the dialog are never deleted by hand. The
// name must be Latin-1, and it is what findChild and style sheet selectors match.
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

// A 20 by 20 square filled by its style sheet. The colour is pasted into the sheet as it stands,
// so it has to be a colour name or value that Qt style sheets accept.
QLabel *Sample(QWidget *parent, const char *name, const char *colour) {
    auto *sample = new QLabel(parent);
    sample->setObjectName(QString::fromLatin1(name));
    sample->setFixedSize(20, 20);
    sample->setAutoFillBackground(true);
    sample->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(QLatin1String(colour)));
    return sample;
}

} // namespace

// The clock moves into presets_ before the body runs, because the period pages built there ask
// presets_ for the current time.
TTrackParamsFrm::TTrackParamsFrm(TSMovePointSet &objects, QWidget *owner, TPeriodPresets::TClock clock)
    : QDialog(owner), objects_(objects), presets_(std::move(clock)) {
    setObjectName(QStringLiteral("TrackParamsFrm"));
    BuildControls();
    // Takes references to the tree and the progress bar, so it can only be made once BuildControls
    // has set both pointers.
    search_ = std::make_unique<TObjectTreeSearch>(*ObjectsTree, *ProgressBar);
    search_->Reset();
    // The sensor list follows the selection however it moves (click, keys or
    // search), so OK never stores one object's choice in another's record.
    connect(ObjectsTree, &QTreeWidget::itemSelectionChanged, this, &TTrackParamsFrm::MobileObjListClick);
    connect(SearchBut, &QToolButton::clicked, this, &TTrackParamsFrm::SearchButClick);
    // QComboBox sends activated only for a choice made by the user. Code that sets the index
    // itself therefore has to call SelectColorTypeComboClick afterwards, as MobileObjListClick
    // does.
    connect(SelectColorTypeCombo, &QComboBox::activated, this, &TTrackParamsFrm::SelectColorTypeComboClick);
    connect(Button1, &QPushButton::clicked, this, &TTrackParamsFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    SearchEdit->installEventFilter(this);
    // The tool buttons are in the list as well, so Enter on a focused SearchBut presses OK and
    // does not start a search. The period fields are valid here only because BuildPeriodPages has
    // copied their pointers.
    for (QWidget *field : std::initializer_list<QWidget *>{ColorBox, SearchEdit, SensorsList, SelectColorTypeCombo,
                                                           VminEdit, VmaxEdit, DateFrom1, TimeFrom1, DateTo1, TimeTo1,
                                                           DateFrom1d, TimeFrom2, TimeTo2, LastSelectCombo, sButton3,
                                                           sButton4, SearchBut})
        PressOkOnEnter(field);
    // Needs the combo items and tabs to exist already, since it only replaces the texts of items
    // added blank.
    Retranslate();
    LastSelectCombo->setCurrentIndex(0);
    // Both colouring types start with all their controls visible; this call hides the speed
    // controls while index 0, the fixed colour, is current.
    SelectColorTypeComboClick();
    // A fixed size that follows the texts of the language shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TTrackParamsFrm::~TTrackParamsFrm() = default;

// The period pages come first because the layout below places sPageControl1. The order of the
// widgets in the outer layout is pages, panels, buttons.
void TTrackParamsFrm::BuildControls() {
    BuildPeriodPages();
    Button1 = Named<QPushButton>(this, "Button1");
    // Push buttons in a QDialog are auto-default unless told otherwise, and QDialog would then
    // click one on Enter by itself. With this off, Enter reaches OK through eventFilter, which
    // moves the focus first.
    Button1->setAutoDefault(false);
    TRefusalNote::MarkOkButton(*Button1);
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

void TTrackParamsFrm::BuildPeriodPages() {
    // The pages ask for the time through this callback whenever they need it, so they and the
    // "Last" page run on the same clock.
    sPageControl1 = new TPeriodPages(this, [this] { return presets_.CurrentTime(); });
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->SetUniformQuickHints();
    sPageControl1->SetLatestAsMaximum();
    // The tab's index must equal PageLast, which is 2, so the shared pages have to hold exactly
    // two tabs at this point. GetFrom, GetTo and Retranslate all rely on that number.
    sPageControl1->addTab(BuildLastPage(), QString());
    // Assigns only the TPeriodFields part, so that DateFrom1, TimeFrom1 and the other inherited
    // pointers name the widgets inside the pages. Before this line they must not be used.
    TPeriodFields::operator=(*sPageControl1);
    sButton3 = sPageControl1->sButton3;
    sButton4 = sPageControl1->sButton4;
    sButton5 = sPageControl1->sButton5;
    sButton6 = sPageControl1->sButton6;
    sButton7 = sPageControl1->sButton7;
    // The names shift between the two classes: the pages' PopupMenu1 becomes PerPopupMenu, and the
    // dialog's own PopupMenu1 is the pages' PopupMenu3.
    PerPopupMenu = sPageControl1->PopupMenu1;
    PopupMenu1 = sPageControl1->PopupMenu3;
    FirstSmen = sPageControl1->FirstSmen;
    SecondSmen = sPageControl1->SecondSmen;
    ThirdSmen = sPageControl1->ThirdSmen;
}

// The page is made without a parent; addTab in the caller gives it to the tab widget.
QWidget *TTrackParamsFrm::BuildLastPage() {
    auto *page = new QWidget;
    LastSelectCombo = Named<QComboBox>(page, "LastSelectCombo");
    // One blank item for each preset, in the same order, because GetFrom passes the item's index
    // straight to LastPeriod.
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
    // No context menu opens on the tree, and the request is not handed on to the parent widget
    // either.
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
    // The position is the meaning: index 0 is the fixed colour and 1 the colour by velocity, and
    // the index is stored as the object's LineType.
    SelectColorTypeCombo->addItem(QString());
    SelectColorTypeCombo->addItem(QString());
    colorLabel_ = new QLabel(panel);
    ColorBox = Named<TPathColorBox>(panel, "ColorBox");
    vminLabel_ = new QLabel(panel);
    vmaxLabel_ = new QLabel(panel);
    VminEdit = Named<QLineEdit>(panel, "VminEdit");
    VmaxEdit = Named<QLineEdit>(panel, "VmaxEdit");
    // The grid below puts lime beside the minimum speed and red beside the maximum.
    Panel1 = Sample(panel, "Panel1", "lime");
    Panel2 = Sample(panel, "Panel2", "red");
    ShowOnMap = Named<QCheckBox>(panel, "ShowOnMap");
    ShowOnMap->setChecked(true);
    UseCach = Named<QCheckBox>(panel, "UseCach");
    UseCach->setChecked(true);
    StayShowFlag = NewButton(panel, "StayShowFlag", QStringLiteral("P"));
    StayShowFlag->setCheckable(true);
    StayShowFlag->setChecked(true);
    // Checked, hidden and placed in no layout, so the user cannot switch it, and code reading it
    // finds it on unless other code changes it.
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

// Runs once from the constructor and again on each language change. Items are renamed in place,
// not rebuilt, so the current choices in the combos survive.
void TTrackParamsFrm::Retranslate() {
    setWindowTitle(tr("Parameters of a route"));
    sPageControl1->setTabText(PageLast, tr("Last"));
    lastLabel_->setText(tr("Last"));
    SearchBut->setToolTip(tr("Quick select"));
    // Items 0 to 5 show their preset's minutes and item 6 reads as an hour, so the order of
    // LastMinutes and these texts must be changed together.
    for (int i = 0; i < 6; ++i)
        LastSelectCombo->setItemText(i, QString::number(TPeriodPresets::LastMinutes[size_t(i)]) + u' ' + tr("minutes"));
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
    UseCach->setToolTip(tr("When checked, the data loaded earlier is used; when unchecked, the data is loaded "
                           "from the server again."));
    StayShowFlag->setToolTip(tr("Display parking"));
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

// The fields are prepared before the base class handles the event. EditedTrack, ShiftStarts and
// ShiftEnds must therefore be set before the dialog is shown.
void TTrackParamsFrm::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

void TTrackParamsFrm::PressOkOnEnter(QWidget *field) { field->installEventFilter(this); }

bool TTrackParamsFrm::eventFilter(QObject *watched, QEvent *event) {
    // Clears the edit only while it holds the hint exactly as last shown; a text typed by the user
    // stays when the focus returns.
    if (watched == SearchEdit && event->type() == QEvent::FocusIn && SearchEdit->text() == searchHint_)
        SearchEdit->clear();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Moving the focus first makes the field being edited lose it, so a date or time edit
            // takes over its half-typed text before Button1Click reads the values.
            Button1->setFocus();
            Button1->click();
            // The key is consumed here; otherwise the field itself, and then the dialog, could act
            // on the same Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Virtual, so a subclass can take the refusal text without a modal box. The box blocks until it is
// closed, and Button1Click then leaves the dialog open.
void TTrackParamsFrm::ShowWarning(const QString &text) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), text);
}
