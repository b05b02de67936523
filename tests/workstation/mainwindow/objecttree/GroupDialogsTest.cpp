// The group, object, add-objects and picture list dialogs, driven while
// they run modally, and what their commands put into the tree and the files.

#include "ObjectTreeFixture.h"
#include "workstation/core/Colors.h"
#include "workstation/mainwindow/objecttree/AddObjForm.h"
#include "workstation/mainwindow/objecttree/EdObjForm.h"
#include "workstation/mainwindow/objecttree/GroupCommands.h"
#include "workstation/mainwindow/objecttree/GroupForm.h"
#include "workstation/mainwindow/objecttree/ImgListRForm.h"
#include "workstation/mainwindow/objecttree/SymbolChooser.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Runs `act` on the dialog of the given type once it runs modally.
template <class Dialog>
void WhenShown(std::function<void(Dialog &)> act) {
    // The timer has to be set before the command under test opens its dialog, because exec()
    // blocks the caller. A zero timeout then fires inside the dialog's own event loop. The action
    // is captured by value since this function has returned by that time.
    QTimer::singleShot(0, [act] {
        // The cast gives null both when no modal widget is active and when the active one has
        // another type, so opening the wrong dialog fails here. The assertion leaves only this
        // lambda, not the test.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject(); // a refused input leaves it open: end the test's run
    });
}

class GroupDialogsTest : public ObjectTreeTest {
protected:
    // The item data of the types equals their index, so ObjectType 1 selects "Грузовой" and
    // picking index 2 stores type 2.
    GroupDialogsTest() {
        map.VehicklesImage = VehiclePictures::Standard();
        types.addItem("Легковой", 0);
        types.addItem("Грузовой", 1);
        types.addItem("Автобус", 2);
    }
    QComboBox types;
};

// With Answer false the messenger declines the question that follows the button click. The form
// then closes as rejected, and the command must leave both the two existing groups and the change
// flag alone.
TEST_F(GroupDialogsTest, NoAtTheQuestionCancelsANewGroup) {
    Fill();
    messenger.Answer = false;
    WhenShown<TGroupForm>([](TGroupForm &form) {
        form.NameEdit->setText("Новая");
        form.Button1Click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
    });
    GroupCommands::ActionAddGroupExecute(*objects, &window);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_FALSE(objects->GroupsChanged);
}

// Blanks trim to an empty name. The next three would break the settings file, where "=" ends a
// key, "[" opens a section and ";" starts a comment. The last two differ only in case from names
// already in the tree. Each refusal shows one message and keeps the form open, so the same form
// can go on to accept a valid name.
TEST_F(GroupDialogsTest, NamesAKeyCannotHoldAndOtherCaseDuplicatesAreRefused) {
    Fill();
    WhenShown<TGroupForm>([this](TGroupForm &form) {
        for (const char *name : {"  ", "a=b", "[x", ";x", "мои", "СКЛАД"}) {
            form.NameEdit->setText(QString::fromUtf8(name));
            form.Button1Click();
            EXPECT_TRUE(form.isVisible()) << name;
        }
        EXPECT_EQ(messenger.Shown.size(), 6);
        EXPECT_EQ(messenger.Shown.first(), "The group name is not entered!");
        EXPECT_EQ(messenger.Shown.last(), "The group name is already used!");
        // The surrounding spaces are dropped before the name is stored, as the node text below
        // shows.
        form.NameEdit->setText("  Новая ");
        form.Symbols->ImageTypeComboBox->setCurrentIndex(1);
        form.ColorBox->setCurrentIndex(9); // red
        form.Button1Click();
        EXPECT_FALSE(form.isVisible());
    });
    GroupCommands::ActionAddGroupExecute(*objects, &window);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem *added = tree->currentItem();
    EXPECT_EQ(added->text(0), "Новая");
    // The number 5 is both the node's data and the key in Groups, so the tree and the table must
    // agree on it.
    EXPECT_EQ(NodeData(*added), 5u);
    const TGroupInfo &group = objects->Groups.at(5);
    EXPECT_EQ(group.IconType, 1);
    EXPECT_EQ(group.MapTextTemplate, "%Name%");
    // Colours keep red in the lowest byte: red is 0x000000FF, and the navy of the next test is
    // 0x00800000.
    EXPECT_EQ(group.Color, 0x000000FFu);
    EXPECT_TRUE(objects->GroupsChanged);
}

// Group settings are copied into each member object, so a change has to reach objects 1, 2 and 3
// in the map as well as their sections in the file. The label text colour is not chosen in the
// form but derived from the label colour by ContrastColor.
TEST_F(GroupDialogsTest, EditingAGroupReachesEveryObjectAndWritesTheirPicturesAtOnce) {
    Fill();
    tree->setCurrentItem(Group(0));
    WhenShown<TGroupForm>([](TGroupForm &form) {
        EXPECT_EQ(form.windowTitle(), "Properties of group: 'Мои'");
        form.ColorBox->setCurrentIndex(4); // navy
        form.Symbols->ImageTypeComboBox->setCurrentIndex(1);
        form.Symbols->SelectMapSymbol->setCurrentIndex(5);
        form.MapTextTemplate->setText("%Name% (%RegNum%)");
        form.Button1Click(); // the name stays: no complaint about its use
    });
    GroupCommands::EditGroup(*objects, &window, GroupsPath());
    // Opened only after the command has returned, so the values come from disk and prove that the
    // command itself wrote them, without a separate save.
    const TMemIniFile groups(GroupsPath());
    for (quint64 id : {1, 2, 3}) {
        const TSMovePoint &object = map.Objects.at(id);
        EXPECT_EQ(object.LabelColor, 0x00800000u);
        EXPECT_EQ(object.LabelTextColor, ContrastColor(0x00800000));
        EXPECT_EQ(object.MapSymbol, 5);
        EXPECT_EQ(object.IconType, 1);
        EXPECT_EQ(object.MapTextTemplate, "%Name% (%RegNum%)");
        EXPECT_EQ(groups.ReadInteger(QString::number(id), "Image", -1), 5);
        EXPECT_EQ(groups.ReadInteger(QString::number(id), "IconType", -1), 1);
    }
    // The template "%Name% (%RegNum%)" is expanded again for the object. Its registration number
    // is empty, which leaves the bare brackets.
    EXPECT_EQ(map.Objects.at(1).MapText, "Объект 1 ()");
    EXPECT_EQ(map.VehicklesImage.size(), 16);
    EXPECT_TRUE(objects->GroupsChanged);
}

// A settings file holds one value per line, so line breaks in the description become spaces, in
// the object as well as in the file. The file keeps the template "%Name%!", while the object in
// memory also gets the expanded text "Объект 2!".
TEST_F(GroupDialogsTest, EditingAnObjectWritesItsSectionWithTheDescriptionOnOneLine) {
    Fill();
    map.Objects[2].ObjectType = 1;
    tree->setCurrentItem(NodeOf(2));
    WhenShown<TEdObjForm>([](TEdObjForm &form) {
        EXPECT_EQ(form.TypeBox->currentText(), "Грузовой");
        form.DescrEdit->setPlainText("первая\nвторая\nтретья");
        form.MapTextTemplate->setText("%Name%!");
        form.TypeBox->setCurrentIndex(2);
        form.Button1Click();
    });
    GroupCommands::EditObject(*objects, &window, types, GroupsPath());
    const TSMovePoint &object = map.Objects.at(2);
    EXPECT_EQ(object.Description, "первая вторая третья");
    EXPECT_EQ(object.MapText, "Объект 2!");
    EXPECT_EQ(object.ObjectType, 2);
    const TMemIniFile groups(GroupsPath());
    EXPECT_EQ(groups.ReadString("2", "Desc", ""), "первая вторая третья");
    EXPECT_EQ(groups.ReadString("2", "MapText", ""), "%Name%!");
    EXPECT_EQ(groups.ReadInteger("2", "Type", -1), 2);
}

TEST_F(GroupDialogsTest, AddObjectsOffersOnlyObjectsWithoutAValidGroup) {
    Fill();
    for (auto [id, name] : {std::pair<quint64, const char *>{9, "яблоко"}, {10, "Банан"}, {11, "Абрикос"}}) {
        map.Objects[id].Name = QString::fromUtf8(name);
        map.Objects[id].UpdateMapText();
        // Group 77 is not among the groups, so these objects count as ungrouped although each has
        // an entry in ObjectGroups.
        objects->ObjectGroups[qint64(id)] = {77, true};
    }
    tree->setCurrentItem(Group(1));
    WhenShown<TAddObjForm>([](TAddObjForm &form) {
        QStringList names;
        for (int i = 0; i < form.ListView1->topLevelItemCount(); ++i)
            names << form.ListView1->topLevelItem(i)->text(1);
        // The list is ordered by name, not by id: 11, 10, 9. Checking rows 0 and 2 therefore picks
        // objects 11 and 9 and leaves 10 for the second dialog.
        EXPECT_EQ(names, QStringList({"Абрикос", "Банан", "яблоко"}));
        form.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        form.ListView1->topLevelItem(2)->setCheckState(0, Qt::Checked);
        form.accept();
    });
    GroupCommands::ActionAddObjectExecute(*objects, &window);
    ASSERT_EQ(Group(1)->childCount(), 2);
    EXPECT_EQ(Group(1)->child(0)->text(0), "Абрикос");
    EXPECT_EQ(objects->ObjectGroups.at(9).Group, 4);
    // Joining a group also gives the object the group's label colour.
    EXPECT_EQ(map.Objects[9].LabelColor, 0x000000FFu);
    EXPECT_TRUE(objects->GroupsChanged);

    WhenShown<TAddObjForm>([](TAddObjForm &form) {
        ASSERT_EQ(form.ListView1->topLevelItemCount(), 1);
        EXPECT_EQ(form.ListView1->topLevelItem(0)->text(0), "10");
    });
    GroupCommands::ActionAddObjectExecute(*objects, &window);
}

// Thirteen pictures plus two readable files make 15. The unreadable file lies between them, so it
// must be reported once by name without stopping the files after it, and the last picture added
// becomes the current row.
TEST_F(GroupDialogsTest, PictureEditorAddsFilesResetsAndCancelKeeps) {
    QImage wide(48, 24, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(folder.filePath("wide.png")));
    QImage small(10, 10, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(folder.filePath("small.png")));
    QFile bogus(folder.filePath("bogus.png"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a picture");
    bogus.close();

    TImgListRForm editor(messenger, &window);
    editor.SetPictures(VehiclePictures::Standard().mid(0, 13), 0);
    editor.ChoosePictureFiles = [this] {
        return QStringList{folder.filePath("wide.png"), folder.filePath("bogus.png"), folder.filePath("small.png")};
    };
    editor.ActionAdd();
    ASSERT_EQ(editor.ImageList1.size(), 15);
    EXPECT_EQ(editor.CarImages->count(), 15);
    EXPECT_EQ(editor.CarImages->currentRow(), 14);
    EXPECT_EQ(editor.ImageList1[13].size(), QSize(24, 24));
    EXPECT_EQ(editor.ImageList1[13].pixelColor(12, 12), QColor(Qt::red));
    // Halving 48 by 24 gives 24 by 12, so row 12 lies inside the red band while row 2 falls in the
    // transparent margin above it.
    EXPECT_EQ(editor.ImageList1[13].pixelColor(12, 2).alpha(), 0); // kept its proportions
    ASSERT_EQ(messenger.Shown.size(), 1);
    EXPECT_TRUE(messenger.Shown[0].contains("bogus.png"));
    editor.ActionStandart();
    EXPECT_EQ(editor.ImageList1.size(), 16);
    EXPECT_TRUE(editor.StandardPicturesReset);

    TSymbolChooser chooser(messenger, &window);
    chooser.SetPictures(VehiclePictures::Standard().mid(0, 15), 3);
    // The chooser works on a copy of its pictures: resetting them in the editor and then
    // cancelling leaves 15, and only accepting brings in the 16. The selected symbol 3 must
    // survive the refill of the combo box.
    WhenShown<TImgListRForm>([](TImgListRForm &form) {
        form.ActionStandart();
        form.reject();
    });
    chooser.MapImageClick();
    EXPECT_EQ(chooser.ImageList.size(), 15);
    WhenShown<TImgListRForm>([](TImgListRForm &form) {
        form.ActionStandart();
        form.accept();
    });
    chooser.MapImageClick();
    EXPECT_EQ(chooser.ImageList.size(), 16);
    EXPECT_EQ(chooser.SelectMapSymbol->count(), 16);
    EXPECT_EQ(chooser.SelectMapSymbol->currentIndex(), 3);
}

} // namespace
