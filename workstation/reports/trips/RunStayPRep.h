#pragma once

#include "workstation/reports/framework/ReportParamsDialog.h"
#include "workstation/reports/framework/ZoneFilter.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class TZoneFilterBox;

// "Report parameters" of the trips and parking report: marked objects, the
// period, the report type with its display options, the template and the
// filter of parkings by geofences. The report form calls, in this order:
// FillZoneLists, LoadSettings, ShiftStarts/ShiftEnds, FillObjectsTree, the
// report type, LoadSettings again, SetMinDate, exec(); after OK it reads the
// controls, GetTimeFrom, GetTimeTo, GetZoneList and calls SaveSettings.
class TRunStayRepPForm : public TReportParamsDialog {
    Q_OBJECT

public:
    enum TRepType { Standart = 0, Detail = 1 };

    // clock gives the local time.
    explicit TRunStayRepPForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QComboBox *RepTypeComboBox;
    QCheckBox *ShowStayRashod;
    QCheckBox *ShowStayOnTime;
    TZoneFilterBox *ZoneBox;
    QCheckBox *ZoneFilterCheckBox;
    QListWidget *ZonesCheckListBox;  // parkings inside
    QListWidget *ZonesCheckListBox2; // parkings outside
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;

    // Both geofence lists: every geofence of the map, in key order.
    void FillZoneLists(const TZonesList &zones);
    // A copy of the main object tree, nothing marked; the second node
    // selected when no object is given.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId);
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;
    // The report's geofence filter: every geofence with its choice when the
    // filter is on (or force is set), else empty.
    TZoneFilterList GetZoneList(bool force = false) const;

protected:
    bool CheckOptions() override;
    void changeEvent(QEvent *event) override;

private:
    QLayout *BuildOptions();
    void Retranslate();

    QLabel *repTypeLabel_;
};
