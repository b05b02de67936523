#pragma once

#include "workstation/reports/framework/ReportParamsDialog.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;

// "Report parameters" of the shift report: one whole day, the marked
// objects and "Use cache". The report form calls, in this order: SetDate,
// FillObjectsTree, LoadSettings, SetEarliestDate, exec(); after OK it reads
// the tree, Date and UseCach and calls SaveSettings.
class TSmenRepPForm : public TReportParamsDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TSmenRepPForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);

    QGroupBox *GroupBox3;
    QLabel *Label3;
    QDateEdit *FromDatePicker;
    QToolButton *sButton1;
    QMenu *PopupMenu1;
    QAction *N1; // today
    QAction *N7; // yesterday
    QAction *N2; // the day before

    // The report's day (local, its time of day ignored).
    void SetDate(TDateTime day);
    TDateTime Date() const;
    // No day before the given one may be chosen.
    void SetEarliestDate(TDateTime date);
    // The chosen day from midnight to the next midnight.
    TDateTime GetTimeFrom() const override;
    TDateTime GetTimeTo() const override;

    // A copy of the main object tree, nothing marked until the settings say.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects);
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    TPeriodPresets presets_;
};
