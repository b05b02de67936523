/*
 * Drives the parameter dialogs of the trips, waybill and loading reports as a user would, through
 * clicks, typed keys and menu entries, and checks the messages, the period and the choices that
 * result. The fixture fills the three dialogs from one object tree and loads their settings before
 * a test body starts. Most tests then set a period, mark or select objects and press OK through
 * the Ok helper, where an empty message means that the input was accepted. The dialogs share a lot
 * of behaviour, so several tests run the same steps on two or three of them and pin down where
 * they differ: whole days in the loading dialog, a selected node instead of marks in the waybill.
 */
#include "platform/folders/DataFolders.h"
#include "tests/support/FileText.h"
#include "tests/support/Keyboard.h"
#include "tests/support/QtPrinters.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/reports/framework/ReportSettingsFile.h"
#include "workstation/reports/framework/ZoneFilterBox.h"
#include "workstation/reports/loading/AdjRep3.h"
#include "workstation/reports/trips/RunStayPRep.h"
#include "workstation/reports/trips/RunStayPutPRep.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

// The messages are compared as whole strings, so the line break inside TooMuch is part of what is
// expected.
const QString ChooseObject = QStringLiteral("Choose an object in the list!");
const QString TooMuch = QStringLiteral("Sorry, but you asked too much time! Please reduce the number \nof days "
                                       "requested and repeat the request with the new parameters.");
const QString NoZone = QStringLiteral("The geofence filter is on, but no geofence is checked!");

// TDialogInputs is a base and so is built before the dialogs, which receive pointers into its
// shift arrays and the path of its folder. The dialogs are destroyed first, so those pointers hold
// for as long as they are used.
struct TripsParamsDialogTest : ::testing::Test, TDialogInputs {
    TripsParamsDialogTest() {
        for (TReportParamsDialog *dialog : std::initializer_list<TReportParamsDialog *>{&trips, &waybill, &loading}) {
            dialog->ShiftStarts = starts.data();
            dialog->ShiftEnds = ends.data();
            dialog->UserFolder = folder.path();
        }
        // The lists and trees are filled before the settings are loaded, because loading acts on
        // the nodes that exist: in the loading dialog it also removes the marks that filling has
        // set.
        trips.FillZoneLists(Zones());
        trips.FillObjectsTree(mainTree, objects, 0);
        waybill.FillObjectsTree(mainTree, objects, 0);
        loading.FillObjectsTree(mainTree, objects, 0);
        trips.LoadSettings(folder.filePath("none.rpi"));
        waybill.LoadSettings(folder.filePath("none.rpi"));
        loading.LoadSettings(folder.filePath("none.rpi"));
    }

    // The clock lambda reads the fixture's now at the moment it is called, so a test can move
    // "today" by assigning to now after the dialogs are built.
    TTested<TRunStayRepPForm> trips{nullptr, [this] { return now; }};
    TTested<TRunStayRepPutPForm> waybill{nullptr, [this] { return now; }};
    TTested<TWorkObjRepParams> loading{nullptr, [this] { return now; }};
};

} // namespace

TEST_F(TripsParamsDialogTest, OkRefusesThePeriodInAllThreeDialogs) {
    trips.ObjectsTree->ApplyMarks({1, Truck1});
    waybill.ObjectsTree->setCurrentItem(Node(*waybill.ObjectsTree, "Truck 1"));
    loading.ObjectsTree->ApplyMarks({1, Truck1});
    const TDateTime start = EncodeDateTime(QDate(2024, 1, 1), QTime(10, 0));
    // Lengths are in days. One minute is the shortest period accepted here, and 59 seconds is
    // refused with the same message as zero. At the long end 93 days and 23 hours pass, while
    // exactly 94 days are refused.
    const struct {
        TDateTime length;
        QString message;
    } timed[] = {
        {OneMinute, ""},
        {0, "Please check the time settings!"},
        {59 * OneSecond, "Please check the time settings!"},
        {-OneMinute, "Check the start and end of the period!"},
        {93 + 23 * OneHour, ""},
        {94, TooMuch},
    };
    for (const auto &c : timed) {
        for (TReportParamsDialog *dialog : std::initializer_list<TReportParamsDialog *>{&trips, &waybill}) {
            dialog->SetTimeFrom(start);
            dialog->SetTimeTo(start + c.length);
        }
        EXPECT_EQ(Ok(trips), c.message) << c.length;
        EXPECT_EQ(Ok(waybill), c.message) << c.length;
    }
    // A refused period comes with a warning icon, while a missing object or geofence is reported
    // as critical in the tests below.
    EXPECT_EQ(trips.Icons.value(0), QMessageBox::Warning);

    // Whole days: one day passes, 93 whole days pass, 94 do not.
    const struct {
        QDate to;
        QString message;
    } days[] = {
        {QDate(2024, 1, 1), ""},
        {QDate(2023, 12, 31), "Check the start and end of the period!"},
        {QDate(2024, 4, 3), ""},
        {QDate(2024, 4, 4), TooMuch},
    };
    // The start is set to 10:00 and the end to 01:00, so on 1 January the end would come before
    // the start if the times counted. 3 April is 93 days after 1 January 2024, and with the end at
    // 23:59:59.999 the period stays just under 94 days; 4 April goes past that.
    for (const auto &c : days) {
        loading.SetTimeFrom(start);
        loading.SetTimeTo(EncodeDateTime(c.to, QTime(1, 0)));
        EXPECT_EQ(Ok(loading), c.message) << c.to.toString().toStdString();
    }
}

TEST_F(TripsParamsDialogTest, OnlyAnObjectWithItsGroupCounts) {
    for (TReportParamsDialog *dialog : std::initializer_list<TReportParamsDialog *>{&trips, &waybill, &loading}) {
        dialog->SetTimeFrom(EncodeDate(2024, 3, 5));
        dialog->SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    }
    // Both marks are objects, but neither of their groups, 1 and 2, is marked, so OK sees no
    // object. Marking 2 together with Bus below is enough for the trips dialog.
    trips.ObjectsTree->ApplyMarks({Truck1, Bus});
    loading.ObjectsTree->ApplyMarks({Truck1, Bus});
    EXPECT_EQ(Ok(trips), ChooseObject);
    EXPECT_EQ(trips.Icons.value(0), QMessageBox::Critical);
    EXPECT_EQ(Ok(loading), ChooseObject);
    trips.ObjectsTree->ApplyMarks({2, Bus});
    EXPECT_EQ(Ok(trips), "");

    // The waybill takes the selected node, which must be an object.
    waybill.ObjectsTree->setCurrentItem(Node(*waybill.ObjectsTree, "Trucks"));
    EXPECT_EQ(Ok(waybill), ChooseObject);
    // In Qt clearSelection leaves the current item in place, so this case checks that a node which
    // is merely current does not count as chosen.
    waybill.ObjectsTree->clearSelection();
    EXPECT_EQ(Ok(waybill), ChooseObject);
    waybill.FillObjectsTree(mainTree, objects, Truck2);
    EXPECT_EQ(waybill.ObjectsTree->currentItem(), Node(*waybill.ObjectsTree, "Truck 2"));
    EXPECT_EQ(Ok(waybill), "");
    EXPECT_EQ(waybill.SelectedObject(), Truck2);
}

TEST_F(TripsParamsDialogTest, EachDialogSelectsAndMarksByItsOwnRule) {
    // No object given: the trips and waybill dialogs select the second node,
    // the loading dialog the first node carrying a number.
    EXPECT_EQ(trips.ObjectsTree->currentItem(), Node(*trips.ObjectsTree, "Bus 3"));
    EXPECT_EQ(waybill.ObjectsTree->currentItem(), Node(*waybill.ObjectsTree, "Bus 3"));
    EXPECT_EQ(loading.ObjectsTree->currentItem(), Node(*loading.ObjectsTree, "Buses"));
    // The same id has different effects: the trips dialog ends up with nothing selected, while the
    // loading dialog selects the node "Bus 4".
    trips.FillObjectsTree(mainTree, objects, Huge);
    EXPECT_TRUE(trips.ObjectsTree->selectedItems().isEmpty());
    EXPECT_TRUE(trips.ObjectsTree->MarkedIds().empty()) << "nothing marked";
    loading.FillObjectsTree(mainTree, objects, Huge);
    EXPECT_EQ(loading.ObjectsTree->currentItem(), Node(*loading.ObjectsTree, "Bus 4"));
    EXPECT_EQ(loading.ObjectsTree->MarkedIds().size(), 6u) << "every node marked until the settings load";
    loading.LoadSettings(folder.filePath("none.rpi"));
    EXPECT_TRUE(loading.ObjectsTree->MarkedIds().empty());
    // The waybill works on the one selected node, so its tree offers no marks.
    EXPECT_FALSE(waybill.ObjectsTree->MarksShown());
}

TEST_F(TripsParamsDialogTest, PresetsAndShiftsSetThePeriod) {
    trips.FormShow();
    trips.DateFrom1d->setDate(QDate(2024, 3, 5));
    trips.TimePageControl->FirstSmenClick();
    // The first shift crosses midnight, so for 5 March it starts on the evening of the 4th. The
    // second click still counts from 5 March, although the first one has moved the start of the
    // period back a day.
    EXPECT_EQ(Period(trips), "04.03.2024 20:00:00.000 - 05.03.2024 08:00:00.000");
    trips.TimePageControl->SecondSmenClick(); // no third shift: the second ends the same day
    EXPECT_EQ(Period(trips), "05.03.2024 08:00:00.000 - 05.03.2024 20:00:00.000");
    EXPECT_FALSE(trips.TimePageControl->ThirdSmen->isEnabled());

    // The presets may end after today, the latest date of the fields.
    now = EncodeDateTime(QDate(2024, 2, 10), QTime(9, 30));
    trips.FormShow();
    // With today at 10 February this preset covers the calendar month, up to the 29th in the leap
    // year 2024. The next one covers the week from Monday to Sunday, and run on a Monday it must
    // start on that same day, not a week earlier.
    trips.TimePageControl->N5Click();
    EXPECT_EQ(Period(trips), "01.02.2024 00:00:00.000 - 29.02.2024 23:59:59.999");
    now = EncodeDateTime(QDate(2024, 2, 12), QTime(9, 30)); // a Monday
    trips.FormShow();
    trips.TimePageControl->N2Click();
    EXPECT_EQ(Period(trips), "12.02.2024 00:00:00.000 - 18.02.2024 23:59:59.999");
    // An end date typed after today stays, as the default end at the next
    // midnight does; in the loading dialog it moves back when its field is left.
    trips.DateTo1->setDate(QDate(2024, 2, 20));
    // Setting a date from code does not emit editingFinished, so the signal is sent by hand to
    // stand for leaving the field.
    emit trips.DateTo1->editingFinished();
    EXPECT_EQ(trips.DateTo1->date(), QDate(2024, 2, 20));
    loading.FormShow();
    loading.DateTo1->setDate(QDate(2024, 2, 20));
    emit loading.DateTo1->editingFinished();
    EXPECT_EQ(loading.DateTo1->date(), QDate(2024, 2, 12));

    // Whole days: the times take no part, and the shifts are out of reach.
    loading.SetTimeFrom(EncodeDateTime(QDate(2024, 5, 1), QTime(7, 15)));
    loading.SetTimeTo(EncodeDateTime(QDate(2024, 5, 3), QTime(6, 0)));
    // The 07:15 and 06:00 given above are dropped: the start becomes midnight and the end the last
    // millisecond of 3 May.
    EXPECT_EQ(Period(loading), "01.05.2024 00:00:00.000 - 03.05.2024 23:59:59.999");
    EXPECT_FALSE(loading.TimeFrom1->isEnabled());
    EXPECT_FALSE(loading.TimeTo2->isEnabled());
    // isHidden reports a widget that was hidden explicitly, so it can be checked without the
    // dialog being on screen.
    EXPECT_TRUE(loading.TimePageControl->sButton5->isHidden());
    EXPECT_FALSE(loading.TimePageControl->FirstSmen->isVisible());
}

TEST_F(TripsParamsDialogTest, AGeofenceIsChosenInOneListOnly) {
    QListWidget *inside = trips.ZonesCheckListBox;
    QListWidget *outside = trips.ZonesCheckListBox2;
    ASSERT_EQ(inside->count(), 3);
    EXPECT_EQ(inside->item(0)->text(), "Market") << "key order";
    EXPECT_EQ(outside->item(2)->text(), "Port");
    EXPECT_FALSE(inside->isEnabled()) << "the filter is off";
    trips.ZoneFilterCheckBox->click();
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_TRUE(outside->isEnabled());

    // The same row stands for the same geofence in both lists. Checking it in one list clears it
    // in the other, which keeps a geofence from being wanted inside and outside at once.
    inside->item(1)->setCheckState(Qt::Checked);
    outside->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(inside->item(1)->checkState(), Qt::Unchecked) << "the latest check wins";
    inside->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(outside->item(1)->checkState(), Qt::Unchecked);

    // Unmarking one list marks the other completely, including geofences that were in neither list
    // before: only row 1 was checked inside, yet all three rows end up checked outside.
    trips.ZoneBox->InsZonePopupMenu->actions().at(1)->trigger(); // "Unmark all" inside
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(inside->item(row)->checkState(), Qt::Unchecked) << row;
        EXPECT_EQ(outside->item(row)->checkState(), Qt::Checked) << row;
    }
    trips.ZoneBox->OutsZonePopupMenu->actions().at(1)->trigger(); // "Unmark all" outside
    EXPECT_EQ(inside->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(outside->item(0)->checkState(), Qt::Unchecked);
    // The second action takes over the rows that the first has set, so the three geofences end
    // with 2, the value for outside; 1 stands for inside.
    trips.ZoneBox->InsZonePopupMenu->actions().at(0)->trigger();
    trips.ZoneBox->OutsZonePopupMenu->actions().at(0)->trigger();
    EXPECT_EQ(trips.ZoneBox->Choices(),
              (std::vector<std::pair<QString, int>>{{"Market", 2}, {"Depot", 2}, {"Port", 2}}));
}

TEST_F(TripsParamsDialogTest, TheFilterNeedsAChosenGeofenceAndTravelsInItsOwnCopies) {
    trips.SetTimeFrom(EncodeDate(2024, 3, 5));
    trips.SetTimeTo(EncodeDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    trips.ObjectsTree->ApplyMarks({1, Truck1});
    trips.ZoneFilterCheckBox->setChecked(true);
    // The filter is on with no row checked in either list, so OK refuses although the object and
    // the period are fine.
    EXPECT_EQ(Ok(trips), NoZone);
    EXPECT_EQ(trips.Icons.value(0), QMessageBox::Critical);

    trips.ZonesCheckListBox->item(0)->setCheckState(Qt::Checked);
    trips.ZonesCheckListBox2->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(Ok(trips), "");
    const TZoneFilterList filter = trips.GetZoneList();
    // The unchecked geofence stays in the list with mode None, so the entries keep the order of
    // the rows and a reader of the list has to look at Mode.
    ASSERT_EQ(filter.size(), 3u);
    EXPECT_EQ(filter[0].Zone.Name, "Market");
    EXPECT_EQ(filter[0].Mode, TZoneFilter::Inside);
    EXPECT_EQ(filter[1].Mode, TZoneFilter::None);
    EXPECT_EQ(filter[2].Mode, TZoneFilter::Outside);
    EXPECT_EQ(filter[2].Zone.Radius, 800) << "the shape comes along";
    // Emptying the dialog's lists must not change a filter that was already taken, because a
    // report may still be using it.
    trips.FillZoneLists({}); // the map's list changed: the report's copies stand
    EXPECT_EQ(filter[0].Zone.Name, "Market");

    trips.ZoneFilterCheckBox->setChecked(false);
    EXPECT_EQ(Ok(trips), "") << "no geofence check with the filter off";
    EXPECT_TRUE(trips.GetZoneList().empty());
}

TEST_F(TripsParamsDialogTest, DetailHidesTheDisplayOptionsButKeepsThem) {
    // isVisible is true only when the parent window is shown too, so without this the checks for
    // hidden options would pass for the wrong reason.
    trips.show();
    trips.ShowStayRashod->setChecked(true);
    trips.RepTypeComboBox->setCurrentIndex(TRunStayRepPForm::Detail);
    EXPECT_FALSE(trips.ShowStayRashod->isVisible());
    EXPECT_FALSE(trips.ShowStayOnTime->isVisible());
    // Saved while Detail hides the box, the file must still carry its state. The ShowStayRashod
    // box is stored under the key ShowStayFuel.
    ASSERT_TRUE(trips.SaveSettings(folder.filePath("r0.rpi")));
    EXPECT_TRUE(FileText(folder.filePath("r0.rpi")).contains("ShowStayFuel=1\n"));
    trips.RepTypeComboBox->setCurrentIndex(TRunStayRepPForm::Standart);
    EXPECT_TRUE(trips.ShowStayRashod->isVisible());
    trips.hide();
}

TEST_F(TripsParamsDialogTest, TheLoadingDialogPressesOkOnADoubleClickAndOnEnter) {
    loading.SetTimeFrom(EncodeDate(2024, 3, 5));
    // The same date at both ends is one whole day in this dialog. In the trips dialog it would be
    // a period of zero length, which OK refuses.
    loading.SetTimeTo(EncodeDate(2024, 3, 5));
    loading.show();
    QTreeWidgetItem *bus = Node(*loading.ObjectsTree, "Bus 3");
    // A double click as the system delivers it: a click, then the second press.
    const QPoint at = loading.ObjectsTree->visualItemRect(bus).center();
    QTest::mouseClick(loading.ObjectsTree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(loading.ObjectsTree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(loading.ObjectsTree->viewport(), Qt::LeftButton, {}, at);
    // Exactly one message shows that the single click before the double click did not press OK as
    // well.
    EXPECT_EQ(loading.Messages, QStringList{ChooseObject}) << "OK's checks hold";
    EXPECT_NE(loading.result(), QDialog::Accepted);

    loading.ObjectsTree->ApplyMarks({2, Bus});
    loading.Messages.clear();
    QTest::keyClick(loading.DateFrom1, Qt::Key_Return);
    EXPECT_TRUE(loading.Messages.isEmpty());
    EXPECT_EQ(loading.result(), QDialog::Accepted);
}

// A date refused as the Enter reads it leaves the dialog open rather than
// pressing OK with the date from before, until it is corrected.
TEST_F(TripsParamsDialogTest, AnEnterAfterARefusedDateDoesNotPressOk) {
    loading.SetTimeFrom(EncodeDate(2024, 3, 5));
    loading.SetTimeTo(EncodeDate(2024, 3, 5));
    loading.ObjectsTree->ApplyMarks({2, Bus});
    loading.show();
    loading.activateWindow();
    // Key presses go to the focused field of the active window, so typing has to wait until the
    // window system has activated the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&loading));
    Keyboard::Click(*loading.DateFrom1->findChild<QLineEdit *>(), 0);
    Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
    Keyboard::Type("29.02.19"); // 2019, or a year of 19.. still to come
    Keyboard::Press(Qt::Key_Return);
    ASSERT_TRUE(loading.isVisible());
    EXPECT_NE(loading.result(), QDialog::Accepted);
    EXPECT_EQ(loading.DateFrom1->date(), QDate(2024, 3, 5));
    // The field shows a valid date again, but it is not the one the user typed, so a second Enter
    // must not accept it either.
    Keyboard::Press(Qt::Key_Return);
    EXPECT_NE(loading.result(), QDialog::Accepted);
    Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
    Keyboard::Type("04.03.24");
    // This one Enter both takes over the corrected date and presses OK.
    Keyboard::Press(Qt::Key_Return);
    EXPECT_EQ(loading.result(), QDialog::Accepted);
    EXPECT_EQ(loading.DateFrom1->date(), QDate(2024, 3, 4));
}

TEST_F(TripsParamsDialogTest, AnEditedSearchStartsOverInTheLoadingDialogOnly) {
    for (TReportParamsDialog *dialog : std::initializer_list<TReportParamsDialog *>{&trips, &loading}) {
        // The first search stops at the group "Buses" and the second at "Bus 3". With the text
        // changed to "bus ", trips goes on from there to "Bus 4", while loading begins again at
        // the top and finds "Bus 3".
        dialog->SearchEdit->setText("bus");
        dialog->SearchButtonClick();
        dialog->SearchButtonClick();
        EXPECT_EQ(dialog->ObjectsTree->currentItem(), Node(*dialog->ObjectsTree, "Bus 3"));
        dialog->SearchEdit->setText("bus "); // not the group "Buses"
        dialog->SearchButtonClick();
    }
    EXPECT_EQ(trips.ObjectsTree->currentItem(), Node(*trips.ObjectsTree, "Bus 4")) << "goes on after Bus 3";
    EXPECT_EQ(loading.ObjectsTree->currentItem(), Node(*loading.ObjectsTree, "Bus 3")) << "starts over";
}

TEST_F(TripsParamsDialogTest, AChosenTemplateIsCopiedIntoTheReportsFolder) {
    const QString reports = ReportSettingsFile::ReportsFolder(folder.path());
    ASSERT_TRUE(QDir().mkpath(reports));
    QTemporaryDir elsewhere;
    const QString original = elsewhere.filePath("waybill.tpl");
    ASSERT_TRUE(WriteFileText(original, "template"));
    ASSERT_TRUE(WriteFileText(reports + "/waybill.tpl", "older copy"));
    for (TReportParamsDialog *dialog : std::initializer_list<TReportParamsDialog *>{&trips, &waybill}) {
        EXPECT_EQ(dialog->OpenDialog1.InitialDir, ReportSettingsFile::ReportsFolder(FindDataFolders().user));
        // The default folder belongs to the user's real data, so the dialogs are pointed at the
        // temporary one before a template is chosen.
        dialog->OpenDialog1.InitialDir = reports;
    }
    trips.Chosen = original;
    trips.CustomButtonClick();
    EXPECT_EQ(trips.OpenDialog1.FileName, reports + "/waybill.tpl");
    EXPECT_EQ(FileText(reports + "/waybill.tpl"), "template");
    // The waybill chooses the same file after its content has changed, so a copy already in the
    // folder must be replaced, and without a message.
    ASSERT_TRUE(WriteFileText(original, "newer"));
    waybill.Chosen = original;
    waybill.CustomButtonClick();
    EXPECT_EQ(waybill.OpenDialog1.FileName, reports + "/waybill.tpl");
    EXPECT_EQ(FileText(reports + "/waybill.tpl"), "newer");
    EXPECT_TRUE(trips.Messages.isEmpty() && waybill.Messages.isEmpty());
}

// The period's times typed with the keys a keyboard sends reach the report.
TEST_F(TripsParamsDialogTest, TimesTypedFromAKeyboardAreThePeriodsTimes) {
    waybill.SetTimeFrom(EncodeDate(2024, 3, 5));
    waybill.SetTimeTo(EncodeDate(2024, 3, 5));
    waybill.show();
    waybill.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&waybill));
    for (const auto &[field, typed] : {std::pair{waybill.TimeFrom1, "7:05"}, {waybill.TimeTo1, "23:59:59"}}) {
        Keyboard::Click(*field->findChild<QLineEdit *>(), 0);
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        Keyboard::Type(typed);
    }
    // Moving the focus back to the first field makes the end time lose it, as when a user leaves
    // the field, before the period is read.
    waybill.TimeFrom1->setFocus();
    EXPECT_EQ(ToQDateTime(waybill.GetTimeFrom()), QDateTime(QDate(2024, 3, 5), QTime(7, 5), Qt::UTC));
    EXPECT_EQ(ToQDateTime(waybill.GetTimeTo()), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59), Qt::UTC));
    waybill.hide();
}

// The period's dates typed with the keys a keyboard sends, over the date, after
// a click at its start and after a Tab, reach the report; a date no calendar
// has leaves the date as it was.
TEST_F(TripsParamsDialogTest, DatesTypedFromAKeyboardAreThePeriodsDates) {
    waybill.SetTimeFrom(EncodeDate(2024, 3, 5));
    waybill.SetTimeTo(EncodeDate(2024, 3, 5));
    waybill.show();
    waybill.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&waybill));
    QLineEdit &from = *waybill.DateFrom1->findChild<QLineEdit *>();
    Keyboard::Click(from, 0);
    Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
    Keyboard::Type("1.3.24");
    QLineEdit &to = *waybill.DateTo1->findChild<QLineEdit *>();
    Keyboard::Click(to, 0);
    // Typed at the start of the field without separators, the digits replace day, month and year
    // in turn and give 6 March 2024.
    Keyboard::Type("060324");
    Keyboard::Press(Qt::Key_Tab); // into the end time
    EXPECT_EQ(ToQDateTime(waybill.GetTimeFrom()), QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(ToQDateTime(waybill.GetTimeTo()), QDateTime(QDate(2024, 3, 6), QTime(0, 0), Qt::UTC));

    Keyboard::Click(from, 0);
    Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
    Keyboard::Type("30.02.24");
    Keyboard::Press(Qt::Key_Tab);
    // The date falls back to 1 March, the last one accepted, and not to the 5 March set at the
    // beginning.
    EXPECT_EQ(waybill.DateFrom1->date(), QDate(2024, 3, 1));
    waybill.hide();
}
