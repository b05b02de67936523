#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QProgressBar;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TObjectTreeSearch;

// "Parameters of import": the object, the period and the merge radius of a
// parking import, and the radius, icon and naming of the zones it makes. The
// zones list fills it from its remembered settings and reads them back after OK.
class TImportCPForm : public QDialog {
    Q_OBJECT

public:
    explicit TImportCPForm(QWidget *owner);
    ~TImportCPForm() override;

    QTreeWidget *ObjectsTree;
    QProgressBar *ProgressBar; // where the search goes on
    QLineEdit *SearchEdit;
    QPushButton *SearchButton;
    QDateEdit *DateFrom; // local dates; the times of day stay as set
    QDateEdit *DateTo;
    QSpinBox *SkipRadUpDown; // merge radius, m
    QSpinBox *RadiusUpDown;  // radius of the zones made, m
    QComboBox *PictComb;
    QComboBox *NameComboBox;
    QCheckBox *ClearListChk;
    QCheckBox *DoAddrFind;
    QPushButton *Button1;
    QPushButton *Button2;

    // A copy of the main object tree, object nodes showing their records'
    // map texts; the first node carrying data is selected.
    void FillObjectTree(const QTreeWidget &tree, const TSMovePointSet &objects);
    // The selected object; 0 when nothing or a group is selected.
    quint64 ChosenObjectId() const;
    static bool TextContains(const QString &search, const QString &text);

    void SetPeriod(TDateTime from, TDateTime to); // local
    TDateTime PeriodFrom() const;
    TDateTime PeriodTo() const;

    void SearchButtonClick();
    // Closes with OK only for a period of a minute up to ten whole days and
    // a chosen object.
    void Button1Click();

protected:
    void changeEvent(QEvent *event) override;
    // A warning box with the application's name.
    virtual void ShowWarning(const QString &text);

private:
    void Retranslate();

    std::unique_ptr<TObjectTreeSearch> search_;
    TDateTime fromTimeOfDay_ = 0;
    TDateTime toTimeOfDay_ = 0;
    class QGroupBox *queryGroup_;
    class QGroupBox *createdGroup_;
    class QGroupBox *actionsGroup_;
    class QLabel *fromLabel_;
    class QLabel *toLabel_;
    class QLabel *skipLabel_;
    class QLabel *radiusLabel_;
};
