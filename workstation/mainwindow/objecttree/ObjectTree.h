#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/ObjectRecord.h"

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TCustomIniFile;
class TDataLists;
class TIMapShowForm;
class TMessenger;
class TTimedPanel;

// What the object tree works with in the main window.
struct TObjectTreeParts {
    QTreeWidget *Tree = nullptr;
    QTableWidget *StateList = nullptr;
    TTimedPanel *DrvPanel = nullptr;
    TTimedPanel *ShowPanel = nullptr;
    QAction *ActionHold = nullptr;
    TMessenger *Messenger = nullptr;
    std::function<TIMapShowForm *()> MapWindow;
    std::function<TDataLists *()> Lists;
    std::function<TDateTime()> Clock = [] { return Now(); };
    // The state list and the map commands, filled by their own parts.
    std::function<void(TSMovePoint *object, quint64 id)> ShowObjectState;
    std::function<void(QTreeWidgetItem *group)> ShowGroupSummary;
    std::function<void(bool lock)> UpdateStateIcons;
    std::function<void()> ShowOnMap;
};

// The dispatcher's object tree: a node per group with the group's objects
// under it, the group map and the object-to-group map, showing and hiding
// objects by their state icons, moving them between groups by dragging,
// deleting, and the selection with its state list and driver photo.
class TObjectTree : public QObject {
    Q_OBJECT

public:
    explicit TObjectTree(TObjectTreeParts parts, QObject *parent = nullptr);

    TGroupInfoList Groups;
    TObjListElemInfoList ObjectGroups;
    quint64 SelectedId = 0;
    bool GroupsChanged = false;
    int LastGroupNumber = 0;
    // Index = state image; 0 is empty.
    std::vector<QIcon> StateImageList;

    quint64 SelectedObjectId() const;
    TSMovePoint *FindObjectOfNode(const QTreeWidgetItem *node) const;
    static bool IsNodeShown(const QTreeWidgetItem *node);
    void SetObjectShown(QTreeWidgetItem *node, int stateImage, bool redraw);
    void RebuildObjectTree(const QString &stateFile, bool navigatorBound);
    void MoveSelectedToGroup(QTreeWidgetItem *group);
    const TDriverInfo *FindDriverOfObject(const TSMovePoint &object) const;
    void FillSensorStateText(TSensorInfo &sensor) const;
    void ShowDriverPhoto(const TSMovePoint &object);

    void ObjectsTreeChange(QTreeWidgetItem *node);
    void ObjectsTreeMouseUp(QPoint pos);
    void ObjectsTreeDblClick();
    bool ObjectsTreeDragOver(QPoint pos) const;
    void ObjectsTreeDragDrop(QPoint pos, const QObject *source);
    void ActionDeleteGroupExecute();
    TIMapShowForm *MapWindow() const { return parts_.MapWindow(); }
    QTreeWidget &Tree() const { return tree_; }
    TMessenger &Messenger() const { return *parts_.Messenger; }

    // Whether the node's state icon lies under the point of the viewport.
    bool OnStateIcon(const QTreeWidgetItem *node, QPoint pos) const;

    // In ObjectTreeFiles.cpp.
    bool LoadGroups(const QString &path, const QString &defaultGroupName);
    // False when the file could not be written; the change stays to save.
    bool SaveGroups(const QString &path);
    void SaveObjectSettings(TSMovePoint &object, quint64 id, const QString &groupsFile);
    void SaveObjectState(TCustomIniFile &file, const TSMovePoint &object, quint64 id) const;
    void LoadObjectState(const TCustomIniFile &file, TSMovePoint &object, quint64 id) const;
    // Writes every object of the map; false when the file could not be written.
    bool SaveObjectStates(const QString &path);
    // The pictures of the map window's list, bounding every picture index.
    int PictureCount() const;

    QTreeWidgetItem *AddGroupNode(const QString &name, int number, bool shown);
    QTreeWidgetItem *AddObjectNode(QTreeWidgetItem *group, const QString &text, quint64 id, int stateImage);
    void SortChildren(QTreeWidgetItem *group);
    void SortTree();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ClickGroupIcon(QTreeWidgetItem *group);
    void PlaceObject(QTreeWidgetItem *group, const TGroupInfo &info, quint64 id, TSMovePoint &object,
                     const TObjListElemInfo &place, TDateTime now);
    void RedrawMap() const;
    const TReactionInfoMap *Reactions() const;

    TObjectTreeParts parts_;
    QTreeWidget &tree_;
    // The viewport as it was when the filter went in: the filter compares
    // with it, never asking a tree that may be in its destructor.
    QObject *viewport_ = nullptr;
    QPoint pressPos_;
};

// Compares node texts the way the tree sorts: Latin letters A to Z without
// regard to case, every other character by its code.
int CompareNodeTexts(const QString &a, const QString &b);
