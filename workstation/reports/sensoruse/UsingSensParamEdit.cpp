/*
 * Lets the user pick the source, the period and the geofences for a report on one object's
 * switching. Choosing an object refills the source list, whose items carry the sensor identifier
 * as data, so the report form reads back both a number and a caption. The geofence choices and the
 * period go to and from the settings file through TUsSensSettings, while the source starts afresh
 * with each object.
 */
#include "workstation/reports/sensoruse/UsingSensParamEdit.h"

#include "workstation/reports/framework/ZoneFilterBox.h"
#include "workstation/reports/sensoruse/UsingSensSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TUsSensParamEditForm::TUsSensParamEditForm(QWidget *owner, TPeriodPresets::TClock clock)
    : TFuelSensParamsDialog(owner, std::move(clock), QT_TR_NOOP("Show only events")) {
    setObjectName(QStringLiteral("UsSensParamEditForm"));
    TimePageControl->SetUniformQuickHints();
    TimePageControl->SetByDaysCaption();
    UseCach->hide(); // the changes come from the server's procedure, never from the hour cache
    sourcesBox_ = new QGroupBox(this);
    SourcesList = new QComboBox(sourcesBox_);
    SourcesList->setObjectName(QStringLiteral("SourcesList"));
    SourcesList->setEditable(false);
    (new QVBoxLayout(sourcesBox_))->addWidget(SourcesList);

    auto *options = new QVBoxLayout;
    options->addWidget(TimePageControl);
    options->addWidget(sourcesBox_);
    options->addWidget(ZoneBox, 1);
    QHBoxLayout *panels = LayOutPanels();
    panels->addLayout(options);
    Retranslate();
}

void TUsSensParamEditForm::Retranslate() {
    sourcesBox_->setTitle(tr("Events:"));
    // Retranslate also runs from the constructor, when the list is still empty, hence the count
    // check. Items 0 and 1 are the two fixed sources FillSourcesList puts first; the sensors after
    // them keep the names from the object's record.
    if (SourcesList->count() >= 2) {
        SourcesList->setItemText(0, tr("Engine"));
        SourcesList->setItemText(1, tr("Output"));
    }
}

void TUsSensParamEditForm::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    TFuelSensParamsDialog::changeEvent(event);
}

void TUsSensParamEditForm::AddSource(const QString &text, int sensorId) { SourcesList->addItem(text, sensorId); }

void TUsSensParamEditForm::FillSourcesList(const TSMovePoint *record) {
    SourcesList->clear();
    AddSource(tr("Engine"), EngineId);
    AddSource(tr("Output"), OutputId);
    // A sensor of type 2 with identifier 99 is listed, one with 100 is not, so a listed sensor
    // cannot share an identifier with OutputId (300) or EngineId (1000).
    if (record)
        for (const auto &[id, sensor] : record->Sensors)
            if (id < 100 && sensor.SType == 2)
                AddSource(sensor.Name, int(id));
    SourcesList->setCurrentIndex(0);
}

void TUsSensParamEditForm::ObjectSelected(quint64, const TSMovePoint *record) { FillSourcesList(record); }

int TUsSensParamEditForm::SelectedSensorId() const {
    // Without the index check an empty list would give 0, which reads like a real identifier, as
    // an invalid QVariant converts to 0.
    return SourcesList->currentIndex() < 0 ? -1 : SourcesList->currentData().toInt();
}

QString TUsSensParamEditForm::SelectedSensorName() const { return SourcesList->currentText(); }

TZoneFilterList TUsSensParamEditForm::GetZonesList() const {
    TZoneFilterList chosen;
    // Geofences with mode None are dropped here because an empty list has a meaning of its own in
    // the report: every row prints.
    for (const TZoneFilter &zone : ZoneBox->FilterList(false))
        if (zone.Mode != TZoneFilter::None)
            chosen.push_back(zone);
    return chosen;
}

bool TUsSensParamEditForm::CheckOptions() {
    // An empty geofence list would print every row, so when ZoneBox reports that none is chosen
    // the user gets a message and the options are refused.
    if (!ZoneBox->NoneChosen())
        return true;
    ShowMessage(QMessageBox::Critical, TZoneFilterBox::NoneChosenText());
    return false;
}

void TUsSensParamEditForm::LoadSettings(const QString &fileName) {
    // Only geofences that ZoneBox already names are read, so the lists must be filled before this
    // call.
    const TUsSensSettings settings = TUsSensSettings::Read(fileName, TimePageControl->Today(), ZoneBox->Names());
    ZoneFilterCheckBox->setChecked(settings.ZonesFilter);
    ShowPeriod(settings);
    ZoneBox->ApplyChoices(settings.Zones);
}

bool TUsSensParamEditForm::SaveSettings(const QString &fileName) const {
    TUsSensSettings settings;
    KeepPeriod(settings);
    settings.ZonesFilter = ZoneFilterCheckBox->isChecked();
    settings.Zones = ZoneBox->Choices();
    return settings.Write(fileName);
}
