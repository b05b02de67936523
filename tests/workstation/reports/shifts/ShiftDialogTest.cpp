// The shift report's dialog offscreen, and its settings file read back as text.

#include "platform/inifile/IniFile.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/shifts/SmensRepParamEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace TripsFixture;
using ReportSettingsFile::TGroupKeys;
using ReportSettingsFile::TMarkedNode;

namespace {

// Ok(dialog) is compared with this text when the choice is refused, and with an empty string when
// it is accepted.
const QString ChooseObject = QStringLiteral("Choose an object in the list!");

struct ShiftDialogTest : ::testing::Test, TDialogInputs {
    ShiftDialogTest() {
        dialog.FillObjectsTree(mainTree, objects);
        // No test here writes this file, so the dialog starts from its defaults.
        dialog.LoadSettings(folder.filePath("none.rpi"));
    }
    // The helper has to be called by its qualified name, because this member hides the function of
    // the same name.
    QTreeWidgetItem *Node(const QString &text) const { return TripsFixture::Node(*dialog.ObjectsTree, text); }
    int Mark(const QString &text) const { return TMarkedObjectTree::Mark(*Node(text)); }
    void ClickMark(const QString &text) {
        QTreeWidgetItem *node = Node(text);
        // The click goes to a position in the viewport, so the node is scrolled into view first;
        // otherwise the centre of its mark could lie outside.
        dialog.ObjectsTree->scrollToItem(node);
        QTest::mouseClick(dialog.ObjectsTree->viewport(), Qt::LeftButton, {},
                          dialog.ObjectsTree->MarkRect(*node).center());
    }

    TTested<TSmenRepPForm> dialog{nullptr, [this] { return now; }};
};

TEST_F(ShiftDialogTest, FirstUseHasNothingMarkedAndTheCacheOn) {
    for (const char *text : {"Buses", "Bus 3", "Bus 4", "Trucks", "Truck 1", "Truck 2"})
        EXPECT_EQ(Mark(text), TMarkedObjectTree::Unmarked) << text;
    EXPECT_TRUE(dialog.UseCach->isChecked());
    EXPECT_EQ(Ok(dialog), ChooseObject);
    // The picture is taken only when the variable is set, and after the checks, since the click
    // changes the marks they rely on.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty()) {
        ClickMark("Truck 2");
        dialog.show();
        dialog.grab().save(QString::fromLocal8Bit(shot));
    }
}

TEST_F(ShiftDialogTest, MarkingAnObjectMarksItsGroupAndOnlyBothCount) {
    ClickMark("Truck 2");
    EXPECT_EQ(Mark("Trucks"), TMarkedObjectTree::Marked);
    ClickMark("Truck 2");
    EXPECT_EQ(Mark("Truck 2"), TMarkedObjectTree::Unmarked);
    EXPECT_EQ(Mark("Trucks"), TMarkedObjectTree::Marked) << "the group keeps its mark";
    EXPECT_EQ(Ok(dialog), ChooseObject);
    // The group is still marked from the first click, so this click changes only the object. The
    // next one takes the group's mark away, and the object beneath keeps its own.
    ClickMark("Truck 2");
    ClickMark("Trucks");
    EXPECT_EQ(Mark("Truck 2"), TMarkedObjectTree::Marked);
    EXPECT_EQ(Ok(dialog), ChooseObject) << "an object under an unmarked group";
    ClickMark("Trucks");
    EXPECT_EQ(Ok(dialog), QString());
}

TEST_F(ShiftDialogTest, TheSettingsKeyGroupsBelowZeroAndAreWrittenAfresh) {
    const QString file = folder.filePath("r11.rpi");
    ClickMark("Truck 1");
    ClickMark("Bus 4");
    dialog.UseCach->setChecked(false);
    ASSERT_TRUE(dialog.SaveSettings(file));
    // A group's key is its number minus 4294967296, so -4294967294 is group 2 and -4294967295 is
    // group 1; objects are keyed by their plain identifier. The lines follow the tree and not the
    // clicks: Bus 4 comes first although Truck 1 was clicked first. 9007199254740993 is 2^53 + 1,
    // which a double could not hold exactly.
    EXPECT_EQ(FileText(file), QByteArray("[Common]\nUseCach=0\n\n[Objects]\n-4294967294=2\n9007199254740993=2\n"
                                         "-4294967295=2\n4294967297=2\n"));

    TTested<TSmenRepPForm> again{nullptr, [this] { return now; }};
    again.FillObjectsTree(mainTree, objects);
    again.LoadSettings(file);
    EXPECT_FALSE(again.UseCach->isChecked());
    EXPECT_EQ(again.ObjectsTree->MarkedNodes(), dialog.ObjectsTree->MarkedNodes());

    ClickMark("Truck 1");
    dialog.UseCach->setChecked(true);
    ASSERT_TRUE(dialog.SaveSettings(file));
    // The line of Truck 1 is gone although the file had it before, so old keys are not merged into
    // the new list. The group's line stays, because unmarking an object leaves its group marked.
    EXPECT_EQ(FileText(file), QByteArray("[Common]\nUseCach=1\n\n[Objects]\n-4294967294=2\n9007199254740993=2\n"
                                         "-4294967295=2\n"));
}

TEST(MarkedNodeKeys, GroupsAreKeyedByNumberOrBelowZero) {
    struct Case {
        TMarkedNode node;
        TGroupKeys keys;
        const char *key;
    };
    for (const Case &c : {Case{{0, true}, TGroupKeys::Offset, "-4294967296"}, Case{{7, true}, TGroupKeys::Offset, "-4294967289"},
                          Case{{0, true}, TGroupKeys::Number, "0"}, Case{{7, true}, TGroupKeys::Number, "7"},
                          Case{{0x100000001, false}, TGroupKeys::Offset, "4294967297"},
                          Case{{(quint64(1) << 53) + 1, false}, TGroupKeys::Offset, "9007199254740993"}}) {
        QTemporaryDir folder;
        const QString path = folder.filePath("keys.rpi");
        {
            // The inner block ends the writer's life before the file is read back, so the checks
            // below see what reached the disk.
            TMemIniFile file(path);
            ReportSettingsFile::WriteMarkedNodes(file, {c.node}, c.keys);
            ASSERT_TRUE(ReportSettingsFile::ReplaceFile(file));
        }
        EXPECT_EQ(FileText(path), QByteArray("[Objects]\n") + c.key + "=2\n");
        const TMemIniFile file(path);
        const std::vector<TMarkedNode> read = ReportSettingsFile::ReadMarkedNodes(file, c.keys);
        ASSERT_EQ(read.size(), 1u) << c.key;
        EXPECT_EQ(read[0].Id, c.node.Id) << c.key;
        // Under TGroupKeys::Number a group is written as a bare number, and nothing in the key
        // tells it from an object, so it reads back with Group false.
        EXPECT_EQ(read[0].Group, c.node.Group && c.keys == TGroupKeys::Offset) << c.key;
        // The other dialogs read every key as an identifier, as before.
        EXPECT_EQ(ReportSettingsFile::ReadMarkedNodes(file),
                  std::vector<quint64>{c.keys == TGroupKeys::Offset && c.node.Group
                                           ? quint64(qint64(c.node.Id) - ReportSettingsFile::GroupKeyOffset)
                                           : c.node.Id});
    }
}

TEST_F(ShiftDialogTest, TheDayIsWholeAndNeverBeforeTheEarliest) {
    dialog.SetDate(EncodeDateTime(QDate(2024, 3, 1), QTime(15, 30)));
    EXPECT_EQ(dialog.GetTimeFrom(), EncodeDate(2024, 3, 1));
    EXPECT_EQ(dialog.GetTimeTo(), EncodeDate(2024, 3, 2));
    // The picker stands on 1 March when the limit arrives, so setting the limit must move the date
    // as well as bound later changes. The time of 15:30 is dropped, and 4 March itself stays
    // allowed.
    dialog.SetEarliestDate(EncodeDateTime(QDate(2024, 3, 4), QTime(15, 30)));
    EXPECT_EQ(dialog.FromDatePicker->date(), QDate(2024, 3, 4)) << "moved onto the earliest day";
    dialog.SetDate(EncodeDate(2024, 3, 2));
    EXPECT_EQ(dialog.FromDatePicker->date(), QDate(2024, 3, 4));
    dialog.FromDatePicker->setFocus();
    QTest::keyClick(dialog.FromDatePicker, Qt::Key_Down);
    EXPECT_EQ(dialog.FromDatePicker->date(), QDate(2024, 3, 4));

    struct Case {
        QAction *item;
        QDate date;
    };
    // The earliest day of 4 March is still in force while the menu items run, so the last case
    // lands exactly on the limit.
    for (const Case &c : {Case{dialog.N1, QDate(2024, 3, 6)}, Case{dialog.N7, QDate(2024, 3, 5)},
                          Case{dialog.N2, QDate(2024, 3, 4)}}) {
        c.item->trigger();
        EXPECT_EQ(dialog.FromDatePicker->date(), c.date) << c.item->text().toStdString();
    }
    EXPECT_EQ(dialog.PopupMenu1->actions(), (QList<QAction *>{dialog.N1, dialog.N7, dialog.N2}));
}

} // namespace
