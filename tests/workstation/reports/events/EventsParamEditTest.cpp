/*
 * Checks how the events dialog's source list follows the object selected in the tree, when checks
 * reach the object records, and what a settings file brings back. Most tests start from Make,
 * which fills the dialog and then loads its settings, and go on to work the real widgets. The
 * dialog shares the fixture's objects map, so results are read there: flag bits for the fixed
 * entries and EventSelected for the sensors. Loading changes the list alone, while a click or OK
 * writes to the records.
 */
#include "workstation/reports/events/EventsParamEdit.h"

#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

using TDialog = TTested<TEventsParamEditForm>;

// Empty parts are skipped, so blank lines and the final line break need no place in the expected
// lists.
QStringList Lines(const QString &path) {
    return QString::fromUtf8(FileText(path)).split(u'\n', Qt::SkipEmptyParts);
}

TSensorInfo Sensor(const QString &name, bool selected = false) {
    TSensorInfo sensor;
    sensor.Name = name;
    sensor.EventSelected = selected;
    return sensor;
}

struct EventsParamEditTest : ::testing::Test, TDialogInputs {
    EventsParamEditTest() {
        // The identifiers are given out of order, and one lies above 1000, so that the list has to
        // sort the first two and leave out the third.
        objects[Truck2].Sensors = {{17, Sensor("Door", true)}, {5, Sensor("Pump")}, {1003, Sensor("Level")}};
        objects[Bus].Sensors = {{3, Sensor("Ramp", true)}};
    }
    // Filled as the report form fills it; `objectId` preselected.
    std::unique_ptr<TDialog> Make(quint64 objectId, const QString &file = "none.rpi") {
        // The clock is passed in as a function returning the fixture's time, which keeps dates in
        // the results the same on each run.
        auto dialog = std::make_unique<TDialog>(nullptr, [this] { return now; });
        dialog->FillZoneLists(Zones());
        dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 5), QTime(6, 0)));
        dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        dialog->ShiftStarts = starts.data();
        dialog->ShiftEnds = ends.data();
        dialog->FillObjectsTree(mainTree, &objects, objectId);
        // Settings come last, because their checks apply to the list that filling the tree with
        // its selected object has just built. The default file name stands for a file that does
        // not exist.
        dialog->LoadSettings(folder.filePath(file));
        return dialog;
    }
    static QStringList Entries(const TDialog &dialog) {
        QStringList entries;
        // An entry reads as name, source/element and state, for example "Door 4/17 on", so one
        // comparison covers order, identity and check.
        for (const TEventSource &s : dialog.Sources())
            entries << QStringLiteral("%1 %2/%3 %4")
                           .arg(s.Name)
                           .arg(s.Item.SourceId)
                           .arg(s.Item.ElemId)
                           .arg(s.Checked ? "on" : "off");
        return entries;
    }
    static void Check(TDialog &dialog, int row, bool on) {
        // Setting the state from code sends the same change signal as a user's click, so the
        // dialog's handler runs as well.
        dialog.SourcesList->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

// The five entries an object's list begins with. They differ from the list without an object,
// where a single "Engine 4/1000" stands in place of the two engine entries.
const QStringList FixedChecked{"Navigator 1/100 on", "Output 3/300 on", "Двигатель основной ТС 4/1000 on",
                               "Двигатель дополнительной ТС 4/2000 on", "Time loss 9/550 on"};

TEST_F(EventsParamEditTest, TheListFollowsTheSelectedNode) {
    TDialog fresh(nullptr, [this] { return now; });
    EXPECT_EQ(Entries(fresh),
              (QStringList{"Navigator 1/100 on", "Output 3/300 on", "Engine 4/1000 on", "Time loss 9/550 on"}));
    EXPECT_EQ(fresh.SelectedObjectId(), 0u);

    // The first node with data is a group: the defaults stay.
    auto dialog = Make(0);
    EXPECT_EQ(dialog->ObjectsTree->currentItem()->text(0), "Buses");
    EXPECT_EQ(dialog->SelectedObjectId(), 0u);
    EXPECT_EQ(dialog->SourcesList->count(), 4);

    // An object: the five fixed entries, then its sensors below 1000 by identifier.
    dialog->ObjectsTree->setCurrentItem(Node(*dialog->ObjectsTree, "Truck 2"));
    EXPECT_EQ(dialog->SelectedObjectId(), Truck2);
    // Pump with 5 comes before Door with 17, Level with 1003 is absent, and Door is on because its
    // record says so.
    EXPECT_EQ(Entries(*dialog), (FixedChecked + QStringList{"Pump 4/5 off", "Door 4/17 on"}));

    // The given object preselected: its list, before the file's checks.
    auto preselected = Make(Bus);
    EXPECT_EQ(preselected->SelectedObjectId(), Bus);
    // Five fixed entries and one sensor; the count is fatal because the next line uses the sixth
    // item.
    ASSERT_EQ(preselected->SourcesList->count(), 6);
    EXPECT_EQ(preselected->SourcesList->item(5)->text(), "Ramp");
}

TEST_F(EventsParamEditTest, WithoutAFileNothingIsCheckedAndAnotherObjectChecksTheFixedEntriesAgain) {
    auto dialog = Make(Truck2);
    for (const TEventSource &s : dialog->Sources())
        EXPECT_FALSE(s.Checked) << s.Name.toStdString() << ": no file, no checks";
    EXPECT_EQ(objects[Truck2].EventSourceFlags, 0) << "loading leaves the records alone";
    EXPECT_TRUE(objects[Truck2].Sensors[17].EventSelected);

    // Going to another object and back builds the list again from the record. Its flags are still
    // 0, which checks the five fixed entries, and the sensors follow EventSelected.
    dialog->ObjectsTree->setCurrentItem(Node(*dialog->ObjectsTree, "Bus 3"));
    dialog->ObjectsTree->setCurrentItem(Node(*dialog->ObjectsTree, "Truck 2"));
    EXPECT_EQ(Entries(*dialog), (FixedChecked + QStringList{"Pump 4/5 off", "Door 4/17 on"}));
}

// The dispatcher's checks in the current object's list stay while the
// tree's menu is opened over another node and "Mark all" is chosen.
TEST_F(EventsParamEditTest, MarkAllOverAnotherNodeKeepsTheCurrentObjectAndItsChecks) {
    auto dialog = Make(Truck2);
    dialog->show();
    // The tree has to be on screen before an item's rectangle can be used to aim the mouse.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    Check(*dialog, 0, true);
    Check(*dialog, 4, true);
    Check(*dialog, 6, true);
    const QStringList chosen = Entries(*dialog);

    TMarkedObjectTree &tree = *dialog->ObjectsTree;
    QTreeWidgetItem *bus = Node(tree, "Bus 3");
    const QPoint onBus = tree.visualItemRect(bus).center();
    // Mouse events go to the viewport, since that is the widget of an item view that receives
    // them. Press and release are both sent because either could change the current item.
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, onBus);
    QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, onBus);
    // The action is triggered directly, so the test does not have to steer an open menu. The mark
    // on the bus further down proves that it ran.
    tree.N8->trigger();
    EXPECT_EQ(dialog->SelectedObjectId(), Truck2);
    EXPECT_EQ(Entries(*dialog), chosen);
    EXPECT_EQ(TMarkedObjectTree::Mark(*bus), TMarkedObjectTree::Marked);

    // A left click still chooses the object whose sources are listed.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, onBus);
    EXPECT_EQ(dialog->SelectedObjectId(), Bus);
}

TEST_F(EventsParamEditTest, ACheckClickWritesTheFlagsAndTheSensorsChoice) {
    auto dialog = Make(Truck2);
    objects[Truck2].EventSourceFlags = 0x10; // bits beyond the three are left alone
    Check(*dialog, 0, true);
    Check(*dialog, 2, true);
    // Row 0 stands for bit 0x1 and row 2 for 0x4, so 0x10 becomes 0x10 + 0x1 + 0x4 = 0x15.
    // Clearing row 0 leaves 0x14.
    EXPECT_EQ(objects[Truck2].EventSourceFlags, 0x15);
    Check(*dialog, 0, false);
    EXPECT_EQ(objects[Truck2].EventSourceFlags, 0x14);
    // Sensors follow the five fixed entries, so rows 5 and 6 are Pump and Door, and their checks
    // go to the sensor records and not into the flags.
    Check(*dialog, 5, true);  // Pump
    Check(*dialog, 6, false); // Door
    EXPECT_TRUE(objects[Truck2].Sensors[5].EventSelected);
    EXPECT_FALSE(objects[Truck2].Sensors[17].EventSelected);
    EXPECT_FALSE(objects[Truck2].Sensors[1003].EventSelected);
    // Looking up a missing key with [] would add a record, so the size shows that the dialog did
    // not do so.
    EXPECT_EQ(objects.size(), 4u) << "no record added";

    // A group selected: the list stays, and clicks store nothing.
    dialog->ObjectsTree->setCurrentItem(Node(*dialog->ObjectsTree, "Trucks"));
    EXPECT_EQ(dialog->SourcesList->count(), 7);
    // Row 1 would add 0x2 if it were stored. The flags stay at 0x14 because a group has no record
    // to write to.
    Check(*dialog, 1, true);
    EXPECT_EQ(objects[Truck2].EventSourceFlags, 0x14);
}

TEST_F(EventsParamEditTest, OkStoresTheChecksBeforeItsOtherSteps) {
    auto dialog = Make(Truck2);
    dialog->ObjectsTree->ApplyMarks({1, Truck2});
    {
        // With the list's signals blocked the click handler does not run, so the records can get
        // these checks only through OK.
        const QSignalBlocker quiet(dialog->SourcesList); // as a file's checks, never clicked
        Check(*dialog, 1, true);
        Check(*dialog, 5, true);
    }
    dialog->ZoneFilterCheckBox->setChecked(true); // nothing chosen: refused after the checks are stored
    EXPECT_FALSE(Ok(*dialog).isEmpty());
    // Row 1 alone gives 0x2, and it is stored although OK was refused. A refusal therefore does
    // not undo the checks.
    EXPECT_EQ(objects[Truck2].EventSourceFlags, 0x2);
    EXPECT_TRUE(objects[Truck2].Sensors[5].EventSelected);
    dialog->ZoneFilterCheckBox->setChecked(false);
    EXPECT_EQ(Ok(*dialog), "");
    EXPECT_EQ(dialog->CheckedSources().size(), 2u);
}

TEST_F(EventsParamEditTest, TheFileKeepsPeriodFilterZonesSourcesAndMarksInOrder) {
    objects[Truck2].Sensors[5].Name = "Output"; // named like a fixed entry: one key for both
    objects[Truck2].Sensors[17].Name = "[Door]"; // cannot be a key
    const QString path = folder.filePath("events.rpi");
    auto dialog = Make(Truck2);
    // Output, Time loss and the sensor named "[Door]". Pump, now also named "Output", stays
    // unchecked.
    for (int row : {1, 4, 6})
        Check(*dialog, row, true);
    dialog->ZoneFilterCheckBox->setChecked(true);
    dialog->ZonesCheckListBox->item(1)->setCheckState(Qt::Checked); // Depot inside
    dialog->ObjectsTree->ApplyMarks({1, Truck2});
    ASSERT_TRUE(dialog->SaveSettings(path));
    // Only checked sources are written, each by its name. "[Door]" is checked but missing from the
    // lines, and the single "Output" key comes from the fixed entry.
    EXPECT_EQ(Lines(path), (QStringList{"[RunStayRep]", "TimeSelect=0", "TimeFrom=06.03.2024",
                                        "TimeTo=06.03.2024 23:59:59", "[Common]", "ZonesFilter=1", "[Zones]",
                                        "Depot=1", "[Sources]", "Output=1", "Time loss=1", "[Objects]", "1=2",
                                        "22=2"}));

    auto again = Make(Truck2, "events.rpi");
    // Checks are found again by name, so the one "Output" key also turns on the sensor 4/5 that
    // was off when saving. "[Door]" had no key and comes back off.
    EXPECT_EQ(Entries(*again),
              (QStringList{"Navigator 1/100 off", "Output 3/300 on", "Двигатель основной ТС 4/1000 off",
                           "Двигатель дополнительной ТС 4/2000 off", "Time loss 9/550 on", "Output 4/5 on",
                           "[Door] 4/17 off"}));
    EXPECT_TRUE(again->ZoneFilterCheckBox->isChecked());
    EXPECT_EQ(again->GetSelectedZones().size(), 1u);
}

} // namespace
