/*
 * Checks the parameter dialog of the sensor-use report through its widgets: the sources offered
 * for the selected object, the order in which OK validates the inputs, and the settings file that
 * carries the choices to a second dialog. The fixture gives one object sensors and fills the
 * dialog before a test body runs; the test then changes the tree, the lists or the period and
 * reads the outcome back through helpers such as Ok and Period. Objects, shift tables and the
 * clock are shared from the base TDialogInputs, so a test that edits the object map calls
 * FillObjectsTree again before it looks.
 */
#include "tests/support/FileText.h"
#include "tests/support/WidgetFit.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "platform/i18n/Translation.h"
#include "workstation/reports/framework/ZoneFilterBox.h"
#include "workstation/reports/sensoruse/UsingSensParamEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

const QString NoZone = QStringLiteral("The geofence filter is on, but no geofence is checked!");

TSensorInfo Sensor(const QString &name, int type) {
    TSensorInfo sensor;
    sensor.Name = name;
    sensor.SType = quint8(type);
    return sensor;
}

// The sensor-use dialog filled as its report form fills it.
struct UsingSensParamEditTest : ::testing::Test, TDialogInputs {
    UsingSensParamEditTest() {
        // Six sensors, of which the source list is expected to show three: those of type 2 with
        // the ids 1, 2 and 3. Temperature (type 1) and Level (type 3) stay out, and so does Spare,
        // which has type 2 but the id 100.
        objects[Truck2].Sensors = {{1, Sensor("Ignition", 2)},   {3, Sensor("Pump", 2)},
                                   {2, Sensor("Door", 2)},       {10, Sensor("Temperature", 1)},
                                   {100, Sensor("Spare", 2)},    {1001, Sensor("Level", 3)}};
        Fill();
    }
    void Fill() {
        dialog.ShiftStarts = starts.data();
        dialog.ShiftEnds = ends.data();
        // The geofence lists are filled before LoadSettings, because the saved choices come back
        // as check marks on their items. The objects' tree comes last and selects Truck2, so the
        // tests start with its sources listed.
        dialog.FillZonesLists(Zones());
        dialog.LoadSettings(Path());
        dialog.FillObjectsTree(mainTree, objects, Truck2);
    }
    QString Path() const { return folder.filePath("r3.rpi"); }
    // Joins caption and item data as "text=id", so one comparison covers the order, the texts and
    // the ids.
    QStringList Sources() const {
        QStringList sources;
        for (int i = 0; i < dialog.SourcesList->count(); ++i)
            sources << dialog.SourcesList->itemText(i) + "=" + dialog.SourcesList->itemData(i).toString();
        return sources;
    }

    // The lambda reads now at the time of the call and does not copy it. The inputs sit in a base
    // class, so they are built before the dialog and outlive it, which the raw shift pointers set
    // in Fill rely on.
    TTested<TUsSensParamEditForm> dialog{nullptr, [this] { return now; }};
};

} // namespace

TEST_F(UsingSensParamEditTest, SourcesFollowTheSelectedObject) {
    // The two fixed entries lead, and the sensors follow by id, although the fixture lists Pump
    // before Door.
    const QStringList truck2{"Engine=1000", "Output=300", "Ignition=1", "Door=2", "Pump=3"};
    EXPECT_EQ(Sources(), truck2);
    EXPECT_EQ(dialog.SelectedSensorId(), 1000);
    // Index 4 is Pump: Engine 0, Output 1, Ignition 2, Door 3, Pump 4. The id comes from the
    // item's data, 3, and not from its position.
    dialog.SourcesList->setCurrentIndex(4);
    EXPECT_EQ(dialog.SelectedSensorId(), 3);
    EXPECT_EQ(dialog.SelectedSensorName(), "Pump");
    // A group keeps the list; an object without sensors has the two entries.
    dialog.ObjectsTree->setCurrentItem(Node(*dialog.ObjectsTree, "Buses"));
    EXPECT_EQ(Sources(), truck2);
    dialog.ObjectsTree->setCurrentItem(Node(*dialog.ObjectsTree, "Bus 3"));
    EXPECT_EQ(Sources(), (QStringList{"Engine=1000", "Output=300"}));
    // No live record: the two entries as well.
    objects.erase(Truck2);
    // The node comes from mainTree and not from the object map, so Truck2 is still found and
    // selected; what is gone is its sensors.
    dialog.FillObjectsTree(mainTree, objects, Truck2);
    EXPECT_EQ(dialog.ObjectsTree->currentItem()->text(0), "t2"); // the copied text kept
    EXPECT_EQ(Sources(), (QStringList{"Engine=1000", "Output=300"}));
}

TEST_F(UsingSensParamEditTest, OkChecksPeriodThenGeofencesThenObject) {
    const TDateTime start = EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0));
    dialog.SetTimeFrom(start);
    // The end lies a minute before the start, 09:59 against 10:00, so the period check answers
    // first.
    dialog.SetTimeTo(start - OneMinute);
    EXPECT_EQ(Ok(dialog), "Check the start and end of the period!");
    dialog.SetTimeTo(start + OneHour);
    dialog.ZoneFilterCheckBox->setChecked(true);
    EXPECT_EQ(Ok(dialog), NoZone);
    EXPECT_EQ(dialog.Icons.back(), QMessageBox::Critical);
    // Only outside geofences: OK, with their mode.
    dialog.ZonesCheckListBox2->item(1)->setCheckState(Qt::Checked); // Depot
    EXPECT_EQ(Ok(dialog), "");
    // The number after the slash is the mode: 1 for a geofence checked in the first list (inside),
    // 2 for one checked in the second (outside).
    EXPECT_EQ(FilterNames(dialog.GetZonesList()), QStringList{"Depot/2"});
    // Trucks is a group. Period and geofences are valid by now, so the object check is the one
    // left to complain.
    dialog.ObjectsTree->setCurrentItem(Node(*dialog.ObjectsTree, "Trucks"));
    EXPECT_EQ(Ok(dialog), "Choose an object in the list!");
    // Depot is still checked here; switching the filter off is enough to empty the list.
    dialog.ZoneFilterCheckBox->setChecked(false);
    EXPECT_TRUE(dialog.GetZonesList().empty());
}

TEST_F(UsingSensParamEditTest, SettingsKeepPeriodAndGeofenceChoices) {
    EXPECT_FALSE(dialog.ZoneFilterCheckBox->isChecked());
    EXPECT_FALSE(dialog.ZoneBox->ZonesPageControl->isEnabled());
    EXPECT_EQ(dialog.TimePageControl->currentIndex(), TReportPeriodPages::PagePeriod);
    EXPECT_EQ(Period(dialog), "06.03.2024 00:00:00.000 - 06.03.2024 23:59:59.999");
    EXPECT_EQ(dialog.TimePageControl->tabText(1), "By days");
    EXPECT_EQ(dialog.TimePageControl->sButton4->toolTip(), "Quick select");

    dialog.ZoneFilterCheckBox->setChecked(true);
    dialog.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);  // Market inside
    dialog.ZonesCheckListBox2->item(2)->setCheckState(Qt::Checked); // Port outside
    dialog.SetTimeFrom(EncodeDateTime(QDate(2024, 3, 5), QTime(6, 0)));
    dialog.SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    ASSERT_TRUE(dialog.SaveSettings(Path()));
    // Splitting on either line ending and dropping blank lines keeps the comparison to the
    // sections and keys in their order. The unchecked Depot gets no key.
    EXPECT_EQ(QString::fromUtf8(FileText(Path())).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
              (QStringList{"[RunStayRep]", "TimeSelect=0", "TimeFrom=05.03.2024 06:00:00",
                           "TimeTo=05.03.2024 12:00:00", "[Common]", "ZonesFilter=1", "[Zones]", "Market=1",
                           "Port=2"}));

    TTested<TUsSensParamEditForm> again{nullptr, [this] { return now; }};
    again.FillZonesLists(Zones());
    again.LoadSettings(Path());
    EXPECT_TRUE(again.ZoneBox->ZonesPageControl->isEnabled());
    EXPECT_EQ(FilterNames(again.GetZonesList()), (QStringList{"Market/1", "Port/2"}));
    // Depot, the middle item of both lists, had no key in the file and must come back unchecked in
    // both.
    EXPECT_EQ(again.ZonesCheckListBox->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(again.ZonesCheckListBox2->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Period(again), "05.03.2024 06:00:00.000 - 05.03.2024 12:00:00.000");
}

// The dialog has no cache to choose: no stray check box lies over the
// objects, and every text shows whole, in either language.
TEST_F(UsingSensParamEditTest, EveryTextShowsWholeInBothLanguages) {
    // The language outlives this test, so the guard puts English back even when an ASSERT leaves
    // the body early.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    // A child of a hidden dialog is not visible either, so without this the check on UseCach would
    // prove nothing.
    dialog.show();
    for (const QString &code : {QStringLiteral("en"), QStringLiteral("ru")}) {
        SCOPED_TRACE(code.toStdString());
        ASSERT_TRUE(Translation::SetLanguage(code));
        // Events posted by the language change are handled before the layout is worked out again,
        // so the fit is measured on the new texts.
        QCoreApplication::processEvents();
        dialog.layout()->activate();
        EXPECT_FALSE(dialog.UseCach->isVisible());
        EXPECT_EQ(WidgetFit::Faults(dialog), QStringList());
    }
}
