#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ObjectTreeCopy.h"
#include "workstation/reports/framework/MarkedObjectTree.h"
#include "workstation/reports/framework/ReportParamsDialog.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Report parameters" of the yearly summary: the year from a list and the
// groups and objects, marked as in every report dialog (an object with its
// group). The choices, but not the year, are kept in the report's settings
// file.
class TSummYearRepPForm : public QDialog {
    Q_OBJECT

public:
    // clock gives the local time.
    explicit TSummYearRepPForm(QWidget *owner = nullptr, std::function<TDateTime()> clock = Now);
    ~TSummYearRepPForm() override;

    QGroupBox *GroupBox3; // "Reporting period: "
    QLabel *Label3; // "Year:"
    QComboBox *YearPicker;
    QGroupBox *GroupBox5; // "Objects: "
    TMarkedObjectTree *ObjectsTree;
    QProgressBar *ProgressBar; // the search's place in the tree
    QLineEdit *SearchEdit;
    QPushButton *SearchButton;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *CustomButton; // never shown
    // Only the template file the settings name.
    TReportParamsDialog::TTemplateChoice OpenDialog1;
    // The user folder, whose "QuorvReports" a stored "$Reports$" stands for.
    QString UserFolder;

    // Selects the date's year when the list holds it, else nothing.
    void SelectYearOf(TDateTime date);
    // A copy of the main object tree with its marks, objects named as on the map.
    void FillObjectTree(const QTreeWidget &tree, const TSMovePointSet &objects);
    // The template and the marks; a missing or unreadable file gives no
    // template and nothing marked.
    void LoadParams(const QString &fileName);
    // The years from the earliest permitted date (0: none), the newest chosen.
    void FillYearList(TDateTime earliestDate);
    // 1 January 00:00 of the chosen year, or the earliest permitted day
    // when that lies later in it, and 1 January of the next year, local time.
    TDateTime YearStart() const;
    TDateTime YearEnd() const;
    // What the report form takes as its period.
    TDateTime GetTimeFrom() const { return YearStart(); }
    TDateTime GetTimeTo() const { return YearEnd(); }
    // Replaces the file whole; a file that cannot be written stays as it was.
    bool SaveParams(const QString &fileName) const;

    void SearchButtonClick();
    // OK only with an object marked under a marked group.
    void Button1Click();

protected:
    // The dialog's messages, with the application's title.
    virtual void ShowMessage(QMessageBox::Icon icon, const QString &text);
    void changeEvent(QEvent *event) override;

private:
    void FillYears(const std::vector<int> &years);
    void Retranslate();

    std::function<TDateTime()> clock_;
    TDateTime earliestDate_ = 0;
    std::unique_ptr<TObjectTreeSearch> search_;
};
