/*
 * Drives the dialog that asks for a path's object, period, charted sensors and colouring. The
 * fixture fills an object map and an object tree, and hands the dialog a clock that the tests can
 * set. Tests then select tree nodes, change fields and press OK, and check the recorded refusals,
 * the dialog's result and what was written back to the object and the edited path. Later tests use
 * real focus and key presses, since typed times and dates must arrive as the period.
 */
#include "workstation/paths/TrackDlg.h"

#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/TrackRecords.h"

#include "tests/support/Keyboard.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include "workstation/paths/PathColorBox.h"
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

constexpr quint64 TruckId = 0x100000007; // both halves of the identifier in use
constexpr quint64 BusId = 12;
// Stands in the tree but not in the object map, as an object the dialog cannot look up.
constexpr quint64 UnknownId = 99;

// The dialog with its refusals recorded instead of shown.
class TRecordingTrackDlg : public TTrackParamsFrm {
public:
    using TTrackParamsFrm::TTrackParamsFrm;
    // Refusals add up over a test, so a check by position such as value(3) relies on the earlier
    // ones having come in order.
    QStringList Warnings;

protected:
    // Collecting the text keeps a refusal from stopping the test at a message box.
    void ShowWarning(const QString &text) override { Warnings << text; }
};

TSensorInfo Sensor(const QString &name, quint8 kind) {
    TSensorInfo sensor;
    sensor.Name = name;
    sensor.SType = kind;
    return sensor;
}

struct TrackDlgFixture : ::testing::Test {
    // The clock lambda reads the member at each call, so a test moves the dialog's time by
    // changing `now`.
    TrackDlgFixture() : dialog(objects, nullptr, [this] { return now; }) {
        TSMovePoint &truck = objects[TruckId];
        truck.MapText = "Truck 7";
        // Bit n stands for entry n of the sensor list: 0x5 sets bits 0 and 2, the speed diagram
        // and the first sensor behind the two fixed entries.
        truck.PathSensors = 0x5; // speed and the first sensor
        truck.LineType = 1;
        // With LineType 1 the path is coloured by speed, and these bounds appear in the two edit
        // fields.
        truck.MinVel = 40;
        truck.MaxVel = 110;
        truck.Options = ooCheckVoltage;
        // Ten sensors of the listed kinds and one that is never listed.
        truck.Sensors[1] = Sensor("Ignition", 2);
        truck.Sensors[3] = Sensor("Door", 2);
        truck.Sensors[4] = Sensor("Hidden", 7);
        truck.Sensors[5] = Sensor("Pump", 2);
        truck.Sensors[6] = Sensor("Boom", 2);
        truck.Sensors[7] = Sensor("Alarm", 2);
        truck.Sensors[11] = Sensor("Voltage", 1);
        truck.Sensors[20] = Sensor("Temp", 1);
        truck.Sensors[1000] = Sensor("Level", 3);
        truck.Sensors[1001] = Sensor("Tank", 3);
        truck.Sensors[1002] = Sensor("Tank 2", 3);
        objects[BusId].MapText = "Bus 12";

        auto *group = new QTreeWidgetItem(&mainTree, QStringList("Fleet"));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        // The node texts differ from the MapText of the known objects, so a test can see that the
        // dialog takes its captions from the map and keeps the node's own text for the unknown
        // one.
        for (const auto &[id, text] : {std::pair{TruckId, "truck"}, {BusId, "bus"}, {UnknownId, "Ghost"}})
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(text)), id, 2);
        dialog.FillObjectTree(mainTree);
        // The whole of 5 March, the day before the fixture's clock. Tests that set no period of
        // their own start from this valid one.
        dialog.SetFrom(0, EncodeDate(2024, 3, 5));
        dialog.SetTo(EncodeTime(23, 59, 59), EncodeDate(2024, 3, 5));
    }

    QTreeWidgetItem *Node(const QString &text) {
        const auto found = dialog.ObjectsTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Gives null when no node has this text, since value() does not fail on an empty list.
        return found.value(0);
    }

    void Click(const QString &text) {
        // The handler is called directly after the selection, as a click would do, and reads the
        // current item.
        dialog.ObjectsTree->setCurrentItem(Node(text));
        dialog.MobileObjListClick();
    }

    QStringList Entries() const {
        QStringList texts;
        for (int i = 0; i < dialog.SensorsList->count(); ++i)
            texts << dialog.SensorsList->item(i)->text();
        return texts;
    }

    void Check(int entry, bool on) {
        dialog.SensorsList->item(entry)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // This and the object map stand before the dialog because members are constructed in order and
    // the dialog's constructor is given both.
    TDateTime now = EncodeDateTime(QDate(2024, 3, 6), QTime(12, 0));
    TSMovePointSet objects;
    QTreeWidget mainTree;
    TRecordingTrackDlg dialog;
};

} // namespace

TEST_F(TrackDlgFixture, ListsTwoFixedEntriesAndEightSensorsOfTheObject) {
    // The dialog's tree is ordered by caption, not by insertion: Bus 12, Ghost, Truck 7.
    EXPECT_EQ(dialog.ObjectsTree->topLevelItem(0)->child(2)->text(0), "Truck 7");
    EXPECT_EQ(dialog.ObjectsTree->topLevelItem(0)->child(1)->text(0), "Ghost") << "kept for an unknown object";
    Click("Truck 7");
    EXPECT_EQ(dialog.SelectedObjectId(), TruckId);
    // Ten sensors would qualify, but the list stops at eight, so Tank and Tank 2 are missing.
    // Hidden is left out for its kind.
    EXPECT_EQ(Entries(), (QStringList{"Speed diagram", "Sending of the data", "Ignition (digital)", "Door (digital)",
                                      "Pump (digital)", "Boom (digital)", "Alarm (digital)", "Voltage (analog)",
                                      "Temp (analog)", "Level (analog)"}));
    EXPECT_EQ(dialog.SensorsList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.SensorsList->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.SensorsList->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.SelectColorTypeCombo->currentIndex(), 1);
    EXPECT_EQ(dialog.VminEdit->text(), "40");
    // The dialog has not been shown, so plain visibility would be false for both fields;
    // isVisibleTo tells what would appear if it were.
    EXPECT_FALSE(dialog.ColorBox->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.VmaxEdit->isVisibleTo(&dialog));

    // A group, and an object the map does not hold, leave the list as it was.
    for (const QString node : {"Fleet", "Ghost"}) {
        Click(node);
        EXPECT_EQ(Entries().size(), 10);
        EXPECT_EQ(dialog.VmaxEdit->text(), "110");
    }
    // An edited path's chart mask decides the checks.
    TTrackContainer path;
    // Bit 1 alone: the speed entry is off and the sending entry is on, whatever the object's own
    // PathSensors say.
    path.SensorItemMask = 0x2;
    dialog.EditedTrack = &path;
    Click("Bus 12");
    EXPECT_EQ(Entries(), (QStringList{"Speed diagram", "Sending of the data"}));
    EXPECT_EQ(dialog.SensorsList->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.SensorsList->item(1)->checkState(), Qt::Checked);
    // Clicking the unknown node must look the object up without inserting an empty one into the
    // map.
    EXPECT_EQ(objects.count(UnknownId), 0u);
}

// Goes through the refusals one after another in a single dialog. Each step corrects the previous
// fault, so the next check is reached, and the recorded warnings are counted on from 0.
TEST_F(TrackDlgFixture, RefusesWhatThePathCannotBeMadeOf) {
    Click("Fleet");
    dialog.Button1Click();
    EXPECT_EQ(dialog.Warnings.value(0), "Choose an object in the list!");

    Click("Truck 7");
    dialog.TimeFrom1->setTime(QTime(10, 0));
    // 59 seconds is refused as too short a period.
    dialog.TimeTo1->setTime(QTime(10, 0, 59));
    dialog.Button1Click();
    EXPECT_EQ(dialog.Warnings.value(1), "Please check the time settings!");
    // Now the end, 4 March 23:00, lies before the start, 5 March 10:00, which brings the same
    // warning.
    dialog.DateTo1->setDate(QDate(2024, 3, 4));
    dialog.TimeTo1->setTime(QTime(23, 0));
    dialog.Button1Click();
    EXPECT_EQ(dialog.Warnings.value(2), "Please check the time settings!");

    // The lowest date is moved back first so that December can be chosen. The period then spans
    // about three months, more than the dialog grants.
    dialog.SetMinDate(EncodeDate(2023, 1, 1));
    dialog.DateFrom1->setDate(QDate(2023, 12, 1));
    dialog.DateTo1->setDate(QDate(2024, 3, 4));
    dialog.Button1Click();
    EXPECT_TRUE(dialog.Warnings.value(3).startsWith("Sorry, but you asked too much time!"));

    // Five digital sensors are one more than a path holds.
    dialog.DateFrom1->setDate(QDate(2024, 3, 5));
    dialog.DateTo1->setDate(QDate(2024, 3, 5));
    dialog.VminEdit->setText("10");
    // Entries 2 to 6 are Ignition, Door, Pump, Boom and Alarm, the five digital sensors.
    for (int entry = 2; entry <= 6; ++entry)
        Check(entry, true);
    dialog.Button1Click();
    EXPECT_EQ(dialog.Warnings.value(4),
              "A path can chart at most 6 analog and 4 digital sensors: please check fewer sensors.");
    // Still 0, so none of the refusals closed the dialog.
    EXPECT_EQ(dialog.result(), 0);
    Check(6, false);
    dialog.Button1Click();
    // With four digital sensors left nothing new is recorded, and the size stays at the five
    // earlier warnings.
    EXPECT_EQ(dialog.Warnings.size(), 5);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(TrackDlgFixture, ChecksTheSpeedBoundsOnlyWhenColouringBySpeed) {
    Click("Truck 7");
    struct Case {
        QString vmin, vmax;
        bool accepted;
    };
    // The minimum may reach 150 and the maximum 200; one more on either is refused, and so are
    // equal bounds. Text that is not a number passes as the minimum but not as the maximum.
    const Case cases[] = {{"150", "200", true}, {"151", "200", false}, {"0", "201", false},
                          {"80", "80", false},  {"x", "90", true},     {"30", "y", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE((c.vmin + "/" + c.vmax).toStdString());
        dialog.Warnings.clear();
        dialog.VminEdit->setText(c.vmin);
        dialog.VmaxEdit->setText(c.vmax);
        dialog.Button1Click();
        EXPECT_EQ(dialog.Warnings.isEmpty(), c.accepted) << dialog.Warnings.join("|").toStdString();
    }
    // The same 80/80 that was refused above passes once the path is not coloured by speed.
    dialog.SelectColorTypeCombo->setCurrentIndex(0);
    dialog.VminEdit->setText("80");
    dialog.VmaxEdit->setText("80");
    dialog.Warnings.clear();
    dialog.Button1Click();
    EXPECT_TRUE(dialog.Warnings.isEmpty());
}

TEST_F(TrackDlgFixture, OkStoresTheObjectsChartAndColouringChoice) {
    // Sets bits 0, 2, 20 and 31. The truck's list has ten entries, so bits 20 and 31 belong to
    // none of them.
    objects[TruckId].PathSensors = int(0x80000005u | (1u << 20)); // bits past the list are kept
    Click("Truck 7");
    TTrackContainer path;
    // Set after the click, so the checks shown still come from the object's mask and not from the
    // new path's.
    dialog.EditedTrack = &path;
    Check(0, false);
    Check(1, true);
    Check(9, true);
    dialog.SelectColorTypeCombo->setCurrentIndex(0);
    // Neither field holds a number. As the speed bounds are not in use, OK accepts them and stores
    // the defaults 30 and 90 instead.
    dialog.VminEdit->setText("fast");
    dialog.VmaxEdit->setText("");
    dialog.Button1Click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const TSMovePoint &truck = objects[TruckId];
    // Bit 0 was unchecked, bits 1 and 9 were checked and bit 2 was left alone, while 20 and 31
    // pass through. The result is 0x80100206.
    EXPECT_EQ(quint32(truck.PathSensors), 0x80000000u | (1u << 20) | 0x2u | 0x4u | (1u << 9));
    EXPECT_EQ(truck.LineType, 0);
    EXPECT_EQ(truck.MinVel, 30);
    EXPECT_EQ(truck.MaxVel, 90);
    // Taken over from the truck's ooCheckVoltage option.
    EXPECT_TRUE(path.CheckVoltage);

    // An object the map does not hold closes with OK and stores nothing.
    dialog.setResult(0);
    Click("Ghost");
    dialog.Button1Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(objects.count(UnknownId), 0u);
}

TEST_F(TrackDlgFixture, SearchMovesThroughTheMatchesAndStartsOver) {
    Click("Bus 12");
    // Capitals against the caption "Truck 7" show that case does not matter.
    QTest::keyClicks(dialog.SearchEdit, "TRUCK");
    dialog.SearchBut->click();
    EXPECT_EQ(dialog.SelectedObjectId(), TruckId);
    // The bar holds the place of the match in the tree. It is remembered so that the third search
    // can be seen to find the same node again.
    const int after = dialog.ProgressBar->value();
    EXPECT_GT(after, 0);
    dialog.SearchBut->click();
    // A search goes on below the last match. When nothing is left it sets the place back to 0 and
    // keeps the selection, so the next click searches from the top.
    EXPECT_EQ(dialog.ProgressBar->value(), 0) << "no match below: the search starts over";
    EXPECT_EQ(dialog.SelectedObjectId(), TruckId);
    dialog.SearchBut->click();
    EXPECT_EQ(dialog.ProgressBar->value(), after);

    dialog.SearchEdit->setText("nowhere");
    dialog.SearchBut->click();
    EXPECT_EQ(dialog.ProgressBar->value(), 0);
    EXPECT_EQ(dialog.SelectedObjectId(), TruckId);
}

// Enter must act as OK in whatever field has the focus, including those whose widgets handle keys
// themselves.
TEST_F(TrackDlgFixture, EnterInTheFieldsPressesOk) {
    Click("Truck 7");
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    for (QWidget *field : std::initializer_list<QWidget *>{dialog.SearchEdit, dialog.TimeFrom1, dialog.DateFrom1d,
                                                           dialog.LastSelectCombo, dialog.VminEdit, dialog.SensorsList}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Shown again in each round, because accepting the dialog hides it.
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The key goes to the widget that really holds the focus, which for a composite field may
        // be an inner editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(accepted.count(), 1);
        accepted.clear();
    }
}

TEST_F(TrackDlgFixture, PeriodPagesPresetsAndShifts) {
    dialog.sPageControl1->setCurrentIndex(TTrackParamsFrm::PageLast);
    // Entry 6 is the last hour: the clock's 12:00 gives a start of 11:00.
    dialog.LastSelectCombo->setCurrentIndex(6);
    EXPECT_EQ(ToQDateTime(dialog.GetFrom()), QDateTime(QDate(2024, 3, 6), QTime(11, 0), Qt::UTC));
    now += 5 * OneMinute;
    // The period is computed from the clock when asked for, so five minutes later both ends have
    // moved along.
    EXPECT_EQ(ToQDateTime(dialog.GetFrom()), QDateTime(QDate(2024, 3, 6), QTime(11, 5), Qt::UTC));
    EXPECT_EQ(dialog.GetTo(), now);

    // Minutes since midnight: 1320 is 22:00, 360 is 06:00 and 840 is 14:00. The first shift starts
    // later than it ends, so it runs over midnight.
    const int starts[3] = {1320, 360, 840};
    const int ends[3] = {360, 840, 1320};
    dialog.ShiftStarts = starts;
    dialog.ShiftEnds = ends;
    // The shift tables take effect when the form is shown, so its handler is called after each
    // change of them.
    dialog.FormShow();
    dialog.sPageControl1->setCurrentIndex(TTrackParamsFrm::PageDays);
    EXPECT_EQ(dialog.DateFrom1->maximumDate(), QDate(2024, 3, 6));
    dialog.DateFrom1d->setDate(QDate(2024, 3, 5));
    dialog.sButton5->click();
    // The first shift belongs to the day on which it ends: for 5 March it begins at 22:00 on the
    // 4th.
    EXPECT_EQ(ToQDateTime(dialog.GetFrom()), QDateTime(QDate(2024, 3, 4), QTime(22, 0), Qt::UTC));
    EXPECT_EQ(ToQDateTime(dialog.GetTo()), QDateTime(QDate(2024, 3, 5), QTime(6, 0), Qt::UTC));
    dialog.sButton7->click();
    EXPECT_EQ(ToQDateTime(dialog.GetFrom()), QDateTime(QDate(2024, 3, 5), QTime(14, 0), Qt::UTC));
    EXPECT_EQ(ToQDateTime(dialog.GetTo()), QDateTime(QDate(2024, 3, 5), QTime(22, 0), Qt::UTC));

    // Start and end both 0 mean that there is no third shift, so its button and choice are
    // switched off while the first shift's stay usable.
    const int noThird[3] = {360, 840, 0};
    const int noThirdEnds[3] = {840, 1320, 0};
    dialog.ShiftStarts = noThird;
    dialog.ShiftEnds = noThirdEnds;
    dialog.FormShow();
    EXPECT_FALSE(dialog.sButton7->isEnabled());
    EXPECT_FALSE(dialog.ThirdSmen->isEnabled());
    EXPECT_TRUE(dialog.sButton5->isEnabled());

    dialog.PerPopupMenu->actions().at(3)->trigger(); // "This month"
    EXPECT_EQ(dialog.DateFrom1->date(), QDate(2024, 3, 1));
    // The month is taken whole, although the clock stands on the 6th.
    EXPECT_EQ(dialog.DateTo1->date(), QDate(2024, 3, 31)) << "the month's last day";
    dialog.PerPopupMenu->actions().at(5)->trigger(); // "Last 5 days"
    // Today counts as one of the five days: 2 to 6 March.
    EXPECT_EQ(dialog.DateFrom1->date(), QDate(2024, 3, 2));
    EXPECT_EQ(dialog.DateFrom1d->date(), QDate(2024, 3, 2));
    EXPECT_EQ(dialog.TimeTo1->time(), QTime(23, 59, 59, 999));
}

// A time typed with the keys a keyboard sends, a Shift before each ':', is
// the time of the path asked for.
TEST_F(TrackDlgFixture, TimesTypedFromAKeyboardAreThePeriodsTimes) {
    dialog.sPageControl1->setCurrentIndex(TTrackParamsFrm::PagePeriod);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The second time is typed without seconds and must still be read as 18:30:00.
    for (const auto &[field, typed] : {std::pair{dialog.TimeFrom1, "08:30:00"}, {dialog.TimeTo1, "18:30"}}) {
        ASSERT_TRUE(field->isVisible());
        Keyboard::Click(*field->findChild<QLineEdit *>(), 0);
        // Selecting the whole text first makes the typed keys replace the old time instead of
        // being added to it.
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        Keyboard::Type(typed);
    }
    // Moving the focus away ends the editing, so the values are read as they are when a user
    // leaves the field.
    dialog.SearchEdit->setFocus();
    EXPECT_EQ(dialog.TimeFrom1->time(), QTime(8, 30));
    EXPECT_EQ(dialog.TimeTo1->time(), QTime(18, 30));
}

// A date typed with the keys a keyboard sends, dots or digits alone, is the
// date of the path asked for.
TEST_F(TrackDlgFixture, DatesTypedFromAKeyboardAreThePeriodsDates) {
    dialog.sPageControl1->setCurrentIndex(TTrackParamsFrm::PagePeriod);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The same date order is typed with dots and without: "050324" is 5 March, and the two-digit
    // year 24 must become 2024.
    for (const auto &[field, typed] : {std::pair{dialog.DateFrom1, "04.03.24"}, {dialog.DateTo1, "050324"}}) {
        ASSERT_TRUE(field->isVisible());
        Keyboard::Click(*field->findChild<QLineEdit *>(), 0);
        // The old date has to be selected completely, as the typed text stands for a whole date.
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        Keyboard::Type(typed);
    }
    // Leaves the last date field, so its text is taken over before the dates are compared.
    dialog.SearchEdit->setFocus();
    EXPECT_EQ(dialog.DateFrom1->date(), QDate(2024, 3, 4));
    EXPECT_EQ(dialog.DateTo1->date(), QDate(2024, 3, 5));
}
