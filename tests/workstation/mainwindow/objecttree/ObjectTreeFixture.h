/*
 * Builds a TObjectTree over a real QTreeWidget and a map window that counts redraws. Each thing
 * the tree needs from outside goes in through TObjectTreeParts, partly as lambdas that read or
 * change the fixture's fields, so a test steers the tree by setting fields and checks it by
 * reading them. Fill writes a groups file, loads it, puts three objects into the map and rebuilds
 * the tree; objects added to the map before Fill are placed by the same rebuild. Tests then reach
 * nodes through Group and NodeOf and send mouse clicks through IconPoint and Click.
 */
#pragma once

// An object tree over a real tree widget and the map window, with the
// groups "Мои" (0) and "Склад" (4) and objects 1 to 3 in the first.

#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "platform/inifile/IniFile.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/map/MapWindow2.h"
#include "tests/support/ScopedDataHome.h"
#include "workstation/mainwindow/objecttree/GroupsFile.h"
#include "workstation/mainwindow/objecttree/ObjectStateFile.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/objecttree/TimedPanel.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ObjectTreeNodes;


// Errors and messages share the one list Shown, so a test can check that something was told but
// not which of the two calls told it. Ask records the question first and then returns Answer,
// which a test may change between two calls.
class TAnsweringMessenger : public TMessenger {
public:
    void ShowError(const QString &text) override { Shown << text; }
    void ShowMessage(const QString &text) override { Shown << text; }
    bool Ask(const QString &text) override {
        Asked << text;
        return Answer;
    }
    bool Answer = true;
    QStringList Asked;
    QStringList Shown;
};

// The map window that counts its redraws.
class TCountingMap : public TIMapShowForm {
public:
    TCountingMap() : TIMapShowForm(nullptr, nullptr) {}
    int redraws = 0;
    // The base redraw still runs after the count, so the tests go through the real drawing code.
    void RedrawMap() override {
        ++redraws;
        TIMapShowForm::RedrawMap();
    }
};

class ObjectTreeTest : public ::testing::Test {
protected:
    ObjectTreeTest() {
        window.resize(400, 400);
        // The window is the parent of the tree and the table and deletes them; it is declared
        // first among the fields and so is destroyed after the object tree that uses them.
        tree = new QTreeWidget(&window);
        tree->setGeometry(0, 0, 400, 300);
        stateList = new QTableWidget(&window);
        stateList->setGeometry(0, 300, 400, 100);
        drvPanel = new TTimedPanel(stateList);
        showPanel = new TTimedPanel(stateList);
        hold.setCheckable(true);
        TObjectTreeParts parts;
        parts.Tree = tree;
        parts.StateList = stateList;
        parts.DrvPanel = drvPanel;
        parts.ShowPanel = showPanel;
        parts.ActionHold = &hold;
        parts.Messenger = &messenger;
        parts.MapWindow = [this] { return &map; };
        parts.Lists = [this] { return &lists; };
        // The lambda reads the field at each call, so a test that changes now moves the tree's
        // clock as well.
        parts.Clock = [this] { return now; };
        parts.ShowObjectState = [this](TSMovePoint *object, quint64 id) { shownStates.emplace_back(object, id); };
        parts.ShowGroupSummary = [this](QTreeWidgetItem *) { ++groupSummaries; };
        parts.UpdateStateIcons = [](bool) {};
        parts.ShowOnMap = [this] { ++mapShows; };
        objects = std::make_unique<TObjectTree>(std::move(parts));
        // A child widget reports isVisible only while its window is shown, and the tests check the
        // panels that way.
        window.show();
    }

    // Groups 0 "Мои" and 4 "Склад", objects 1, 2 and 3 in group 0.
    void Fill() {
        QDir().mkpath(folder.filePath("Groups"));
        TGroupEntry mine;
        mine.Name = "Мои";
        mine.Visible = true;
        // The copy makes the second group visible too; only its name, number and colour differ.
        TGroupEntry depot = mine;
        depot.Name = "Склад";
        depot.Number = 4;
        depot.Color = 0x000000FF;
        GroupsFile::Write(GroupsPath(), {mine, depot});
        // A failed ASSERT leaves Fill alone, not the calling test, which would go on with no
        // objects 1 to 3.
        ASSERT_TRUE(objects->LoadGroups(GroupsPath(), "My cars"));
        for (quint64 id : {1, 2, 3}) {
            map.Objects[id].Name = QStringLiteral("Объект %1").arg(id);
            map.Objects[id].NavValid = 1;
            map.Objects[id].LastTime = now;
        }
        // Object 3 differs from 1 and 2 only here, and gets state image 6 where object 1 gets 2.
        map.Objects[3].NavValid = 0;
        objects->RebuildObjectTree(folder.filePath("Objects/1.st"), false);
    }

    QString GroupsPath() const { return folder.filePath("Groups/Диспетчер.ini"); }
    // Takes the row in the tree, not the group number: "Склад" has number 4 but is Group(1).
    QTreeWidgetItem *Group(int row) const { return tree->topLevelItem(row); }
    // Ask again after a drop, since the drop makes a new node and a pointer taken earlier no
    // longer belongs to the object.
    QTreeWidgetItem *NodeOf(quint64 id) const { return map.Objects.at(id).TreeNode; }
    // Tries the first 40 pixels of the row, in viewport coordinates, until OnStateIcon accepts
    // one, then goes two pixels further to land inside the icon rather than on its edge. If none
    // fits, the test is marked failed but runs on with a null point.
    QPoint IconPoint(QTreeWidgetItem *node) const {
        const QRect row = tree->visualItemRect(node);
        for (int x = row.left(); x < row.left() + 40; ++x) {
            if (objects->OnStateIcon(node, QPoint(x, row.center().y())))
                return QPoint(x + 2, row.center().y());
        }
        ADD_FAILURE() << "no state icon";
        return {};
    }
    void Click(QPoint point) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, point); }
    int Redraws() const { return map.redraws; }

    QWidget window;
    QTreeWidget *tree;
    QTableWidget *stateList;
    TTimedPanel *drvPanel;
    TTimedPanel *showPanel;
    QAction hold;
    TAnsweringMessenger messenger;
    TScopedDataHome dataHome;
    TCountingMap map;
    DbConnection connection; // never opened: the lists are filled by hand
    DbTransaction read{&connection, DbIsolation::ReadOnlyReadCommitted};
    TDataLists lists{&connection, &read, {}};
    TDateTime now = EncodeDateTime(QDate(2026, 5, 6), QTime(12, 0));
    std::vector<std::pair<TSMovePoint *, quint64>> shownStates;
    int groupSummaries = 0;
    int mapShows = 0;
    // Declared after the map, the lists and the counters, so it is destroyed before the things its
    // callbacks refer to.
    std::unique_ptr<TObjectTree> objects;
    QTemporaryDir folder;
};
