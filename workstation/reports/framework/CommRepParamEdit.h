#pragma once

#include "workstation/reports/framework/ReportParamsDialog.h"

// "Report parameters": the modal dialog that the summary-type reports share.
// The dispatcher marks objects, picks a period (or one day with its shifts),
// whether cached hours may be used, and a report template; the report reads
// the controls after OK and keeps them in its ".rpi" file. Report forms call,
// in this order: SetTimeFrom, SetTimeTo, ShiftStarts/ShiftEnds,
// FillObjectsTree, optionally OpenDialog1.InitialDir, LoadSettings,
// SetMinDate, exec(), then after OK GetTimeFrom, GetTimeTo and SaveSettings.
class TCommRepPForm : public TReportParamsDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TCommRepPForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    // A copy of the main object tree, objects named as on the map.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects);
    // A missing file gives today's whole day, the cache used, the "Period"
    // page, no template and nothing marked.
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;
};
