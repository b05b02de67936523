#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ObjectTreeCopy.h"
#include "workstation/core/PeriodPages.h"
#include "workstation/core/PeriodPresets.h"
#include "workstation/paths/PathSensorEntries.h"

#include <QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TPathColorBox;
struct TTrackContainer;

// "Parameters of a route": the object, the period, the charts and the line
// colouring of a path. Made once at program start and kept; the paths list
// reads its controls after OK. OK stores the object's chart and colouring
// choice in its live record.
class TTrackParamsFrm : public QDialog, public TPeriodFields {
    Q_OBJECT

public:
    // objects is the map window's live object map; clock gives the local time.
    TTrackParamsFrm(TSMovePointSet &objects, QWidget *owner = nullptr,
                    TPeriodPresets::TClock clock = Now);
    ~TTrackParamsFrm() override;

    enum TPage { PagePeriod, PageDays, PageLast };

    // The shared period pages with the dialog's own "Last" page after them.
    TPeriodPages *sPageControl1;
    QToolButton *sButton3;
    QToolButton *sButton4;
    QToolButton *sButton5;
    QToolButton *sButton6;
    QToolButton *sButton7;
    QComboBox *LastSelectCombo;
    QTreeWidget *ObjectsTree;
    QLineEdit *SearchEdit;
    QToolButton *SearchBut;
    QProgressBar *ProgressBar;
    QListWidget *SensorsList;
    QComboBox *SelectColorTypeCombo;
    TPathColorBox *ColorBox;
    QLineEdit *VminEdit;
    QLineEdit *VmaxEdit;
    QLabel *Panel1;
    QLabel *Panel2;
    QCheckBox *ShowOnMap;
    QCheckBox *UseCach;
    QToolButton *StayShowFlag;
    QToolButton *FuelShowFlag;
    QMenu *PerPopupMenu; // quick periods
    QMenu *PopupMenu1;   // quick days and shifts
    QAction *FirstSmen;
    QAction *SecondSmen;
    QAction *ThirdSmen;
    QPushButton *Button1;
    QPushButton *Button2;

    // The path whose properties are shown, none for a new path.
    TTrackContainer *EditedTrack = nullptr;
    // The dispatcher's shift starts and ends (three each), handed over before
    // each show.
    const int *ShiftStarts = nullptr;
    const int *ShiftEnds = nullptr;

    void SetMinDate(TDateTime date);
    void SetFrom(TDateTime timeOfDay, TDateTime date);
    void SetTo(TDateTime timeOfDay, TDateTime date);
    void FillObjectTree(const QTreeWidget &source);
    void FormShow();
    TDateTime GetFrom() const;
    TDateTime GetTo() const;
    quint64 SelectedObjectId() const;
    // The sensor list's entries; entry i is row i of SensorsList.
    const std::vector<TPathSensorEntry> &SensorEntries() const { return sensorEntries_; }
    // The check state of each entry of the sensor list.
    std::vector<bool> CheckStates() const;

    void MobileObjListClick();
    void SelectColorTypeComboClick();
    void SearchButClick();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The refusals of OK, with the warning icon.
    virtual void ShowWarning(const QString &text);

private:
    void BuildControls();
    void BuildPeriodPages();
    QWidget *BuildLastPage();
    QWidget *BuildObjectPanel();
    QWidget *BuildChartPanel();
    void Retranslate();
    void PressOkOnEnter(QWidget *field);
    QString CheckRequest() const;
    void StoreObjectSettings(TSMovePoint &object) const;
    void ShowSearchHint();
    void RetranslateLists();

    TSMovePointSet &objects_;
    TPeriodPresets presets_;
    std::unique_ptr<TObjectTreeSearch> search_;
    std::vector<TPathSensorEntry> sensorEntries_;
    quint64 listedObject_ = 0; // whose sensors the list shows
    QString searchHint_;       // the hint as shown, in the language it was shown in
    QLabel *colorLabel_;
    QLabel *vminLabel_;
    QLabel *vmaxLabel_;
    QLabel *objectLabel_;
    QLabel *sensorsLabel_;
    QLabel *colorTypeLabel_;
    QLabel *lastLabel_;
};
