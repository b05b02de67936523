// The geofence visit report's parameter dialog offscreen, its settings file
// read back as text.

#include "workstation/reports/geofencevisits/CPConfigCFG.h"

#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/core/ObjectTreeNodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

using TDialog = TTested<TCPRepParams>;

// Blank lines are dropped, so the comparison covers sections, keys and their order but not the
// spacing.
QStringList Lines(const QString &path) { return QString::fromUtf8(FileText(path)).split(u'\n', Qt::SkipEmptyParts); }

struct CPConfigCFGTest : ::testing::Test, TDialogInputs {
    CPConfigCFGTest() {
        // The form's geofence tree: one node per zone, number order, unmarked.
        for (const auto &[number, zone] : Zones()) {
            // The parent in the constructor makes the tree the owner of the node, so nothing is
            // deleted by hand.
            auto *node = new QTreeWidgetItem(&zoneTree, QStringList(zone.Name));
            ObjectTreeNodes::SetGroupNode(*node, int(number), false);
        }
    }
    // Filled as the report form fills it: the type preset before the file.
    std::unique_ptr<TDialog> Make(const QString &file = "none.rpi", int presetType = 3) {
        auto dialog = std::make_unique<TDialog>(nullptr, [this] { return now; });
        dialog->FillObjectsTree(mainTree, objects, Bus);
        // Both trees are filled before the file is read, as the stored marks can only be set on
        // nodes that exist.
        dialog->FillZonesTree(zoneTree);
        dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 5), QTime(6, 0)));
        dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        dialog->ShiftStarts = starts.data();
        dialog->ShiftEnds = ends.data();
        // The preset is there to be overruled: loading sets the type from the file, or the first
        // type when there is no file.
        dialog->TypeRepCBox->setCurrentIndex(presetType);
        dialog->LoadSettings(folder.filePath(file));
        return dialog;
    }
    // Kept in the fixture so that a test can refill it between two calls of Make, each of which
    // fills its dialog from the current content.
    QTreeWidget zoneTree;
};

TEST_F(CPConfigCFGTest, WithoutAFileTheFirstTypeAndNothingMarked) {
    const auto dialog = Make();
    // Make preset type 3, so 0 can only come from the loading.
    EXPECT_EQ(dialog->TypeRepCBox->currentIndex(), 0) << "whatever type the form set";
    EXPECT_EQ(dialog->TypeRepCBox->count(), 5);
    EXPECT_EQ(dialog->TypeRepCBox->itemText(4), "Посещение зон объектами");
    EXPECT_FALSE(dialog->TypeRepCBox->isEditable());
    EXPECT_TRUE(dialog->ObjectsTree->MarkedIds().empty());
    EXPECT_TRUE(dialog->CheckedZones().empty());
    // One node for each of the zones 2, 5 and 9, named Market, Depot and Port.
    ASSERT_EQ(dialog->ZonesTree->topLevelItemCount(), 3);
    EXPECT_EQ(dialog->ZonesTree->topLevelItem(0)->text(0), "Market");
    EXPECT_EQ(dialog->sPageControl1->tabText(1), "Geofences:");
    EXPECT_EQ(Ok(*dialog), "Choose an object in the list!");
}

TEST_F(CPConfigCFGTest, ThePeriodIsCheckedForItsLengthFirst) {
    // Times count in days, so + 0.5 is noon and + 0.25 is six in the morning. From 1 December 2023
    // to 4 March 2024 there are 31 + 31 + 29 + 3 = 94 days.
    struct Case {
        const char *name;
        TDateTime from, to;
        QString refusal;
    } cases[] = {
        {"end before start", EncodeDate(2024, 3, 5) + 0.5, EncodeDate(2024, 3, 5) + 0.25,
         "Please check the time settings!"},
        {"under a minute", EncodeDate(2024, 3, 5) + 0.5, EncodeDate(2024, 3, 5) + 0.5 + 50 * OneSecond,
         "Please check the time settings!"},
        {"94 days", EncodeDate(2023, 12, 1), EncodeDate(2024, 3, 4), "Sorry, but you asked too much time!"},
        {"a day", EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 6), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = Make();
        // An object is marked so that a missing choice cannot be the reason for a refusal.
        dialog->ObjectsTree->ApplyMarks({2, Bus});
        dialog->SetTimeFrom(c.from);
        dialog->SetTimeTo(c.to);
        const QString message = Ok(*dialog);
        // An accepted period must give no message at all. A refusal is compared by its beginning
        // only, as more text may follow.
        if (c.refusal.isEmpty())
            EXPECT_EQ(message, "");
        else
            EXPECT_TRUE(message.startsWith(c.refusal)) << message.toStdString();
    }
}

TEST_F(CPConfigCFGTest, MarkAllActsOnThePageShown) {
    auto dialog = Make();
    dialog->sPageControl1->setCurrentWidget(dialog->sTabSheet2);
    // The menu is shared by both pages: action 0 marks all and action 1 unmarks all, on whichever
    // page is current.
    dialog->PopupMenu3->actions().at(0)->trigger();
    EXPECT_EQ(dialog->CheckedZones(), (std::vector<quint32>{2, 5, 9}));
    EXPECT_TRUE(dialog->ObjectsTree->MarkedIds().empty());
    dialog->sPageControl1->setCurrentWidget(dialog->sTabSheet1);
    dialog->PopupMenu3->actions().at(0)->trigger();
    // The six ids include the groups, which are marked and listed like the objects.
    EXPECT_EQ(dialog->ObjectsTree->MarkedIds().size(), 6u);
    dialog->sPageControl1->setCurrentWidget(dialog->sTabSheet2);
    dialog->PopupMenu3->actions().at(1)->trigger();
    EXPECT_TRUE(dialog->CheckedZones().empty());
    // Unmarking the geofences must leave the marks of the other page alone.
    EXPECT_EQ(dialog->ObjectsTree->MarkedIds().size(), 6u);
}

TEST_F(CPConfigCFGTest, AGeofenceToggleAloneAndSearchFindsIt) {
    auto dialog = Make();
    QTreeWidgetItem *port = Node(*dialog->ZonesTree, "Port");
    // The node is dereferenced in the next line, so a missing zone has to stop the test.
    ASSERT_TRUE(port);
    dialog->ZonesTree->ToggleMark(*port);
    EXPECT_EQ(dialog->CheckedZones(), (std::vector<quint32>{9}));
    // Part of a name in lower case is enough: "dep" finds "Depot".
    dialog->SearchEdit2->setText("dep");
    dialog->ZonesFindBtnClick();
    EXPECT_EQ(dialog->ZonesTree->currentItem(), Node(*dialog->ZonesTree, "Depot"));
}

TEST_F(CPConfigCFGTest, ADoubleClickIsOkWithItsChecks) {
    auto dialog = Make();
    // With an object marked, only the length of the period can hold the dialog back.
    dialog->ObjectsTree->ApplyMarks({2, Bus});
    dialog->SetTimeFrom(EncodeDate(2023, 8, 1));
    dialog->SetTimeTo(EncodeDate(2024, 2, 17)); // 200 days
    dialog->show();
    // The signal is sent directly, so the test does not depend on where the row is drawn.
    emit dialog->ZonesTree->itemDoubleClicked(Node(*dialog->ZonesTree, "Depot"), 0);
    ASSERT_EQ(dialog->Messages.size(), 1);
    EXPECT_TRUE(dialog->Messages[0].startsWith("Sorry, but you asked too much time!"));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays";

    // The start stays at 1 August, which leaves a period of one day.
    dialog->SetTimeTo(EncodeDate(2023, 8, 2));
    // Without clearing, the refusal from the first attempt would still be in the list and fail the
    // check below.
    dialog->Messages.clear();
    // This time the other tree sends the signal: a double click in either tree acts as OK.
    emit dialog->ObjectsTree->itemDoubleClicked(dialog->ObjectsTree->topLevelItem(0), 0);
    EXPECT_TRUE(dialog->Messages.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(CPConfigCFGTest, TheFileKeepsTheTypeTheObjectsAndTheGeofencesByNumber) {
    const QString path = folder.filePath("visits.rpi");
    auto dialog = Make();
    dialog->UseCach->setChecked(false);
    dialog->TypeRepCBox->setCurrentIndex(4);
    dialog->ObjectsTree->ApplyMarks({2, Bus});
    // Port is marked before Market, yet the file lists 2 before 9, as the zones are written in
    // tree order.
    dialog->ZonesTree->SetMark(*Node(*dialog->ZonesTree, "Port"), TMarkedObjectTree::Marked);
    dialog->ZonesTree->SetMark(*Node(*dialog->ZonesTree, "Market"), TMarkedObjectTree::Marked);
    ASSERT_TRUE(dialog->SaveSettings(path));
    // The period is the whole day of the fixture's clock. The number 2 occurs in two sections with
    // different meanings: a group under [Objects], the Market zone under [Zones]. Depot, number 5,
    // is unmarked and has no line.
    EXPECT_EQ(Lines(path), (QStringList{"[RunStayRep]", "TimeSelect=0", "TimeFrom=06.03.2024",
                                        "TimeTo=06.03.2024 23:59:59", "[Common]", "UseCach=0", "Type=4",
                                        "[Objects]", "2=2", "33=2", "[Zones]", "2=2", "9=2"}));

    // Another zone map: a zone number is its key, whatever the names and order.
    zoneTree.clear();
    // Number 9 now comes first under a new name, 2 is renamed too, 3 was not in the saved file and
    // 5 is gone. Only the numbers can connect the old marks with these nodes.
    for (const auto &[number, name] : {std::pair{9, "Harbour"}, std::pair{3, "New"}, std::pair{2, "Bazaar"}}) {
        auto *node = new QTreeWidgetItem(&zoneTree, QStringList(name));
        ObjectTreeNodes::SetGroupNode(*node, number, false);
    }
    const auto again = Make("visits.rpi", 0);
    EXPECT_FALSE(again->UseCach->isChecked());
    EXPECT_EQ(again->TypeRepCBox->currentIndex(), 4);
    // The marks follow the numbers to Harbour and Bazaar, in the order of the new tree; zone 3
    // stays unmarked.
    EXPECT_EQ(again->CheckedZones(), (std::vector<quint32>{9, 2}));
    EXPECT_EQ(again->ObjectsTree->MarkedIds(), (std::vector<quint64>{2, Bus}));
}

TEST_F(CPConfigCFGTest, DatesBeforeTheEarliestCannotBeChosen) {
    auto dialog = Make();
    // The fraction is a time of day, 0.4 being 09:36. It is dropped, so 1 March itself can still
    // be chosen.
    dialog->SetMinDate(EncodeDate(2024, 3, 1) + 0.4);
    EXPECT_EQ(dialog->DateFrom1->minimumDate(), QDate(2024, 3, 1));
    // A date below the minimum is not refused but moved up to the minimum.
    dialog->DateFrom1->setDate(QDate(2024, 2, 20));
    EXPECT_EQ(dialog->DateFrom1->date(), QDate(2024, 3, 1));
}

} // namespace
