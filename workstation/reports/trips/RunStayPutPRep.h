#pragma once

#include "workstation/reports/framework/ReportParamsDialog.h"
#include "workstation/reports/framework/ZoneFilter.h"

class QLabel;
class QMenu;
class QSpinBox;

// "Report parameters" of the waybill trips report, which covers the one
// object selected in the tree (no marks), with the least stay that
// separates two trips and the report template. The report form calls, in
// this order: FillZoneLists, LoadSettings, ShiftStarts/ShiftEnds,
// FillObjectsTree, LoadSettings again, SetMinDate, exec(); after OK it reads
// the selected object, the stay, GetTimeFrom, GetTimeTo and calls
// SaveSettings.
class TRunStayRepPutPForm : public TReportParamsDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TRunStayRepPutPForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QSpinBox *StayDurUpDown; // minutes, 1..300
    QSpinBox *StayDurEdit;   // the same field
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;

    // The waybill has no geofence filter.
    void FillZoneLists(const TZonesList &) {}
    TZoneFilterList GetZoneList(bool = false) const { return {}; }
    // A copy of the main object tree with the given object selected (the
    // last node carrying it), or the second node when none is given.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId);
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;
    // The selected object; 0 when none is.
    quint64 SelectedObject() const;
    // A selected object node.
    bool CheckObjects() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    QLabel *stayLabel_;
};
