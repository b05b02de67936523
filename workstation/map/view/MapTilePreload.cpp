/*
 * Lets the user choose zoom levels, fetches the map's tiles for them on a worker thread and shows
 * the progress. TMapLoadForm collects the levels and keeps them in the registry. TFetchMapThread
 * prefetches level by level and passes percentages to the main thread, where TMapLoadPrgForm shows
 * them. The thread's fields, such as Tiles, Extents and the levels, have to be set before it
 * starts. The progress window stops and joins the thread when it closes or is destroyed.
 */
#include "workstation/map/view/MapTilePreload.h"

#include "platform/mapcontrol/MapTiles.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString LoaderKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\MapLoader");
constexpr int DefaultDays = 30;

// A stored value, or the default when it cannot be read.
int StoredInteger(const TRegistry &registry, const QString &name, int fallBack) {
    // A missing value and one of the wrong type both end in the default, so one bad entry does not
    // stop the other settings from loading.
    try {
        return registry.ValueExists(name) ? registry.ReadInteger(name) : fallBack;
    } catch (const ERegistryException &) {
        return fallBack;
    }
}

void StoreInteger(TRegistry &registry, const QString &name, int value) {
    // A value that cannot be written is skipped, and the remaining ones are still tried.
    try {
        registry.WriteInteger(name, value);
    } catch (const ERegistryException &) {
    }
}

} // namespace

TMapLoadForm::TMapLoadForm(QWidget *owner)
    : QDialog(owner), FromComboBox(new QComboBox(this)), ToComboBox(new QComboBox(this)),
      OKButton(new QPushButton(this)), CancelButton(new QPushButton(this)),
      LoadEmptyRadioButton(new QRadioButton(this)), sRadioButton2(new QRadioButton(this)),
      AllRadioButton(new QRadioButton(this)), DayEdit(new QSpinBox(this)), fromLabel_(new QLabel(this)),
      toLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("MapLoadForm"));
    FromComboBox->setObjectName(QStringLiteral("FromComboBox"));
    ToComboBox->setObjectName(QStringLiteral("ToComboBox"));
    for (int level = FirstLevel; level <= LastLevel; ++level) {
        // The lower box leaves out the last level, so it has one item fewer than the upper box. In
        // both, item 0 is FirstLevel.
        if (level < LastLevel)
            FromComboBox->addItem(QString::number(level));
        ToComboBox->addItem(QString::number(level));
    }
    DayEdit->setRange(10, 365);
    DayEdit->setValue(DefaultDays);
    LoadEmptyRadioButton->setChecked(true);
    // Hidden but still alive: the load mode and the days are read from these controls, loaded into
    // them and saved from them.
    for (QWidget *hidden : std::initializer_list<QWidget *>{LoadEmptyRadioButton, sRadioButton2, AllRadioButton, DayEdit})
        hidden->hide();
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TMapLoadForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *levels = new QHBoxLayout;
    levels->addWidget(fromLabel_);
    levels->addWidget(FromComboBox);
    levels->addWidget(toLabel_);
    levels->addWidget(ToComboBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(levels);
    layout->addLayout(buttons);
    Retranslate();
    // Comes last because it needs the filled boxes and the day range; stored values then replace
    // the defaults set above.
    LoadSettings();
}

void TMapLoadForm::SetLevels(int fromLevel, int toLevel) {
    const auto index = [](const QComboBox *box, int level) {
        // Levels outside the box are moved to its nearest end. LastLevel asked of the lower box
        // gives its last item, one level below.
        return level < FirstLevel ? 0 : std::min(level - FirstLevel, box->count() - 1);
    };
    FromComboBox->setCurrentIndex(index(FromComboBox, fromLevel));
    ToComboBox->setCurrentIndex(index(ToComboBox, toLevel));
}

int TMapLoadForm::GetFromLevel() const { return FromComboBox->currentIndex() + FirstLevel; }

int TMapLoadForm::GetToLevel() const { return ToComboBox->currentIndex() + FirstLevel; }

void TMapLoadForm::SetLoadMode(int mode) {
    (mode == 1 ? sRadioButton2 : mode == 2 ? AllRadioButton : LoadEmptyRadioButton)->setChecked(true);
}

// The three radio buttons share one parent and so exclude each other; with neither of the other
// two checked, the mode is 0.
int TMapLoadForm::GetLoadMode() const { return sRadioButton2->isChecked() ? 1 : AllRadioButton->isChecked() ? 2 : 0; }

void TMapLoadForm::LoadSettings() {
    TRegistry registry(HKEY_CURRENT_USER);
    // Without the key, as before the first save, the constructor's defaults stay: the first items,
    // 30 days and mode 0.
    if (!registry.OpenKeyReadOnly(LoaderKey))
        return;
    // The spin box holds the value within 10 to 365, so a stored 5 becomes 10.
    DayEdit->setValue(qint16(StoredInteger(registry, QStringLiteral("DaysDelay"), DefaultDays)));
    FromComboBox->setCurrentIndex(StoredInteger(registry, QStringLiteral("FromLevel"), 0));
    ToComboBox->setCurrentIndex(StoredInteger(registry, QStringLiteral("ToLevel"), 0));
    SetLoadMode(StoredInteger(registry, QStringLiteral("LoadMode"), 0));
}

void TMapLoadForm::SaveSettings() {
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(LoaderKey, true))
        return;
    StoreInteger(registry, QStringLiteral("DaysDelay"), qint16(DayEdit->value()));
    // The registry holds item indexes and not zoom levels, and LoadSettings reads them the same
    // way. A change of FirstLevel would shift the meaning of values already stored.
    StoreInteger(registry, QStringLiteral("FromLevel"), FromComboBox->currentIndex());
    StoreInteger(registry, QStringLiteral("ToLevel"), ToComboBox->currentIndex());
    StoreInteger(registry, QStringLiteral("LoadMode"), GetLoadMode());
    registry.CloseKey();
}

void TMapLoadForm::OKButtonClick() {
    // Only OK saves; Cancel rejects the dialog and leaves the registry as it was.
    SaveSettings();
    accept();
}

void TMapLoadForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QDialog::changeEvent(event);
}

void TMapLoadForm::Retranslate() {
    setWindowTitle(tr("Loading/updating map"));
    fromLabel_->setText(tr("Levels from:"));
    toLabel_->setText(tr("to:"));
    OKButton->setText(tr("OK"));
    CancelButton->setText(tr("Cancel"));
    LoadEmptyRadioButton->setText(tr("Download the missing areas"));
    sRadioButton2->setText(tr("Update tiles, older than"));
    AllRadioButton->setText(tr("Download again"));
    DayEdit->setSuffix(tr(" d."));
}

TFetchMapThread::TFetchMapThread() { SetFreeOnTerminate(true); }

// Execute uses this object's fields, so they must not go before it has returned.
TFetchMapThread::~TFetchMapThread() {
    Stop();
    wait();
}

// Two signals are needed: Prefetch watches stop_ through the pointer it is given, while Terminate
// sets the thread's own flag, which the level loop checks too.
void TFetchMapThread::Stop() {
    stop_ = true;
    Terminate();
}

void TFetchMapThread::Execute() {
    // Levels 5 to 8 make 4, so the reports are 25, 50, 75 and 100. If FromLevel is above ToLevel
    // the loop does not run, and a count of 0 never reaches the division.
    const int levels = ToLevel - FromLevel + 1;
    for (CurrentLevel = FromLevel; CurrentLevel <= ToLevel && !stop_ && !Terminated(); ++CurrentLevel) {
        PrefetchLevel(CurrentLevel);
        // A level cut short by Stop must not be reported as done.
        if (stop_)
            break;
        ReportProgress((CurrentLevel - FromLevel + 1) * 100 / levels);
    }
}

int TFetchMapThread::PrefetchLevel(int level) {
    if (!Tiles)
        return 0;
    return Tiles->Prefetch(Extents.yMin, Extents.yMax, Extents.xMin, Extents.xMax, level, Tiles->ProviderId(), &stop_);
}

void TFetchMapThread::ReportProgress(int percent) {
    // Synchronize runs this on the main thread, where the widgets may be touched. OnProgress and
    // stop_ are checked there, at the moment of the call, because StopThread may have changed both
    // since the level ended.
    Synchronize([this, percent] {
        if (OnProgress && !stop_)
            OnProgress(0, percent, 0.0, percent);
    });
}

TMapLoadPrgForm::TMapLoadPrgForm(QWidget *owner, TFetchMapThread *thread)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      Thread(thread ? thread : new TFetchMapThread), GroupBox1(new QGroupBox(this)), LayerBar(new QProgressBar(this)),
      CommonBar(new QProgressBar(this)), CountGroup(new QGroupBox(this)), TilesValue(new QLabel(CountGroup)),
      MegabytesValue(new QLabel(CountGroup)), layerLabel_(new QLabel(this)), commonLabel_(new QLabel(this)),
      tilesLabel_(new QLabel(CountGroup)), megabytesLabel_(new QLabel(CountGroup)) {
    setObjectName(QStringLiteral("MapLoadPrgForm"));
    // Closing destroys the window, so its owner must not keep using a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    LayerBar->setObjectName(QStringLiteral("LayerBar"));
    CommonBar->setObjectName(QStringLiteral("CommonBar"));
    for (QProgressBar *bar : {LayerBar, CommonBar}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    auto *bars = new QFormLayout(GroupBox1);
    bars->addRow(layerLabel_, LayerBar);
    bars->addRow(commonLabel_, CommonBar);
    auto *counts = new QFormLayout(CountGroup);
    counts->addRow(tilesLabel_, TilesValue);
    counts->addRow(megabytesLabel_, MegabytesValue);
    CountGroup->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(CountGroup);
    setMinimumWidth(320);
    // The callback captures this window, so StopThread has to clear it before the window goes.
    Thread->OnProgress = [this](int tiles, int level, double megabytes, int total) {
        ShowProgress(tiles, level, megabytes, total);
    };
    SetCaptions(1);
}

// After a close the thread has already been let go, and this second call returns at once.
TMapLoadPrgForm::~TMapLoadPrgForm() { StopThread(); }

// The thread uses the map control's tiles, so it is joined here: whoever
// frees this window before the control leaves no thread behind. A stopped
// pre-fetch returns at once, so the join is short.
void TMapLoadPrgForm::StopThread() {
    if (!Thread)
        return;
    // Cleared before the stop, so that a report still under way finds no callback into the closing
    // window.
    Thread->OnProgress = nullptr;
    Thread->Stop();
    if (!Thread->isRunning() && !Thread->isFinished())
        delete Thread.data(); // never started: it would never free itself
    else
        Thread->WaitFor(); // it frees itself later, from the event loop
    Thread.clear();
}

void TMapLoadPrgForm::closeEvent(QCloseEvent *event) {
    StopThread();
    QWidget::closeEvent(event);
}

void TMapLoadPrgForm::SetCaptions(int mode) {
    layerLabel_->setText(tr("layer:"));
    commonLabel_->setText(tr("common:"));
    tilesLabel_->setText(tr("tiles:"));
    megabytesLabel_->setText(tr("MB:"));
    GroupBox1->setTitle(tr("Progress: "));
    if (mode == 1) {
        setWindowTitle(tr("Loading map:"));
        CountGroup->setTitle(tr("Downloaded:"));
    } else {
        setWindowTitle(tr("Calculation of the volume of data"));
        CountGroup->setTitle(tr("Found"));
    }
}

void TMapLoadPrgForm::ShowProgress(int tiles, int levelPercent, double megabytes, int totalPercent) {
    TilesValue->setText(QString::number(tiles));
    MegabytesValue->setText(QString::number(megabytes, 'f', 1));
    // ReportProgress sends one percentage for both bars, so they move together, a whole level at a
    // time.
    LayerBar->setValue(levelPercent);
    CommonBar->setValue(totalPercent);
}
