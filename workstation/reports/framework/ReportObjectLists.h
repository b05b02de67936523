#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class QTreeWidget;

// The report's own copy of the object tree with its check marks, the
// groups chosen in it, and the chosen objects of the group in print. A
// group or object is chosen when its mark is 2; an object also needs its
// group chosen.
class TReportObjectLists {
public:
    struct TNode {
        QString Text;
        int State = 1;
        quint32 Overlay = 0; // an object's high 32 bits
        quint32 Data = 0;    // an object's low 32 bits, or the group's key
        int Parent = -1;     // index of the group node; -1 for a group
        int Self = -1;       // the node's own index in the copy
    };
    // How a group's objects are found: by their group's key (so a group
    // listed twice under one key gathers the objects of both), or under the
    // group's own node.
    enum class TMembers { ByParentData, UnderNode };
    TMembers Members = TMembers::ByParentData;

    // Replaces the copy with the tree's nodes, each with the given mark, or
    // with its own when the mark is 0.
    void CopyObjectTree(const QTreeWidget &tree, int state);
    // The checked groups of the copy.
    void FillGroupList();
    // The checked objects of the group at index.
    void FillObjectList(int groupIndex);
    // Every checked object of the copy, whatever its group's mark, in tree
    // order: the reports read without groups.
    void FillCheckedObjects();
    // 0 past the end of the object list.
    quint64 ObjectIdAt(int index) const;

    int GroupCount() const { return int(groups_.size()); }
    int ObjectCount() const { return int(objects_.size()); }
    QString GroupText(int index) const;
    QString ObjectText(int index) const;

private:
    bool InGroup(const TNode &object, const TNode &group) const;

    std::vector<TNode> tree_;
    std::vector<TNode> groups_;
    std::vector<TNode> objects_;
};
