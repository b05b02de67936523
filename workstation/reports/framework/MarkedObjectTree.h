#pragma once

#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QAction>
#include <QTreeWidget>

#include <vector>

class QMenu;
class TMarkDelegate;

// The object tree of the report parameter dialogs: a copy of the main tree
// (groups, their objects below) whose every node carries a mark in its state
// image, 1 unmarked and 2 marked, shown as a check box. The box follows
// these rules rather than Qt's: marking a node marks its group too,
// unmarking never touches the group, and a group toggles alone. An object is
// chosen when both it and its group are marked, so unmarking a group leaves
// out all its objects without losing their marks.
class TMarkedObjectTree : public QTreeWidget {
    Q_OBJECT

public:
    enum TMark { Unmarked = 1, Marked = 2 };

    explicit TMarkedObjectTree(QWidget *parent = nullptr);

    QMenu *PopupMenu2; // "Mark all", "Unmark all"
    QAction *N8;       // "Mark all"
    QAction *N9;       // "Unmark all"

    static int Mark(const QTreeWidgetItem &node);
    // Mark 2 on a node also marks its parent; mark 1 is the node's alone.
    void SetMark(QTreeWidgetItem &node, int mark);
    // A click on the node's box.
    void ToggleMark(QTreeWidgetItem &node);
    void MarkAll(int mark);

    // The identifiers of the marked nodes, groups and objects, in tree order.
    std::vector<quint64> MarkedIds() const;
    // Every node marked when its identifier is listed, else unmarked.
    void ApplyMarks(const std::vector<quint64> &marked);
    // The same with the top-level nodes told apart from the others.
    std::vector<ReportSettingsFile::TMarkedNode> MarkedNodes() const;
    void ApplyMarkedNodes(const std::vector<ReportSettingsFile::TMarkedNode> &marked);
    bool HasChosenObject() const;
    // Without shown marks the tree is a plain picker: no boxes, and clicks
    // mark nothing.
    void SetMarksShown(bool shown);
    bool MarksShown() const { return marksShown_; }
    // Where a node's box is drawn, in viewport coordinates.
    QRect MarkRect(const QTreeWidgetItem &node) const;
    // A right click opens the menu, whose commands concern the whole tree;
    // it also makes its node the current one unless switched off, for the
    // dialogs whose current node chooses what else they show.
    void SetRightClickSelects(bool selects) { rightClickSelects_ = selects; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Space marks the current node by the same rules as a click on its box.
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    TMarkDelegate *delegate_;
    bool marksShown_ = true;
    bool rightClickSelects_ = true;
};
