#pragma once

#include "workstation/reports/framework/ReportParamsDialog.h"

class QMenu;
class QToolButton;

// "Report parameters" of the loading report: marked objects and whole days,
// from the start date's midnight to the end date's last millisecond. The
// report form calls, in this order: SetTimeFrom, SetTimeTo,
// ShiftStarts/ShiftEnds, FillObjectsTree, LoadSettings, SetMinDate, exec();
// after OK it reads the tree, GetTimeFrom, GetTimeTo and calls SaveSettings.
// Enter in a date field, and a double click in the tree, press OK.
class TWorkObjRepParams : public TReportParamsDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TWorkObjRepParams(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QToolButton *sButton4;  // the period page's quick select
    QToolButton *sButton54; // the day page's
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;

    // A copy of the main object tree, every node marked until the settings
    // say otherwise; the given object selected, else the first node that
    // carries an identifier.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId);
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;
};
