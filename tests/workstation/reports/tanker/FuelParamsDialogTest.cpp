/*
 * Exercises a report's parameters dialog on its own, without a report window: the period it works
 * out from shifts, the one object it lets the user choose, the controls that enable each other,
 * and the settings it saves and reads back. Each test starts from a dialog filled by Fill out of
 * shared inputs such as the shift arrays, the geofences and the object tree. Tests change those
 * inputs and then call FormShow or Fill again to make the dialog take them up. The settings file
 * in the test's folder carries state from a save to the next load.
 */
#include "platform/inifile/IniFile.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/reports/framework/ZoneFilterBox.h"
#include "workstation/reports/tanker/FuelRep2Params.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

// The two refusals the tests expect from Ok, compared as whole texts.
const QString TooShort = QStringLiteral("Please check the time settings!");
const QString ChooseObject = QStringLiteral("Choose an object in the list!");

// The tanker dialog filled as its report form fills it.
struct FuelParamsDialogTest : ::testing::Test, TDialogInputs {
    FuelParamsDialogTest() { Fill(); }

    // Follows the order the dialog needs: the geofence lists come before the settings, because the
    // saved checks are matched by name against the geofences already listed. It can be called
    // again on the same dialog to replace the lists and reread the file.
    void Fill(const TZonesList &zones = Zones()) {
        // The dialog receives pointers into the arrays, so a test can assign new shifts to them
        // without calling Fill again.
        dialog.ShiftStarts = starts.data();
        dialog.ShiftEnds = ends.data();
        dialog.UserFolder = folder.path();
        dialog.FillZonesLists(zones);
        dialog.LoadSettings(Path());
        dialog.FillObjectsTree(mainTree, objects, 0);
    }
    QString Path() const { return folder.filePath("r14.rpi"); }
    // The file's lines, one per line of the text.
    std::string Lines() const {
        // Accepts both kinds of line ending and drops blank lines, so the comparison covers keys
        // and their order but not the spacing between sections.
        return QString::fromUtf8(FileText(Path()))
            .split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts)
            .join('\n')
            .toStdString();
    }
    QStringList Checked() const {
        QStringList names;
        for (int row = 0; row < dialog.ZonesCheckListBox->count(); ++row)
            if (dialog.ZonesCheckListBox->item(row)->checkState() == Qt::Checked)
                names << dialog.ZonesCheckListBox->item(row)->text();
        return names;
    }

    // The clock is handed in as a function, so the default period does not depend on the day the
    // tests run.
    TTested<TFuel2RepPForm> dialog{nullptr, [this] { return now; }};
};

TDateTime At(int day, int hour) { return EncodeDateTime(QDate(2024, 3, day), QTime(hour, 0)); }

} // namespace

TEST_F(FuelParamsDialogTest, ShiftsFollowTheDayOffsetsWorkedOutOnShow) {
    // The entered date is 5 March in every case. Shift 1 from 20:00 to 08:00 crosses midnight and
    // starts the evening before, on the 4th; as shift 2 the same hours start on the 5th and end on
    // the 6th. In the last case shift 2 gets the 5th for both ends, so its end comes before its
    // start and Ok refuses it.
    const struct {
        // Minutes since midnight: 480 is 08:00 and 1200 is 20:00.
        std::array<int, 3> starts, ends;
        int shift;
        TDateTime from, to;
        QString ok;
    } cases[] = {
        {{1200, 480, 0}, {480, 1200, 0}, 1, At(4, 20), At(5, 8), ""},
        {{480, 1200, 0}, {1200, 480, 0}, 2, At(5, 20), At(6, 8), ""},
        {{480, 1200, 600}, {1200, 480, 900}, 2, At(5, 20), At(5, 8), TooShort},
    };
    for (const auto &c : cases) {
        starts = c.starts;
        ends = c.ends;
        // The day offsets are worked out here from the arrays, so it has to follow each change to
        // them and come before a shift is chosen.
        dialog.FormShow();
        dialog.DateFrom1d->setDate(QDate(2024, 3, 5));
        (c.shift == 1 ? dialog.TimePageControl->FirstSmen : dialog.TimePageControl->SecondSmen)->trigger();
        EXPECT_EQ(dialog.GetTimeFrom(), c.from) << c.shift;
        EXPECT_EQ(dialog.GetTimeTo(), c.to) << c.shift;
        EXPECT_EQ(dialog.ChosenShift(), c.shift);
        // With an object chosen, a refusal by Ok can come only from the period.
        dialog.ObjectsTree->setCurrentItem(Node(*dialog.ObjectsTree, "Truck 1"));
        EXPECT_EQ(Ok(dialog), c.ok);
    }
    // A shift starting where it ends is none.
    starts = {480, 1200, 600};
    ends = {1200, 480, 600};
    dialog.FormShow();
    // Shift 2 ends at a smaller minute than it starts, 480 against 1200, and still counts, as it
    // crosses midnight. Only equal times, 600 and 600, switch a shift off, and its button goes
    // with it.
    EXPECT_TRUE(dialog.TimePageControl->SecondSmen->isEnabled());
    EXPECT_FALSE(dialog.TimePageControl->ThirdSmen->isEnabled());
    EXPECT_FALSE(dialog.TimePageControl->sButton7->isEnabled());
    EXPECT_TRUE(dialog.TimePageControl->sButton6->isEnabled());
}

TEST_F(FuelParamsDialogTest, OneObjectNodeIsChosen) {
    const QString bus4 = "Bus 4";
    // Two nodes of one object: the last is selected.
    auto *spare = new QTreeWidgetItem(mainTree.topLevelItem(0), QStringList("t1 again"));
    // The text "t1 again" does not reach the dialog: nodes there are named after the object, so
    // both read "Truck 1".
    ObjectTreeNodes::SetObjectNode(*spare, Truck1, 2);
    const struct {
        quint64 id;
        QString selected;
        quint64 chosen;
    } cases[] = {
        {0, "Bus 3", Bus},        // the first object node, not the group above it
        {Huge, bus4, Huge},       // beyond a double's precision
        {Truck1, "Truck 1", Truck1},
        {777, "", 0},             // unknown: nothing selected
    };
    for (const auto &c : cases) {
        dialog.FillObjectsTree(mainTree, objects, c.id);
        // There is no current node for an unknown identifier, hence the null check; the chosen
        // identifier is then 0 and Ok asks for an object.
        const QTreeWidgetItem *node = dialog.ObjectsTree->currentItem();
        EXPECT_EQ(node ? node->text(0) : QString(), c.selected) << c.id;
        EXPECT_EQ(dialog.GetSelectedObjectId(), c.chosen) << c.id;
        EXPECT_EQ(Ok(dialog), c.chosen ? "" : ChooseObject) << c.id;
    }
    // Of the two "Truck 1" nodes (sorted before "Truck 2") the second.
    dialog.FillObjectsTree(mainTree, objects, Truck1);
    EXPECT_EQ(dialog.ObjectsTree->currentItem()->parent()->indexOfChild(dialog.ObjectsTree->currentItem()), 1);
    // Every node stays in state 2, and none shows a mark.
    for (QTreeWidgetItem *node : {Node(*dialog.ObjectsTree, "Buses"), Node(*dialog.ObjectsTree, "Truck 2")})
        EXPECT_EQ(TMarkedObjectTree::Mark(*node), TMarkedObjectTree::Marked);
    EXPECT_FALSE(dialog.ObjectsTree->MarksShown());
    // A group is no object.
    dialog.ObjectsTree->setCurrentItem(Node(*dialog.ObjectsTree, "Trucks"));
    EXPECT_EQ(dialog.GetSelectedObjectId(), 0u);
    EXPECT_EQ(Ok(dialog), ChooseObject);
    EXPECT_EQ(dialog.Icons.value(0), QMessageBox::Critical);
}

TEST_F(FuelParamsDialogTest, NoFileGivesTheDefaults) {
    EXPECT_TRUE(dialog.UseCach->isChecked());
    for (QCheckBox *box : {dialog.ShowFuelChart, dialog.CalcFuelCheckBox, dialog.ShowPlus, dialog.ShowMinus,
                           dialog.ShowGiv, dialog.ShowColor, dialog.UseVelFilter, dialog.ZoneFilterCheckBox})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(dialog.LimVelEditUD->value(), 20);
    EXPECT_EQ(dialog.MinVolEditUD->value(), 16);
    EXPECT_EQ(dialog.Sensitivity->value(), 10);
    EXPECT_EQ(dialog.TimePageControl->currentIndex(), TReportPeriodPages::PagePeriod);
    // The whole current day, up to its last millisecond.
    EXPECT_EQ(Period(dialog), "06.03.2024 00:00:00.000 - 06.03.2024 23:59:59.999");
    // The filter's edits follow their boxes.
    EXPECT_FALSE(dialog.LimVelEditUD->isEnabled());
    // With its filter off the speed limit reads as 0, although the edit still holds 20. The
    // minimum volume has no such switch and is returned as it stands.
    EXPECT_EQ(dialog.GetMaxVel(), 0);
    EXPECT_EQ(dialog.GetMinVol(), 16);
    EXPECT_FALSE(dialog.ZoneBox->ZonesPageControl->isEnabled());
    // This box depends on ShowFuelChart, which is off by default; the round trip below loads it
    // switched on and finds this one enabled.
    EXPECT_FALSE(dialog.CalcFuelCheckBox->isEnabled());
    dialog.UseVelFilter->setChecked(true);
    EXPECT_TRUE(dialog.LimVelEditUD->isEnabled());
    EXPECT_EQ(dialog.GetMaxVel(), 20);
}

TEST_F(FuelParamsDialogTest, SettingsRoundTripInTheirOrder) {
    dialog.TimePageControl->setCurrentIndex(TReportPeriodPages::PageDays);
    dialog.SetTimeFrom(At(4, 22));
    dialog.SetTimeTo(At(5, 6));
    dialog.ZoneFilterCheckBox->setChecked(true);
    dialog.UseCach->setChecked(false);
    dialog.ShowFuelChart->setChecked(true);
    dialog.ShowPlus->setChecked(true);
    dialog.ShowGiv->setChecked(true);
    dialog.UseVelFilter->setChecked(true);
    dialog.LimVelEditUD->setValue(35);
    dialog.MinVolEditUD->setValue(5);
    dialog.Sensitivity->setValue(50);
    // The geofence between these two stays unchecked, and the file expected below has no key for
    // it: unchecked geofences are not written.
    dialog.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked); // Market
    dialog.ZonesCheckListBox->item(2)->setCheckState(Qt::Checked); // Port
    ASSERT_TRUE(dialog.SaveSettings(Path()));
    // Compares the whole file, so a renamed key or a changed order fails too. The ShowGiv box is
    // stored under the key ShowGif, and files already saved are readable only while that spelling
    // stays.
    EXPECT_EQ(Lines(), QStringList({"[RunStayRep]", "TimeSelect=1", "TimeFrom=04.03.2024 22:00:00",
                                    "TimeTo=05.03.2024 06:00:00", "ZonesFilter=1", "[Common]", "UseCach=0",
                                    "ShowFuelChart=1", "ShowCalcFuelChart=0", "ShowPlus=1", "ShowMinus=0",
                                    "ShowGif=1", "ShowColor=0", "[Filter]", "UseVelFilter=1", "MaxVel=35",
                                    "MinVol=5", "Sensitivity=50", "[Zones]", "Market=1", "Port=1"})
                           .join('\n')
                           .toStdString());
    const TMemIniFile file(Path());
    EXPECT_EQ(file.ReadSections(), (QStringList{"RunStayRep", "Common", "Filter", "Zones"}));

    // A second dialog shows that the values come from the file and not from the state left in the
    // first one.
    TTested<TFuel2RepPForm> again{nullptr, [this] { return now; }};
    again.FillZonesLists(Zones());
    again.LoadSettings(Path());
    EXPECT_EQ(again.TimePageControl->currentIndex(), TReportPeriodPages::PageDays);
    EXPECT_EQ(Period(again), "04.03.2024 22:00:00.000 - 05.03.2024 06:00:00.000");
    EXPECT_FALSE(again.UseCach->isChecked());
    EXPECT_TRUE(again.ShowFuelChart->isChecked());
    EXPECT_TRUE(again.CalcFuelCheckBox->isEnabled());
    EXPECT_TRUE(again.ShowPlus->isChecked());
    EXPECT_FALSE(again.ShowMinus->isChecked());
    EXPECT_TRUE(again.ShowGiv->isChecked());
    EXPECT_FALSE(again.ShowColor->isChecked());
    EXPECT_EQ(again.GetMaxVel(), 35);
    EXPECT_EQ(again.GetMinVol(), 5);
    EXPECT_EQ(again.Sensitivity->value(), 50);
    // A loaded filter enables the list, as a click would.
    EXPECT_TRUE(again.ZoneBox->ZonesPageControl->isEnabled());
    EXPECT_EQ(FilterNames(again.GetZonesList()), (QStringList{"Market/1", "Port/1"}));
    again.ZoneFilterCheckBox->setChecked(false);
    // Switching the filter off empties the list the report gets but leaves the checks alone;
    // passing true returns the checked geofences regardless of the switch.
    EXPECT_TRUE(again.GetZonesList().empty());
    EXPECT_EQ(FilterNames(again.GetZonesList(true)), (QStringList{"Market/1", "Port/1"}));
}

TEST_F(FuelParamsDialogTest, GeofencesAreKeptByName) {
    TZonesList zones = Zones();
    zones.emplace(12, Circle("Depot", 55.90, 37.90, 100)); // a second "Depot"
    // The two geofences named "Depot" differ in identifier, 12 being the added one. The file keeps
    // names, so one check is saved as one key and on loading applies to both.
    Fill(zones);
    dialog.ZonesCheckListBox->item(1)->setCheckState(Qt::Checked); // the first Depot
    dialog.ZoneFilterCheckBox->setChecked(true);
    ASSERT_TRUE(dialog.SaveSettings(Path()));
    // The leading line break makes sure the key starts a line and is not the tail of a longer
    // name.
    EXPECT_NE(Lines().find("\nDepot=1"), std::string::npos);
    EXPECT_EQ(Lines().find("Depot=1"), Lines().rfind("Depot=1")); // one key
    Fill(zones);
    EXPECT_EQ(Checked(), (QStringList{"Depot", "Depot"}));
    EXPECT_EQ(dialog.GetZonesList().size(), 2u);

    // Renamed after saving: no longer checked; an outside value checks nothing.
    TMemIniFile file(Path());
    // Only the value 1 checks a geofence, so 2 leaves "Port" unchecked. The change must reach the
    // disk through UpdateFile before Fill reads the file again.
    file.WriteInteger("Zones", "Port", 2);
    file.UpdateFile();
    zones = Zones();
    // The saved key "Depot" now matches no geofence, as the added one is gone from the list as
    // well.
    zones[5].Name = "Depot North";
    Fill(zones);
    EXPECT_TRUE(Checked().isEmpty());
    // The second list is filled with the same three geofences and must agree that none is checked.
    EXPECT_EQ(dialog.ZonesCheckListBox2->count(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(dialog.ZonesCheckListBox2->item(row)->checkState(), Qt::Unchecked);
}

TEST_F(FuelParamsDialogTest, QuickMenusOpenBelowTheirButtons) {
    dialog.show();
    // Visibility and screen positions mean something only once the window is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // These two boxes are hidden in this dialog, yet they keep their values and are saved and
    // loaded like the others.
    EXPECT_FALSE(dialog.ShowFuelChart->isVisible());
    EXPECT_FALSE(dialog.ShowMinus->isVisible());
    EXPECT_TRUE(dialog.ShowGiv->isVisible());
    EXPECT_EQ(dialog.TimePageControl->sButton3->toolTip(), "Quick time");
    QToolButton *button = dialog.TimePageControl->sButton3;
    button->click();
    ASSERT_TRUE(dialog.PopupMenu1->isVisible());
    // The menu's top left corner meets the button's bottom left corner, both in screen
    // coordinates.
    EXPECT_EQ(dialog.PopupMenu1->pos(), button->mapToGlobal(QPoint(0, button->height())));
    // An open popup holds the mouse and keyboard, so it is closed before the test ends.
    dialog.PopupMenu1->close();
}
