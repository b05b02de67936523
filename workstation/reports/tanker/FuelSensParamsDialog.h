#pragma once

#include "workstation/map/geometry/Zones.h"
#include "workstation/reports/framework/ReportParamsDialog.h"

class QMenu;
class QListWidget;
class TZoneFilterBox;

// What the fuel-tanker and sensor-use parameter dialogs share: one object
// picked by its node in a tree without marks, the period pages with Enter
// pressing OK, and a geofence filter box over the map's geofences. The
// report form fills it in the dialog's order (FillZonesLists, the period,
// LoadSettings, ShiftStarts/ShiftEnds, FillObjectsTree, SetMinDate), shows
// it, and after OK reads GetSelectedObjectId and the period.
class TFuelSensParamsDialog : public TReportParamsDialog {
    Q_OBJECT

public:
    TZoneFilterBox *ZoneBox;
    QCheckBox *ZoneFilterCheckBox;
    QListWidget *ZonesCheckListBox;
    QListWidget *ZonesCheckListBox2;
    QMenu *PopupMenu1; // the "Period" page's presets
    QMenu *PopupMenu2; // the day page's presets and shifts

    // Both geofence lists: every geofence of the map, in key order.
    void FillZonesLists(const TZonesList &zones);
    // A copy of the main object tree, every node in state 2, with the last
    // object node of the identifier selected, or the first object node for
    // identifier 0.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId);
    // The selected object node's identifier; 0 for a group node or none.
    quint64 GetSelectedObjectId() const { return SelectedObjectId(); }
    // The shift preset last applied, 1 to 3; 0 before any.
    int ChosenShift() const;
    // A selected object node.
    bool CheckObjects() override;

protected:
    // zoneCaption: the filter box's check box text before translation.
    TFuelSensParamsDialog(QWidget *owner, TPeriodPresets::TClock clock, const char *zoneCaption);

    // An object node became the selected node: its identifier, never 0, and
    // its live record (none when the map has no record of it).
    virtual void ObjectSelected(quint64 objectId, const TSMovePoint *record);

private:
    void NodeSelected(QTreeWidgetItem *node);

    const TSMovePointSet *objects_ = nullptr;
};
