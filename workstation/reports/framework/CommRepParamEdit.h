#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ObjectTreeCopy.h"
#include "workstation/reports/framework/MarkedObjectTree.h"
#include "workstation/reports/framework/ReportPeriodPages.h"

#include <QDialog>
#include <QMessageBox>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Report parameters": the modal dialog that the summary-type reports share.
// The dispatcher marks objects, picks a period (or one day with its shifts),
// whether cached hours may be used, and a report template; the report reads
// the controls after OK and keeps them in its ".rpi" file. Report forms call,
// in this order: SetTimeFrom, SetTimeTo, ShiftStarts/ShiftEnds,
// FillObjectsTree, optionally OpenDialog1.InitialDir, LoadSettings,
// SetMinDate, exec(), then after OK GetTimeFrom, GetTimeTo and SaveSettings.
class TCommRepPForm : public QDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TCommRepPForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);
    ~TCommRepPForm() override;

    // The template choice: the folder templates are kept in (none: a chosen
    // file is kept where it is) and the chosen template.
    struct TTemplateChoice {
        QString InitialDir;
        QString FileName;
    };

    TMarkedObjectTree *ObjectsTree;
    QLineEdit *SearchEdit;
    QPushButton *SearchButton;
    QProgressBar *ProgressBar;
    QCheckBox *UseCach;
    TReportPeriodPages *TimePageControl;
    QDateEdit *DateFrom1;
    QTimeEdit *TimeFrom1;
    QDateEdit *DateTo1;
    QTimeEdit *TimeTo1;
    QDateEdit *DateFrom1d;
    QTimeEdit *TimeFrom2;
    QTimeEdit *TimeTo2;
    QPushButton *CustomButton;
    TTemplateChoice OpenDialog1;
    QPushButton *Button1;
    QPushButton *Button2;

    // The dispatcher's three shift starts and ends, minutes after midnight.
    const int *ShiftStarts = nullptr;
    const int *ShiftEnds = nullptr;
    // The user folder, whose "QuorvReports" a stored "$Reports$" stands for.
    QString UserFolder;

    void SetTimeFrom(TDateTime value);
    void SetTimeTo(TDateTime value);
    // A copy of the main object tree, objects named as on the map.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects);
    // A missing file gives today's whole day, the cache used, the "Period"
    // page, no template and nothing marked.
    void LoadSettings(const QString &fileName);
    void SetMinDate(TDateTime date);
    TDateTime GetTimeFrom() const;
    TDateTime GetTimeTo() const;
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveSettings(const QString &fileName) const;

    void FormShow();
    void SearchButtonClick();
    void CustomButtonClick();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The dialog's messages, with the application's title.
    virtual void ShowMessage(QMessageBox::Icon icon, const QString &text);
    // The template file the dispatcher picks; empty when cancelled.
    virtual QString ChooseTemplateFile();

private:
    QWidget *BuildObjectPanel();
    void Retranslate();

    std::unique_ptr<TObjectTreeSearch> search_;
    QLabel *objectsLabel_;
};
