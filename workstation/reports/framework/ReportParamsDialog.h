#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ObjectTreeCopy.h"
#include "workstation/reports/framework/MarkedObjectTree.h"
#include "workstation/reports/framework/ReportPeriodCheck.h"
#include "workstation/reports/framework/ReportPeriodPages.h"
#include "workstation/reports/framework/ReportPeriodSettings.h"

#include <QDialog>
#include <QMessageBox>

#include <memory>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What every report parameter dialog is made of: the marked object tree with
// its search, the period pages, "Use cache", OK with its checks and Cancel,
// and, where a dialog offers it, the report template choice. Each dialog
// lays the pieces out and adds its own options and rules.
class TReportParamsDialog : public QDialog, public TPeriodFields {
    Q_OBJECT

public:
    ~TReportParamsDialog() override;

    // The folder templates are kept in (none: a chosen file is kept where it
    // is) and the chosen template.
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
    QPushButton *CustomButton = nullptr; // only where templates are offered
    TTemplateChoice OpenDialog1;
    QPushButton *Button1;
    QPushButton *Button2;

    // The dispatcher's three shift starts and ends, minutes after midnight.
    const int *ShiftStarts = nullptr;
    const int *ShiftEnds = nullptr;
    // The user folder, whose "QuorvReports" a stored "$Reports$" stands for.
    QString UserFolder;

    // Local date-times.
    void SetTimeFrom(TDateTime value);
    void SetTimeTo(TDateTime value);
    virtual TDateTime GetTimeFrom() const;
    virtual TDateTime GetTimeTo() const;
    void SetMinDate(TDateTime date);

    virtual void FormShow();
    void SearchButtonClick();
    void CustomButtonClick();
    // The period, the dialog's own checks, then the objects; OK only when
    // all pass, else the first refusal is shown and the dialog stays open.
    void Button1Click();
    // The objects chosen satisfy the dialog's rule; otherwise it has said so.
    virtual bool CheckObjects();

protected:
    TReportParamsDialog(QWidget *owner, TPeriodPresets::TClock clock);

    // The group box "Objects: " with the tree, the search bar and "Find".
    QGroupBox *ObjectsBox() const { return objectsBox_; }
    // Lays the dialog out as a row of panels, the objects box first, over OK
    // and Cancel; the dialog adds its own panels to the row returned.
    QHBoxLayout *LayOutPanels();
    // The period pages show the settings' page and times; KeepPeriod reads
    // them back.
    void ShowPeriod(const TReportPeriodSettings &period);
    void KeepPeriod(TReportPeriodSettings &period) const;
    void AddTemplateButton();
    // Enter in a date or time field, but those excepted, moves to OK and
    // presses it.
    void EnterPressesOk(const QList<QWidget *> &except = {});
    // An edited search text starts the next "Find" from the top.
    void SearchRestartsOnEdit();
    // The tree copied from the main tree, every node with the given mark (0:
    // the main tree's state images kept until the settings set the marks).
    void CopyObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, int mark);
    // The tree's node at index in tree order; nullptr past the end.
    QTreeWidgetItem *NodeAt(int index) const;
    void SelectNode(QTreeWidgetItem *node);
    // The dialogs that pick one object by its node: the last object node of
    // the identifier selected (none when no node has it), the selected
    // object node's identifier (0 for a group or none), and OK's rule that an
    // object node is selected.
    void SelectObjectNode(quint64 objectId);
    quint64 SelectedObjectId() const;
    bool CheckSelectedObject();

    // Checks of the dialog's own options, after the period's.
    virtual bool CheckOptions() { return true; }
    // Which refusal OK gives a reversed period.
    TPeriodCheckOrder PeriodCheckOrder = TPeriodCheckOrder::BordersFirst;
    // The dialog's messages, with the application's title.
    virtual void ShowMessage(QMessageBox::Icon icon, const QString &text);
    // The template file the dispatcher picks; empty when cancelled.
    virtual QString ChooseTemplateFile();

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildObjectsBox();
    void Retranslate();

    std::unique_ptr<TObjectTreeSearch> search_;
    QGroupBox *objectsBox_;
    bool enterPressesOk_ = false;
};
