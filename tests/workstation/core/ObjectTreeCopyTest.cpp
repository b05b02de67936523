/*
 * Copies a tree of groups and objects into a second tree, then selects and searches in the copy.
 * The fixture fills the source tree and the object map and makes the first copy, so each test
 * starts with a filled target. The copy takes texts from the map and identifiers from the source
 * nodes, and the search moves the target's current item, from which the selected identifier is
 * read.
 */
#include "workstation/core/ObjectTreeCopy.h"

#include "workstation/core/ObjectTreeNodes.h"

#include <QProgressBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// 2^53 + 1 is the first whole number a double cannot hold, so an identifier passed through one
// would come back as 2^53 and fail the comparisons.
constexpr quint64 BigId = (quint64(1) << 53) + 1;

QTreeWidgetItem *AddGroup(QTreeWidget &tree, const QString &name, int number) {
    // The parent given to the constructor owns the item, so nothing here deletes it.
    auto *group = new QTreeWidgetItem(&tree, QStringList(name));
    ObjectTreeNodes::SetGroupNode(*group, number, true);
    return group;
}

void AddObject(QTreeWidgetItem &group, const QString &text, quint64 id) {
    ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(&group, QStringList(text)), id, 2);
}

struct TreeCopyFixture : ::testing::Test {
    TreeCopyFixture() {
        QTreeWidgetItem *trucks = AddGroup(source, "trucks", 2);
        AddObject(*trucks, "old text 1", 1);
        AddObject(*trucks, "kept text", 77); // not among the objects
        AddObject(*trucks, "old text big", BigId);
        AddObject(*AddGroup(source, "Buses", 1), "old bus", 5);
        // Indexing the map creates the record. Identifier 77 gets none, so its node has to keep
        // the source text.
        objects[1].MapText = "volvo 12";
        objects[BigId].MapText = "Actros";
        objects[5].MapText = "Bus 5";
        ObjectTreeCopy::Copy(source, target, objects);
    }

    QStringList Texts() const {
        QStringList texts;
        for (int g = 0; g < target.topLevelItemCount(); ++g) {
            texts << target.topLevelItem(g)->text(0);
            for (int i = 0; i < target.topLevelItem(g)->childCount(); ++i)
                texts << "  " + target.topLevelItem(g)->child(i)->text(0);
        }
        return texts;
    }

    QTreeWidget source;
    QTreeWidget target;
    TSMovePointSet objects;
};

} // namespace

TEST_F(TreeCopyFixture, CopiesIdentifiersDisplayTextsSortedAndExpanded) {
    // The order follows the new texts: "old text big" was added last among the trucks but comes
    // first as "Actros".
    EXPECT_EQ(Texts(), (QStringList{"Buses", "  Bus 5", "trucks", "  Actros", "  kept text", "  volvo 12"}));
    EXPECT_EQ(objects.size(), 3u) << "no record is added for an object the map does not hold";
    const QTreeWidgetItem *trucks = target.topLevelItem(1);
    EXPECT_TRUE(trucks->isExpanded());
    EXPECT_EQ(ObjectTreeNodes::NodeData(*trucks), 2u);
    EXPECT_EQ(ObjectTreeNodes::NodeId(*trucks->child(0)), BigId);
    EXPECT_EQ(ObjectTreeNodes::NodeId(*trucks->child(1)), 77u);
    EXPECT_EQ(ObjectTreeCopy::SelectedId(target), 0u);
    target.setCurrentItem(trucks->child(0));
    EXPECT_EQ(ObjectTreeCopy::SelectedId(target), BigId);

    // A second copy replaces the first.
    ObjectTreeCopy::Copy(source, target, objects);
    // Two groups and four objects; a copy that appended would give twelve.
    EXPECT_EQ(Texts().size(), 6);
}

TEST_F(TreeCopyFixture, SearchFindsTheNextMatchAndStartsOverAfterTheEnd) {
    QProgressBar bar;
    TObjectTreeSearch search(target, bar);
    search.Reset();
    // The bar counts every node, the groups as well as the objects.
    EXPECT_EQ(bar.maximum(), 6);
    EXPECT_EQ(bar.value(), 0);

    QTreeWidgetItem *first = search.FindNext("BUS");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(0), "Buses");
    EXPECT_EQ(target.currentItem(), first);
    EXPECT_EQ(bar.value(), 1);
    QTreeWidgetItem *second = search.FindNext("bus");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(0), "Bus 5");
    EXPECT_FALSE(target.topLevelItem(1)->isExpanded()) << "a match collapses the rest of the tree";

    // Running off the end returns null and puts the position back to 0, which is why the same
    // search then finds the first match again.
    EXPECT_EQ(search.FindNext("bus"), nullptr);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(target.currentItem(), second) << "the selection stays when nothing more matches";
    EXPECT_EQ(search.FindNext("bus"), first);

    EXPECT_EQ(search.FindNext("nothing like it"), nullptr);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(target.currentItem(), first);
}
