#pragma once

#include "workstation/reports/framework/ParamEditBase.h"

#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TObjectTreeSearch;

// "Report parameters" of the geofence visit report: the shared period, cache
// and object choice, a second marked tree with the geofences to look at,
// each top-level node one geofence carrying its zone number, and the type of
// report, which picks the layout.
class TCPRepParams : public TParamEditBase {
    Q_OBJECT

public:
    explicit TCPRepParams(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);
    ~TCPRepParams() override;

    QGroupBox *TypeGroupBox;
    QComboBox *TypeRepCBox;
    QTabWidget *sPageControl1;
    QWidget *sTabSheet1; // objects
    QWidget *sTabSheet2; // geofences
    TMarkedObjectTree *ZonesTree;
    QProgressBar *ProgressBar2;
    QLineEdit *SearchEdit2;
    QPushButton *ZonesFindBtn;
    QMenu *PopupMenu3; // "Mark all", "Unmark all" on the page shown

    // A copy of the form's geofence tree, marks included until LoadSettings
    // sets them.
    void FillZonesTree(const QTreeWidget &source);
    // The zone numbers of the marked geofence nodes, in tree order.
    std::vector<quint32> CheckedZones() const;

    void ZonesFindBtnClick();
    void MenuItem17Click(); // "Mark all"
    void N9Click();         // "Unmark all"

protected:
    void ReadOwnKeys(const TCustomIniFile &file) override;
    void WriteOwnKeys(TCustomIniFile &file) const override;
    void WriteOwnSections(TCustomIniFile &file) const override;
    void changeEvent(QEvent *event) override;

private:
    void BuildZonesPage();
    TMarkedObjectTree *ActiveTree() const;
    void Retranslate();

    std::unique_ptr<TObjectTreeSearch> zoneSearch_;
};
