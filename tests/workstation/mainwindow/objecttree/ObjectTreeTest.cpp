// The object tree with real mouse events on a real tree and the map window.

#include "ObjectTreeFixture.h"

namespace {

// Latin letters compare as upper case: "c" counts as C (0x43) and so comes before '_' (0x5F),
// while as lower case (0x63) it would come after. Cyrillic is not folded, so "Б" (U+0411) stands
// before "а" (U+0430) although the alphabet has them the other way round.
TEST_F(ObjectTreeTest, NodesSortByTextWithLatinLettersCaseBlind) {
    for (const char *name : {"b", "A", "c", "_x", "Б", "а"})
        objects->AddGroupNode(QString::fromUtf8(name), 0, true);
    objects->SortTree();
    QStringList order;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        order << tree->topLevelItem(i)->text(0);
    // '_' lies between the upper- and lower-case Latin letters; Cyrillic by code.
    EXPECT_EQ(order, QStringList({"A", "b", "c", "_x", "Б", "а"}));
    // The texts are equal up to the last letter, where C is less than D whatever the case.
    EXPECT_LT(CompareNodeTexts("abc", "ABD"), 0);
    EXPECT_EQ(CompareNodeTexts("abc", "ABC"), 0);
    EXPECT_NE(CompareNodeTexts("я", "Я"), 0);
}

TEST_F(ObjectTreeTest, RebuildPlacesObjectsWithStateImagesAndGroupColours) {
    map.Objects[4].Name = "Старый"; // its waiting time has passed
    // A day is 1.0 and has 1440 minutes, so this is three minutes before the fixture's clock. Fill
    // sets the time of objects 1 to 3 only, so the value survives until its rebuild.
    map.Objects[4].LastTime = now - 3.0 / 1440;
    map.Objects[4].NavValid = 1;
    // An id whose upper 32 bits are all set is passed over by the rebuild, which is why the group
    // has four children and not five.
    map.Objects[0xFFFFFFFF00000007ull].Name = "never a node";
    Fill();
    ASSERT_EQ(Group(0)->childCount(), 4);
    EXPECT_EQ(StateImage(*NodeOf(1)), 2);
    EXPECT_EQ(StateImage(*NodeOf(3)), 6);
    EXPECT_EQ(StateImage(*NodeOf(4)), 4);
    EXPECT_EQ(map.Objects.at(0xFFFFFFFF00000007ull).TreeNode, nullptr);
    EXPECT_EQ(map.Objects[1].LabelColor, 0x00FFFFFFu);
    EXPECT_EQ(map.Objects[1].LabelTextColor, 0u);
    EXPECT_TRUE(map.Objects[1].ShowOnMap);
    // Loading and rebuilding do not count as a change by the user, so nothing asks for a save yet.
    EXPECT_FALSE(objects->GroupsChanged);
}

TEST_F(ObjectTreeTest, StateIconClickShowsTheObjectAndTheRestOfTheRowDoesNothing) {
    Fill();
    QTreeWidgetItem *node = NodeOf(3);
    // Image 5 is the hidden form of 6. The call leaves GroupsChanged unset, so the flag checked
    // further down can only come from a click.
    objects->SetObjectShown(node, 5, false);
    // Sixty pixels right of the row's middle is well past the icon, so this click must change
    // neither the image nor the flag.
    Click(QPoint(tree->visualItemRect(node).center().x() + 60, tree->visualItemRect(node).center().y()));
    EXPECT_EQ(StateImage(*node), 5);
    EXPECT_FALSE(objects->GroupsChanged);
    Click(IconPoint(node));
    EXPECT_EQ(StateImage(*node), 6);
    EXPECT_TRUE(map.Objects[3].ShowOnMap);
    EXPECT_TRUE(objects->GroupsChanged);
    // The count starts at construction, so this one redraw covers Fill, SetObjectShown and both
    // clicks together.
    EXPECT_EQ(Redraws(), 1);
}

TEST_F(ObjectTreeTest, GroupIconClickHidesEveryObjectWithOneRedraw) {
    // Neither a time nor valid navigation is set, and the object still gets image 4, the same as
    // one whose waiting time has passed.
    map.Objects[4].Name = "Старый";
    Fill();
    ASSERT_EQ(StateImage(*NodeOf(4)), 4);
    Click(IconPoint(Group(0)));
    // A hidden image is one less than the shown one: 2 becomes 1, 6 becomes 5 and 4 becomes 3. The
    // kind of state can therefore still be told from the image while the object is hidden.
    EXPECT_EQ(StateImage(*Group(0)), 1);
    EXPECT_EQ(StateImage(*NodeOf(1)), 1);
    EXPECT_EQ(StateImage(*NodeOf(3)), 5);
    EXPECT_EQ(StateImage(*NodeOf(4)), 3);
    EXPECT_FALSE(map.Objects[1].ShowOnMap);
    // Four objects are hidden by one click, yet the map is drawn once for all of them and not once
    // for each.
    EXPECT_EQ(Redraws(), 1);
}

TEST_F(ObjectTreeTest, DragAndDropRules) {
    Fill();
    QTreeWidgetItem *depot = Group(1);
    // The drag-over check gets only the target point; what is dragged is the tree's current item,
    // so each check needs setCurrentItem first.
    auto dragTo = [this](QTreeWidgetItem *target) {
        return objects->ObjectsTreeDragOver(tree->visualItemRect(target).center());
    };
    tree->setCurrentItem(NodeOf(1));
    EXPECT_TRUE(dragTo(depot));
    EXPECT_FALSE(dragTo(NodeOf(2))); // an object onto an object
    tree->setCurrentItem(Group(0));
    EXPECT_FALSE(dragTo(depot)); // a group onto a group

    // The drop moves only what comes from the tree itself.
    tree->setCurrentItem(NodeOf(1));
    // A null source stands for a drag from elsewhere, and the object stays where it was.
    objects->ObjectsTreeDragDrop(tree->visualItemRect(depot).center(), nullptr);
    EXPECT_EQ(depot->childCount(), 0);
    objects->ObjectsTreeDragDrop(tree->visualItemRect(depot).center(), tree);
    ASSERT_EQ(depot->childCount(), 1);
    EXPECT_EQ(NodeId(*depot->child(0)), 1u);
    // The stored value is the group's number 4, not its row 1 in the tree.
    EXPECT_EQ(objects->ObjectGroups.at(1).Group, 4);
    // The new group's colour is 0x000000FF, so the label would differ here if the drop had applied
    // it.
    EXPECT_EQ(map.Objects[1].LabelColor, 0x00FFFFFFu); // until the next rebuild
    EXPECT_TRUE(objects->GroupsChanged);

    // A drop on its own group makes a new node there.
    QTreeWidgetItem *old = depot->child(0);
    tree->setCurrentItem(old);
    // The one child left shows that the old node is gone from the group. The selection and the
    // object's TreeNode must both move to the new node, or they would point at one no longer in
    // the tree.
    objects->ObjectsTreeDragDrop(tree->visualItemRect(depot).center(), tree);
    ASSERT_EQ(depot->childCount(), 1);
    EXPECT_EQ(tree->currentItem(), depot->child(0));
    EXPECT_EQ(map.Objects[1].TreeNode, depot->child(0));
}

TEST_F(ObjectTreeTest, DeletedObjectsAndGroupsComeBackAtTheRebuild) {
    Fill();
    tree->setCurrentItem(NodeOf(2));
    // With the answer "no" the group keeps its three children; the same call after "yes" leaves
    // two.
    messenger.Answer = false;
    objects->ActionDeleteGroupExecute();
    EXPECT_EQ(Group(0)->childCount(), 3);
    messenger.Answer = true;
    objects->ActionDeleteGroupExecute();
    EXPECT_EQ(messenger.Asked.last(), "To remove object 'Объект 2'?");
    EXPECT_EQ(Group(0)->childCount(), 2);
    // Deleting hides the object and takes its node away, but its entry stays in the map, and from
    // there the rebuild brings it back.
    EXPECT_FALSE(map.Objects[2].ShowOnMap);

    tree->setCurrentItem(NodeOf(1));
    // Object 1 goes into the second group so that deleting that group takes an object along with
    // it.
    objects->MoveSelectedToGroup(Group(1));
    tree->setCurrentItem(Group(1));
    objects->ActionDeleteGroupExecute();
    ASSERT_EQ(tree->topLevelItemCount(), 1);

    objects->RebuildObjectTree(folder.filePath("Objects/1.st"), false);
    EXPECT_EQ(Group(0)->childCount(), 3);
    // The group that object 1 was in no longer exists, so the rebuild puts it into group 0, next
    // to object 3 and the returned object 2.
    EXPECT_EQ(objects->ObjectGroups.at(1).Group, 0);
    EXPECT_TRUE(map.Objects[2].ShowOnMap);
}

TEST_F(ObjectTreeTest, SelectionShowsStateDriverAndHoldsOnlyShownObjects) {
    lists.DriverMap[77].Photo = QImage(30, 40, QImage::Format_RGB32);
    map.Objects[1].DriverCode = 77;
    map.Objects[2].DriverCode = 78; // unknown
    Fill();
    hold.setChecked(true);
    // Image 1 marks object 2 as hidden before it is selected, for the check that holding does not
    // move the map to a hidden object.
    objects->SetObjectShown(NodeOf(2), 1, false);
    tree->setCurrentItem(NodeOf(1));
    EXPECT_EQ(objects->SelectedId, 1u);
    EXPECT_EQ(shownStates.back().second, 1u);
    EXPECT_TRUE(drvPanel->isVisible());
    EXPECT_EQ(drvPanel->Tag, 20);
    // The photo is 30 by 40, so the panel comes out 26 wider and 32 taller.
    EXPECT_EQ(drvPanel->size(), QSize(56, 72));
    EXPECT_EQ(map.Objects[1].IdText, "1");
    EXPECT_EQ(mapShows, 1);

    tree->setCurrentItem(NodeOf(2)); // hidden: the map stays
    // Driver 78 has no entry in DriverMap, so the panel opened for driver 77 must close again.
    // Code 0 below has the same result.
    EXPECT_FALSE(drvPanel->isVisible());
    EXPECT_EQ(mapShows, 1);
    map.Objects[3].DriverCode = 0;
    tree->setCurrentItem(NodeOf(3));
    EXPECT_FALSE(drvPanel->isVisible());

    tree->setCurrentItem(Group(1));
    // For a group SelectedId is 0, while SelectedObjectId() returns a value with the upper 32 bits
    // all set, the range of ids that the rebuild gives no node.
    EXPECT_EQ(objects->SelectedId, 0u);
    EXPECT_EQ(objects->SelectedObjectId() >> 32, 0xFFFFFFFFu);
    EXPECT_EQ(groupSummaries, 1);
}

TEST_F(ObjectTreeTest, FirstStartGivesMyCarsAndSavingWritesTheTreeAndEveryState) {
    // A missing file returns false but still leaves a usable tree, with one group named by the
    // second argument.
    EXPECT_FALSE(objects->LoadGroups(GroupsPath(), "Мои машины"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(Group(0)->text(0), "Мои машины");
    // Id 0 is an object like the others: it gets a node and, on saving, a section of its own.
    map.Objects[0].Name = "*Навигатор";
    map.Objects[5].Name = "Пять";
    map.Objects[5].MapSymbol = 99;
    // Fifteen images allow the symbols 0 to 14, so 99 is out of range and is found as 0 once the
    // groups are saved, both in the map and in the file.
    map.VehicklesImage = QList<QImage>(15, QImage(24, 24, QImage::Format_ARGB32));
    objects->RebuildObjectTree(folder.filePath("Objects/1.st"), false);
    EXPECT_EQ(Group(0)->childCount(), 2);
    // Building the first tree writes no file; only SaveGroups below does.
    EXPECT_FALSE(QFile::exists(GroupsPath()));

    ASSERT_TRUE(objects->SaveObjectStates(folder.filePath("Objects/1.st")));
    const TMemIniFile states(folder.filePath("Objects/1.st"));
    EXPECT_EQ(states.ReadSections(), QStringList({"0", "5"}));

    ASSERT_TRUE(objects->SaveGroups(GroupsPath()));
    EXPECT_EQ(map.Objects[5].MapSymbol, 0);
    const TMemIniFile groups(GroupsPath());
    EXPECT_EQ(groups.ReadInteger("5", "Image", -1), 0);
    EXPECT_EQ(groups.ReadString("ObjToGr", "5", ""), "0,1");
    EXPECT_EQ(groups.ReadInteger("Groups", "Мои машины", -1), 0);
}

TEST_F(ObjectTreeTest, ADamagedGroupsFileIsToldAndGivesTheFirstRunTreeWithoutWritingOverIt) {
    // This test does not call Fill, so it has to make the Groups folder itself.
    QDir().mkpath(QFileInfo(GroupsPath()).absolutePath());
    QFile file(GroupsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(512, '\0'));
    file.close();
    // Emptied so that the size of 1 below counts only what this load tells.
    messenger.Shown.clear();
    EXPECT_FALSE(objects->LoadGroups(GroupsPath(), "Мои машины"));
    ASSERT_EQ(messenger.Shown.size(), 1);
    EXPECT_TRUE(messenger.Shown[0].contains(GroupsPath())) << messenger.Shown[0].toStdString();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(Group(0)->text(0), "Мои машины");
    // The replacement tree must not count as changed, and the size checked next shows that the
    // file kept its 512 bytes.
    EXPECT_FALSE(objects->GroupsChanged);
    EXPECT_EQ(QFileInfo(GroupsPath()).size(), 512);
}

} // namespace
