#pragma once

#include "workstation/reports/framework/ZoneFilter.h"
#include "workstation/reports/tanker/FuelSensParamsDialog.h"

class QGroupBox;
class QLabel;
class QSlider;
class QSpinBox;

// "Report parameters" of the fuel-tanker report: one object, the period,
// what the report shows, the filter of false issues and the geofences fills
// count in. The report form calls, in this order: SetTimeFrom/SetTimeTo,
// FillZonesLists, LoadSettings, SetMinDate, ShiftStarts/ShiftEnds,
// FillObjectsTree, exec(); after OK it reads the options, GetZonesList,
// GetMaxVel, GetMinVol, calls SaveSettings, then reads the object and the
// period.
class TFuel2RepPForm : public TFuelSensParamsDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TFuel2RepPForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QCheckBox *ShowFuelChart;    // hidden
    QCheckBox *CalcFuelCheckBox; // hidden
    QCheckBox *ShowPlus;
    QCheckBox *ShowMinus; // hidden
    QCheckBox *ShowGiv;
    QCheckBox *ShowColor;
    QCheckBox *UseVelFilter;
    QSpinBox *LimVelEditUD; // km/h
    QSpinBox *LimVelEdit;   // the same field
    QSpinBox *MinVolEditUD;
    QSpinBox *sEdit1; // the same field
    QSlider *Sensitivity;

    // The issue filter's speed limit: 0 while the filter is off.
    qint16 GetMaxVel() const;
    qint16 GetMinVol() const;
    // The checked geofences, as copies in list order, when the filter is on
    // or fillAlways is set; else none.
    TZoneFilterList GetZonesList(bool fillAlways = false) const;
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;

    void ShowFuelChartClick();
    void UseVelFilterClick();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCheckBox *NewCheckBox(const char *name, bool checked);
    QSpinBox *NewLimit(const char *name);
    QLayout *BuildOptions();
    QGroupBox *BuildIssueFilter();
    void Retranslate();

    QGroupBox *issueFilter_;
    QLabel *speedLabel_;
    QLabel *volumeLabel_;
    QLabel *sensitivityLabel_;
    QLabel *maxLabel_;
};
