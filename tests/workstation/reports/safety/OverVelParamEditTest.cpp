/*
 * Checks the dialog that asks for a speed limit and an optional geofence filter. Make fills the
 * geofence lists and the object tree and then loads a settings file, and the tests change widgets
 * and read the result from the widgets, from GetSelectedZones or from the saved file. The limit
 * lives in two places, the text of VelComboBox and the position of VelUpDown, and much of the
 * testing is about how one follows the other.
 */
#include "workstation/reports/safety/OverVelParamEdit.h"

#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/reports/framework/ZoneFilterBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

using TDialog = TTested<TParamEditForm2>;

struct OverVelParamEditTest : ::testing::Test, TDialogInputs {
    // Filled as the report form fills it.
    std::unique_ptr<TDialog> Make(const QString &file = "none.rpi") {
        // The dialog asks the fixture for the time through this function and keeps pointers to its
        // shift arrays, so it must be destroyed before the fixture.
        auto dialog = std::make_unique<TDialog>(nullptr, [this] { return now; });
        dialog->FillZoneLists(Zones());
        dialog->SetTimeFrom(EncodeDateTime(QDate(2024, 3, 5), QTime(6, 0)));
        dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        dialog->ShiftStarts = starts.data();
        dialog->ShiftEnds = ends.data();
        dialog->FillObjectsTree(mainTree, objects);
        // Comes last, when the lists and the tree that the file's marks refer to are already
        // filled.
        dialog->LoadSettings(folder.filePath(file));
        return dialog;
    }
    static void Arrow(TDialog &dialog, int which) { // 0 left, 1 right
        // The buttons are told apart by their order among the children alone; a button added
        // before them would shift the indexes.
        dialog.VelUpDown->findChildren<QToolButton *>().at(which)->click();
    }
};

TEST_F(OverVelParamEditTest, WithoutAFileTheFilterIsOffAndTheLimit60) {
    const auto dialog = Make();
    EXPECT_EQ(dialog->GroupBox1->title(), "Maximum allowable speed, km/h: ");
    EXPECT_FALSE(dialog->ZoneFilterCheckBox->isChecked());
    EXPECT_FALSE(dialog->ZonesCheckListBox->isEnabled());
    EXPECT_FALSE(dialog->ZonesCheckListBox2->isEnabled());
    // Two names for one widget; the cast brings both pointers to the same type for the comparison.
    EXPECT_EQ(dialog->sGroupBox1, static_cast<QGroupBox *>(dialog->ZoneBox));
    EXPECT_EQ(dialog->VelUpDown->Position(), 60);
    EXPECT_EQ(dialog->VelComboBox->currentText(), "60");
    // Steps of 5 from 10 to 100 make 19 items, and 110 and 120 complete the 21.
    ASSERT_EQ(dialog->VelComboBox->count(), 21);
    EXPECT_EQ(dialog->VelComboBox->itemText(0), "10");
    EXPECT_EQ(dialog->VelComboBox->itemText(18), "100");
    EXPECT_EQ(dialog->VelComboBox->itemText(20), "120");
    const QList<QAction *> menu = dialog->PopupMenu2->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), "Unmark all");
    EXPECT_EQ(menu[1]->text(), "Mark all");
}

// The limit follows a number within 5 ... 300 and keeps its last value for
// anything else; the arrows step it and show it in the box.
TEST_F(OverVelParamEditTest, TheLimitFollowsOnlyNumbersInItsRange) {
    const auto dialog = Make();
    // One dialog goes through all the steps, since a refused text is judged by what came before:
    // 400, 4 and "abc" each leave the 85 of the first step. 300 and 5 show that both ends belong
    // to the range.
    const struct {
        const char *typed;
        int position;
    } steps[] = {{"85", 85}, {"400", 85}, {"4", 85}, {"abc", 85}, {"300", 300}, {"5", 5}, {"120", 120}};
    for (const auto &step : steps) {
        dialog->VelComboBox->setCurrentText(step.typed);
        EXPECT_EQ(dialog->VelUpDown->Position(), step.position) << step.typed;
    }
    // Item 3 is 10 + 3 * 5 = 25, and the right arrow then goes to 26, a value the list does not
    // offer.
    dialog->VelComboBox->setCurrentIndex(3);
    EXPECT_EQ(dialog->VelUpDown->Position(), 25) << "an item picked";
    Arrow(*dialog, 1);
    EXPECT_EQ(dialog->VelComboBox->currentText(), "26");
    EXPECT_EQ(dialog->VelUpDown->Position(), 26);
    dialog->VelComboBox->setCurrentText("5");
    // At 5 the left arrow has nowhere to go, so the position stays.
    Arrow(*dialog, 0);
    EXPECT_EQ(dialog->VelUpDown->Position(), 5) << "the range's end";
}

TEST_F(OverVelParamEditTest, OnlyOutsideGeofencesCheckedPassWithTheirMode) {
    auto dialog = Make();
    dialog->ObjectsTree->ApplyMarks({1, Truck1});
    // click() sends the clicked signal as a user's click does; setChecked() would not.
    dialog->ZoneFilterCheckBox->click();
    dialog->ZonesCheckListBox2->item(0)->setCheckState(Qt::Checked); // Market
    dialog->ZonesCheckListBox2->item(2)->setCheckState(Qt::Checked); // Port
    EXPECT_EQ(Ok(*dialog), "");
    // The checked geofences come in the order of the list, and the unchecked one between them is
    // left out.
    const TZoneFilterList chosen = dialog->GetSelectedZones();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].Zone.Name, "Market");
    EXPECT_EQ(chosen[1].Zone.Name, "Port");
    for (const TZoneFilter &zone : chosen)
        EXPECT_EQ(zone.Mode, TZoneFilter::Outside);
}

TEST_F(OverVelParamEditTest, TheFileHoldsItsKeysInOrderAndReadsBack) {
    const QString path = folder.filePath("r6.rpi");
    auto dialog = Make();
    dialog->UseCach->setChecked(false);
    dialog->VelComboBox->setCurrentText("95");
    dialog->ObjectsTree->ApplyMarks({1, Truck2});
    dialog->ZoneFilterCheckBox->click();
    dialog->ZonesCheckListBox->item(1)->setCheckState(Qt::Checked);  // Depot inside
    dialog->ZonesCheckListBox2->item(2)->setCheckState(Qt::Checked); // Port outside
    ASSERT_TRUE(dialog->SaveSettings(path));
    // The whole file is compared, so an added key or a changed order fails here. Geofences are
    // stored by name, 1 for the inside list and 2 for the outside one, and marked objects by id.
    EXPECT_EQ(QString::fromUtf8(FileText(path)).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"[RunStayRep]", "TimeSelect=0", "TimeFrom=06.03.2024",
                           "TimeTo=06.03.2024 23:59:59", "[Common]", "ZonesFilter=1", "UseCach=0", "MaxVel=95",
                           "[Objects]", "1=2", "22=2", "[Zones]", "Depot=1", "Port=2"}));

    // The 95 and the switched-on filter differ from the 60 and the unchecked box of a dialog
    // without a file, so they can have come from the file alone.
    const auto again = Make("r6.rpi");
    EXPECT_FALSE(again->UseCach->isChecked());
    EXPECT_TRUE(again->ZoneFilterCheckBox->isChecked());
    EXPECT_TRUE(again->ZonesCheckListBox->isEnabled());
    EXPECT_EQ(again->VelUpDown->Position(), 95);
    EXPECT_EQ(again->VelComboBox->currentText(), "95");
    EXPECT_EQ(again->ZonesCheckListBox->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(again->ZonesCheckListBox2->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(again->ObjectsTree->MarkedIds(), (std::vector<quint64>{1, Truck2}));
}

} // namespace
