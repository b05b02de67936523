#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/mainwindow/search/ObjectSearch.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;
class TIMapShowForm;

// The "Find" window: finds objects shown on the map by their fields and
// searches again by itself a moment after the criteria stop changing. It
// stays on top without blocking the main window and keeps its criteria
// and results while hidden.
class TSrchForm : public QDialog {
    Q_OBJECT

public:
    // The map window's objects are searched; the object-to-group map gives
    // an object's group.
    TSrchForm(QWidget *owner, TIMapShowForm *mapWindow, std::function<const TObjListElemInfoList *()> objectGroups);

    QCheckBox *GrCheckBox;
    QComboBox *GrComboBox;
    QCheckBox *NameCheckBox;
    QComboBox *NameCombo;
    QCheckBox *VinCheckBox;
    QComboBox *VinCombo;
    QCheckBox *QuorvCheckBox;
    QComboBox *IDCombo;
    QCheckBox *RegCheckBox;
    QComboBox *RegCombo;
    QCheckBox *ModCheckBox;
    QComboBox *ModCombo;
    QCheckBox *DvigCheckBox;
    QComboBox *DvigCombo;
    QCheckBox *TypeCheckBox;
    QComboBox *TypeCombo;
    QGroupBox *OptionsBox;
    QCheckBox *LineEntirelyCB;
    QCheckBox *CaseCB;
    QRadioButton *OrRadioButton;
    QRadioButton *RadioButton2; // "And"
    QTreeWidget *ListView1;
    QPushButton *Button1; // hidden "Find"
    QPushButton *Button2; // "Close"
    QPushButton *Button3; // "Go to"
    QTimer *Timer1;
    int SearchDelayMs = 1000;
    // What "Go to" and a double click in the results run, with Button3 as sender.
    std::function<void(QObject *sender)> OnGoTo;

    void ApplySearch();
    bool TextMatches(const QString &objectText, const QString &searchText) const;
    void RestartSearchTimer();
    TSearchCriteria Criteria() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void AddCriterion(QCheckBox *box, QComboBox *input, bool choice);
    void CriterionClicked(QCheckBox *box, QComboBox *input);
    void GoTo();
    void Retranslate();

    TIMapShowForm *mapWindow_;
    std::function<const TObjListElemInfoList *()> objectGroups_;
    QGridLayout *criteria_;
};
