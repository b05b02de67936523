#pragma once

#include "workstation/reports/framework/ParamEditBase.h"
#include "workstation/reports/events/EventSources.h"

class QGroupBox;
class QListWidget;
class QMenu;

// "Report parameters" of the events report: the shared period and object
// choice, the event sources the server is asked for (those of the selected
// object, whose choice its record keeps in memory for the next dialog) and
// the geofence filter. No "Use cache": the server selects the events.
class TEventsParamEditForm : public TParamEditBase {
    Q_OBJECT

public:
    explicit TEventsParamEditForm(QWidget *owner = nullptr, TPeriodPresets::TClock clock = Now);
    ~TEventsParamEditForm() override;

    QGroupBox *GroupBox2;
    QListWidget *SourcesList;
    QGroupBox *sGroupBox1;
    QMenu *PopupMenu3;

    // As the base, the map's objects kept so that the selected object's
    // sources are listed and its choice stored in its record.
    void FillObjectsTree(const QTreeWidget &tree, TSMovePointSet *objects, quint64 objectId = 0);

    // The entries with their checks, in list order.
    TEventSourceList Sources() const;
    // The checked entries' sources, in list order.
    std::vector<TEventSourceItem> CheckedSources() const;

    void DefaultSources();
    void LoadSourcesForObject(const TSMovePoint &object);
    void AddSource(const QString &name, qint32 elemId, bool checked, qint32 sourceId);
    void ClearSources();
    // The selected object node's identifier; 0 for a group or no selection.
    quint64 SelectedObjectId() const;
    static void SetSourceFlag(TSMovePoint &object, int bit, bool on);

    void ObjectsTreeChange();
    // The checks into the selected object's record: its fixed entries as
    // flags, its sensors' choice in their records.
    void SourcesListClickCheck();

protected:
    bool CheckOptions() override;
    void ReadOwnKeys(const TCustomIniFile &file) override;
    void WriteOwnKeys(TCustomIniFile &file) const override;

private:
    TSMovePoint *SelectedObject() const;
    void SetSources(const TEventSourceList &sources);

    TSMovePointSet *objects_ = nullptr;
};
