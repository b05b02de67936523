#pragma once

#include "workstation/map/geometry/Zones.h"
#include "workstation/reports/framework/ReportParamsDialog.h"
#include "workstation/reports/framework/ZoneFilter.h"

#include <array>

class QHBoxLayout;
class QListWidget;
class QVBoxLayout;
class TCustomIniFile;
class TZoneFilterBox;

// The reports whose parameter dialogs share this base.
enum class TParamEditKind { RoadSafety, OverSpeed, Events, GeofenceVisits, Fuel };

// What sets the five dialogs apart within the shared design.
struct TParamEditRules {
    // Every node's mark once the tree is copied.
    int InitialMark = TMarkedObjectTree::Marked;
    // Nothing left selected in the copy.
    bool ClearsSelection = false;
    // The given object selected, else the first node with data.
    bool Preselects = false;
    // OK needs an object chosen with its group.
    bool ChecksObjects = true;
    // Which refusal a reversed period gets.
    TPeriodCheckOrder CheckOrder = TPeriodCheckOrder::BordersFirst;
    // Enter in the "Period" page's times presses OK.
    bool EnterInPeriodTimes = true;
    // Where "Use cache" is kept; none: no such box.
    const char *CacheSection = "Common";
    // Where the page shown is kept.
    const char *PageSection = "RunStayRep";
    // The default end tomorrow 00:00 (else today 23:59:59), kept when shown.
    bool EndsNextMidnight = false;
    // The geofence filter's check box before translation; none: no filter.
    const char *ZoneFilterCaption = nullptr;

    static TParamEditRules Of(TParamEditKind kind);
};

// "Report parameters" of the road safety, over-speed, events, geofence visit
// and fuel reports: the marked object tree with its search and mark menu,
// the period pages with their presets and shifts, "Use cache" where the
// report uses the hour cache, the geofence filter lists where the report
// filters by geofences, and OK with its checks, all set by the report's
// rules. A dialog adds its own options (AddOption), its own checks
// (CheckOptions) and its own settings keys (ReadOwnKeys, WriteOwnKeys).
//
// The report form calls, in its own order: FillZoneLists, SetTimeFrom,
// SetTimeTo, ShiftStarts/ShiftEnds, FillObjectsTree, then LoadSettings
// (which replaces the period and the marks), SetMinDate, exec(); after OK it
// reads the controls, GetTimeFrom, GetTimeTo, GetSelectedZones and calls
// SaveSettings.
class TParamEditBase : public TReportParamsDialog {
    Q_OBJECT

public:
    ~TParamEditBase() override;

    const TParamEditRules Rules;
    // Days before the chosen day each shift starts, and after it each ends;
    // worked out on show.
    std::array<int, 3> &StartDaysBack;
    std::array<int, 3> &EndDaysAhead;
    // The geofence filter; none where the report has no such filter.
    TZoneFilterBox *ZoneBox = nullptr;
    QCheckBox *ZoneFilterCheckBox = nullptr;
    QListWidget *ZonesCheckListBox = nullptr;  // wanted inside
    QListWidget *ZonesCheckListBox2 = nullptr; // wanted outside

    // A copy of the main object tree, objects named as on the map (never
    // added to it), every node with the report's first mark; where the
    // report preselects, the last node carrying the given object, or with
    // none given the first node with data, is selected.
    void FillObjectsTree(const QTreeWidget &tree, const TSMovePointSet &objects, quint64 objectId = 0);
    // Both geofence lists: a copy of every geofence of the map, in key order.
    void FillZoneLists(const TZonesList &zones);
    // The report's geofence filter: the geofences chosen inside (1) or
    // outside (2), as copies; empty with the filter off.
    TZoneFilterList GetSelectedZones() const;

    // A missing file, or a key that is missing or does not read, gives the
    // defaults: today from 00:00:00, the "Period" page, the cache used,
    // nothing marked, the filter off with no geofence chosen.
    void LoadSettings(const QString &fileName);
    // Replaces the file whole; a file that cannot be written stays as it was
    // (false).
    bool SaveSettings(const QString &fileName) const;

    // OK takes an object where the report's rules ask for one.
    bool CheckObjects() override;

protected:
    TParamEditBase(TParamEditKind kind, QWidget *owner, TPeriodPresets::TClock clock);

    // The dialog's own controls, below the period pages, in the order added.
    void AddOption(QWidget *option);
    void AddOption(QLayout *option);
    // The row of panels: objects, the options column, the geofence filter.
    QHBoxLayout *Panels() const { return panels_; }

    // The geofence filter, where the report has one.
    bool CheckOptions() override;
    // Each dialog's keys: read after the shared ones, written after the
    // period, the filter switch and the cache choice, before the marks.
    virtual void ReadOwnKeys(const TCustomIniFile &) {}
    virtual void WriteOwnKeys(TCustomIniFile &) const {}
    // Sections of the dialog's own, written last.
    virtual void WriteOwnSections(TCustomIniFile &) const {}

private:
    QTreeWidgetItem *Preselected(quint64 objectId) const;
    int OptionsEnd() const;

    QHBoxLayout *panels_;
    QVBoxLayout *options_;
};
