#pragma once

#include "workstation/reports/framework/ZoneFilter.h"
#include "workstation/reports/tanker/FuelSensParamsDialog.h"

class QComboBox;
class QGroupBox;

// "Report parameters" of the sensor-use report: one object, the source whose
// changes are reported (the engine, the output or one of the object's
// switch sensors), the period and the filter of events by geofences. The
// report form calls, in this order: FillZonesLists, SetTimeFrom/SetTimeTo,
// LoadSettings, ShiftStarts/ShiftEnds, FillObjectsTree, SetMinDate, exec();
// after OK it reads GetZonesList, calls SaveSettings, then reads the chosen
// source, the object and the period.
class TUsSensParamEditForm : public TFuelSensParamsDialog {
    Q_OBJECT

public:
    static constexpr int EngineId = 1000;
    static constexpr int OutputId = 300;

    // clock gives the local time.
    explicit TUsSensParamEditForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QComboBox *SourcesList; // the sensor identifier as item data

    // "Engine", "Output", then the record's switch sensors below 100 in
    // ascending identifier; the first selected. No record: the two alone.
    void FillSourcesList(const TSMovePoint *record);
    void AddSource(const QString &text, int sensorId);
    // The chosen source's identifier; -1 when none is.
    int SelectedSensorId() const;
    QString SelectedSensorName() const;
    // The chosen geofences as copies with their mode (1 inside, 2 outside)
    // while the filter is on; else none.
    TZoneFilterList GetZonesList() const;
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;

protected:
    bool CheckOptions() override;
    void ObjectSelected(quint64 objectId, const TSMovePoint *record) override;
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    QGroupBox *sourcesBox_;
};
