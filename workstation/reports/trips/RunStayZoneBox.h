#pragma once

#include "workstation/reports/framework/ZoneFilter.h"

#include <QGroupBox>

#include <utility>
#include <vector>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;

// The trips dialog's filter of parkings by geofences: "Parking only" turns
// it on, and every geofence is chosen for parkings inside it, outside of it,
// or neither: one geofence sits checked in one list at most, the latest
// check winning. The box keeps its own copies of the geofences it lists.
class TRunStayZoneBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TRunStayZoneBox(QWidget *parent = nullptr);

    QCheckBox *ZoneFilterCheckBox;
    QTabWidget *ZonesPageControl;
    QListWidget *ZonesCheckListBox;  // inside
    QListWidget *ZonesCheckListBox2; // outside
    QMenu *InsZonePopupMenu;
    QMenu *OutsZonePopupMenu;

    // Both lists hold every geofence in key order, none checked.
    void Fill(const TZonesList &zones);
    // Names with their modes, in list order; unchosen geofences left out.
    std::vector<std::pair<QString, int>> Choices() const;
    // Each entry checked as its name's mode says (1 inside, 2 outside).
    void ApplyChoices(const std::vector<std::pair<QString, int>> &choices);
    QStringList Names() const;
    bool AnyChosen() const;
    // Every geofence with its mode, when the filter is on or force is set;
    // else none.
    TZoneFilterList FilterList(bool force) const;
    // One list's "Mark all" (checked) or "Unmark all" (unchecked): the other
    // list gets the opposite.
    void MarkList(QListWidget *list, bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    QListWidget *NewList(const char *name, QMenu *&menu, const char *menuName);
    void EntryToggled(QListWidget *list, QListWidgetItem *entry);
    int Mode(int row) const;
    void Retranslate();

    std::vector<TZone> zones_;
};
