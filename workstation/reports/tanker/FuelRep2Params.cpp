/*
 * Builds the tanker report's parameter dialog and moves its choices between the widgets and the
 * settings file. The constructor creates the check boxes, lays out the options with the issue
 * filter among them, and sets the texts last. LoadSettings copies a TFuel2RepSettings into the
 * widgets and SaveSettings collects one back, so an option has to appear in both to survive. The
 * getters turn the widgets' state into the values the report works with. Two small slots keep
 * dependent fields enabled or disabled, and are also called directly where no signal can be relied
 * on.
 */
#include "workstation/reports/tanker/FuelRep2Params.h"

#include "workstation/reports/framework/ZoneFilterBox.h"
#include "workstation/reports/tanker/FuelRep2Settings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// The base constructor has to run first, since it supplies the period pages and the geofence box
// used below. The caption is only marked for translation here.
TFuel2RepPForm::TFuel2RepPForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TFuelSensParamsDialog(owner, std::move(clock), QT_TR_NOOP("Заправки только в отмеченных зонах")) {
    setObjectName(QStringLiteral("Fuel2RepPForm"));
    PeriodCheckOrder = TPeriodCheckOrder::LengthFirst;
    TimePageControl->SetQuickTimeHints();
    // A hidden box still takes part in LoadSettings and SaveSettings, so its value in the file is
    // carried over although the user cannot change it.
    ShowFuelChart = NewCheckBox("ShowFuelChart", true);
    ShowFuelChart->hide();
    CalcFuelCheckBox = NewCheckBox("CalcFuelCheckBox", true);
    CalcFuelCheckBox->hide();
    CalcFuelCheckBox->setEnabled(false);
    ShowPlus = NewCheckBox("ShowPlus", true);
    ShowMinus = NewCheckBox("ShowMinus", true);
    ShowMinus->hide();
    ShowGiv = NewCheckBox("ShowGiv", true);
    ShowColor = NewCheckBox("ShowColor", true);
    // Fills are checked in the inside list alone; the outside page stays
    // hidden and unused.
    ZoneBox->ZonesPageControl->tabBar()->hide();
    ZonesCheckListBox2->setEnabled(false);
    // The slot looks at ShowFuelChart alone, so a toggle of the other three boxes just sets the
    // same state again.
    for (QCheckBox *box : {ShowFuelChart, ShowMinus, ShowGiv, ShowColor})
        connect(box, &QCheckBox::toggled, this, &TFuel2RepPForm::ShowFuelChartClick);

    QHBoxLayout *panels = LayOutPanels();
    panels->addLayout(BuildOptions());
    // Must follow BuildOptions: the group box and labels it sets texts on are created there, and
    // their pointers hold nothing usable before.
    Retranslate();
}

QCheckBox *TFuel2RepPForm::NewCheckBox(const char *name, bool checked) {
    auto *box = new QCheckBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// The range is the one the settings reader clamps to, so a value read from the file fits the field
// unchanged.
QSpinBox *TFuel2RepPForm::NewLimit(const char *name) {
    auto *edit = new QSpinBox(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(0, TFuel2RepSettings::MaxLimit);
    edit->setValue(0);
    return edit;
}

QGroupBox *TFuel2RepPForm::BuildIssueFilter() {
    issueFilter_ = new QGroupBox(this);
    UseVelFilter = NewCheckBox("UseVelFilter", false);
    connect(UseVelFilter, &QCheckBox::toggled, this, &TFuel2RepPForm::UseVelFilterClick);
    LimVelEditUD = NewLimit("LimVelEditUD");
    LimVelEdit = LimVelEditUD;
    MinVolEditUD = NewLimit("MinVolEditUD");
    sEdit1 = MinVolEditUD;
    Sensitivity = new QSlider(Qt::Horizontal, this);
    Sensitivity->setObjectName(QStringLiteral("Sensitivity"));
    Sensitivity->setRange(0, TFuel2RepSettings::MaxSensitivity);
    Sensitivity->setTickInterval(2);
    Sensitivity->setTickPosition(QSlider::TicksBothSides);
    speedLabel_ = new QLabel(this);
    speedLabel_->setBuddy(LimVelEditUD);
    volumeLabel_ = new QLabel(this);
    volumeLabel_->setBuddy(MinVolEditUD);
    sensitivityLabel_ = new QLabel(this);
    maxLabel_ = new QLabel(this);
    auto *grid = new QGridLayout(issueFilter_);
    grid->addWidget(UseVelFilter, 0, 0, 1, 3);
    grid->addWidget(speedLabel_, 1, 0);
    grid->addWidget(LimVelEditUD, 1, 1);
    grid->addWidget(volumeLabel_, 2, 0);
    grid->addWidget(MinVolEditUD, 2, 1);
    grid->addWidget(sensitivityLabel_, 3, 0, 1, 3);
    grid->addWidget(Sensitivity, 4, 0, 1, 2);
    grid->addWidget(maxLabel_, 4, 2);
    // Connecting the signal does not report the current state, so the first call is made by hand;
    // with the box unticked it disables the speed field.
    UseVelFilterClick();
    return issueFilter_;
}

QLayout *TFuel2RepPForm::BuildOptions() {
    auto *options = new QVBoxLayout;
    options->addWidget(TimePageControl);
    // The hidden boxes are added as well; a hidden widget takes no room in the layout.
    for (QCheckBox *box : {UseCach, ShowFuelChart, CalcFuelCheckBox, ShowPlus, ShowMinus, ShowGiv, ShowColor})
        options->addWidget(box);
    options->addWidget(BuildIssueFilter());
    // The stretch of 1 gives the spare height to the geofence box.
    options->addWidget(ZoneBox, 1);
    return options;
}

// Holds the texts of this dialog's own widgets in one place, so that a language change while the
// dialog exists can set them again.
void TFuel2RepPForm::Retranslate() {
    ShowFuelChart->setText(tr("Fuel level chart"));
    CalcFuelCheckBox->setText(tr("Show the projected fuel consumption"));
    ShowPlus->setText(tr("Show fills"));
    ShowMinus->setText(tr("Show fuel losses"));
    ShowGiv->setText(tr("Show fuel issued"));
    ShowColor->setText(tr("Mark rows in colour"));
    issueFilter_->setTitle(tr("Фильтрация ложных выдач "));
    UseVelFilter->setText(tr("Не учитывать выдачи в движении"));
    speedLabel_->setText(tr("Скорость, км/ч:"));
    volumeLabel_->setText(tr("Мин. объем выдачи:"));
    sensitivityLabel_->setText(tr("Степень фильтрации заправок"));
    maxLabel_->setText(tr("MAX"));
}

void TFuel2RepPForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TFuelSensParamsDialog::changeEvent(event);
}

void TFuel2RepPForm::ShowFuelChartClick() { CalcFuelCheckBox->setEnabled(ShowFuelChart->isChecked()); }

void TFuel2RepPForm::UseVelFilterClick() { LimVelEditUD->setEnabled(UseVelFilter->isChecked()); }

// TPass skips its speed test for a limit of 0. With 20 in the field this gives 20 while the box is
// ticked and 0 otherwise; a ticked box with 0 in the field gives 0 too. The field's range of 0 to
// 100 fits the narrower type.
qint16 TFuel2RepPForm::GetMaxVel() const {
    return UseVelFilter->isChecked() ? static_cast<qint16>(LimVelEditUD->value()) : 0;
}

// Does not depend on UseVelFilter: the minimum volume holds with the speed filter off.
qint16 TFuel2RepPForm::GetMinVol() const { return static_cast<qint16>(MinVolEditUD->value()); }

TZoneFilterList TFuel2RepPForm::GetZonesList(bool fillAlways) const {
    TZoneFilterList fills;
    for (const TZoneFilter &zone : ZoneBox->FilterList(fillAlways))
        if (zone.Mode == TZoneFilter::Inside)
            fills.push_back(zone);
    return fills;
}

// The geofence lists must be filled beforehand, as the names in the box decide which geofences are
// read from the file. Otherwise no saved geofence could be ticked again.
void TFuel2RepPForm::LoadSettings(const QString &fileName) {
    const TFuel2RepSettings settings = TFuel2RepSettings::Read(fileName, TimePageControl->Today(), ZoneBox->Names());
    UseCach->setChecked(settings.UseCach);
    ZoneFilterCheckBox->setChecked(settings.ZonesFilter);
    ShowPeriod(settings);
    ShowFuelChart->setChecked(settings.ShowFuelChart);
    CalcFuelCheckBox->setChecked(settings.ShowCalcFuelChart);
    // setChecked signals only a change, so a box that already had the loaded value would leave the
    // dependent one as it was.
    ShowFuelChartClick();
    ShowPlus->setChecked(settings.ShowPlus);
    ShowMinus->setChecked(settings.ShowMinus);
    ShowGiv->setChecked(settings.ShowGif);
    ShowColor->setChecked(settings.ShowColor);
    UseVelFilter->setChecked(settings.UseVelFilter);
    LimVelEditUD->setValue(settings.MaxVel);
    MinVolEditUD->setValue(settings.MinVol);
    Sensitivity->setValue(settings.Sensitivity);
    // Called for the same reason: an unchanged UseVelFilter sends no signal.
    UseVelFilterClick();
    TZoneChoices fills;
    for (const QString &name : settings.Zones)
        fills.emplace_back(name, TZoneFilter::Inside);
    ZoneBox->ApplyChoices(fills);
}

bool TFuel2RepPForm::SaveSettings(const QString &fileName) const {
    TFuel2RepSettings settings;
    KeepPeriod(settings);
    settings.ZonesFilter = ZoneFilterCheckBox->isChecked();
    settings.UseCach = UseCach->isChecked();
    settings.ShowFuelChart = ShowFuelChart->isChecked();
    settings.ShowCalcFuelChart = CalcFuelCheckBox->isChecked();
    settings.ShowPlus = ShowPlus->isChecked();
    settings.ShowMinus = ShowMinus->isChecked();
    settings.ShowGif = ShowGiv->isChecked();
    settings.ShowColor = ShowColor->isChecked();
    settings.UseVelFilter = UseVelFilter->isChecked();
    // Takes the field itself and not GetMaxVel, which gives 0 while the filter is off. A limit of
    // 20 is thus kept when the user unticks the filter and is there when it is ticked again.
    settings.MaxVel = LimVelEditUD->value();
    settings.MinVol = MinVolEditUD->value();
    settings.Sensitivity = Sensitivity->value();
    // The settings hold bare names without a mode, so a choice other than Inside has to be left
    // out here; LoadSettings brings every name back as Inside.
    for (const auto &[name, mode] : ZoneBox->Choices())
        if (mode == TZoneFilter::Inside)
            settings.Zones << name;
    return settings.Write(fileName);
}
