#pragma once

#include "workstation/reports/framework/ZoneChoices.h"
#include "workstation/reports/framework/ZoneFilter.h"

#include <QGroupBox>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class TCustomIniFile;

// The report dialogs' filter by geofences: a check box, captioned by the
// dialog, turns it on, and every geofence is chosen as wanted inside,
// outside of it, or neither: one geofence sits checked in one list at most,
// the latest check winning. The box keeps its own copies of the geofences it
// lists, so the report's filter outlives any change to the map's.
class TZoneFilterBox : public QGroupBox {
    Q_OBJECT

public:
    // caption: the check box's text before translation.
    explicit TZoneFilterBox(const char *caption, QWidget *parent = nullptr);

    QCheckBox *ZoneFilterCheckBox;
    QTabWidget *ZonesPageControl;
    QListWidget *ZonesCheckListBox;  // inside
    QListWidget *ZonesCheckListBox2; // outside
    QMenu *InsZonePopupMenu;
    QMenu *OutsZonePopupMenu;

    // Both lists hold every geofence in key order, none checked.
    void Fill(const TZonesList &zones);
    // Unchosen geofences left out.
    TZoneChoices Choices() const;
    // Each entry checked as its name's mode says (1 inside, 2 outside).
    void ApplyChoices(const TZoneChoices &choices);
    QStringList Names() const;
    bool AnyChosen() const;
    // The filter is on but no geofence chosen.
    bool NoneChosen() const;
    static QString NoneChosenText();
    // Every geofence with its mode, when the filter is on or force is set;
    // else none.
    TZoneFilterList FilterList(bool force) const;
    // One list's "Mark all" (checked) or "Unmark all" (unchecked): the other
    // list gets the opposite.
    void MarkList(QListWidget *list, bool checked);
    // "[Zones]" of a settings file.
    void ReadZones(const TCustomIniFile &file);
    void WriteZones(TCustomIniFile &file) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QListWidget *NewList(const char *name, QMenu *&menu, const char *menuName);
    void EntryToggled(QListWidget *list, QListWidgetItem *entry);
    int Mode(int row) const;
    void Retranslate();

    const char *caption_;
    std::vector<TZone> zones_;
};
