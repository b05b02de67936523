#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/reports/framework/ReportParamsDialog.h"

#include <utility>
#include <vector>

class QGroupBox;
class QMenu;
class QToolButton;

// A driver chosen in the dialog: DRV_ID and name.
struct TChosenDriver {
    quint32 Id = 0;
    QString Name;
    bool operator==(const TChosenDriver &) const = default;
};

// "Report parameters" of the driver assignments report: the period pages
// with the shifts, the marked objects and the marked drivers (a second tree
// with its own search), "Use cache". The report form calls, in this order:
// SetTimeFrom, SetTimeTo, ShiftStarts/ShiftEnds, FillObjectsTree,
// FillDriversTree, LoadSettings, SetMinDate, exec(); after OK it reads
// GetTimeFrom, GetTimeTo, CopyCheckedDrivers and CopyCheckedObjects and
// calls SaveSettings. No choice of objects or drivers is required.
class TDriverParamEditForm : public TReportParamsDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TDriverParamEditForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QToolButton *sButton4;  // the period page's quick select
    QToolButton *sButton53; // the day page's
    QMenu *PerPopupMenu;
    QMenu *PopupMenu3;
    QGroupBox *DriversBox;
    TMarkedObjectTree *DriversTreeView;
    QLineEdit *sEdit1;
    QProgressBar *sProgressBar1;
    QPushButton *sButton1; // "Find" among the drivers

    // A copy of the main object tree, every node marked.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects);
    // One top-level node per driver in ascending DRV_ID, every one marked.
    void FillDriversTree(const TDriverInfoMap &drivers);
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;

    // The marked drivers in tree order.
    std::vector<TChosenDriver> CopyCheckedDrivers() const;
    // The marked object nodes (whatever their group's mark) in tree order.
    std::vector<quint64> CopyCheckedObjects() const;

    bool CheckObjects() override { return true; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    std::unique_ptr<TObjectTreeSearch> driverSearch_;
};
