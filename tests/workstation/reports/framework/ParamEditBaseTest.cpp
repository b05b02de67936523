/*
 * Checks the base of the report parameter dialogs across five report kinds, above all where the
 * kinds differ: refusals, defaults, places in the settings file, tree marks, the geofence filter
 * and Enter. Make fills a dialog from the fixture's inputs and then loads a settings file. A test
 * changes the widgets and either confirms through Ok, which hands back the refusal text or an
 * empty one, or saves and inspects the file through Section and Sections. The dialogs read the
 * time from the fixture's now, so the expected dates stay fixed.
 */
#include "workstation/reports/framework/ParamEditBase.h"

#include "platform/inifile/IniFile.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"
#include "workstation/reports/framework/ReportObjectLists.h"
#include "workstation/reports/framework/ZoneFilterBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace TripsFixture;

namespace {

const QString ChooseObject = QStringLiteral("Choose an object in the list!");
const QString Borders = QStringLiteral("Check the start and end of the period!");
const QString TooShort = QStringLiteral("Please check the time settings!");
const QString NoZone = QStringLiteral("The geofence filter is on, but no geofence is checked!");

// A dialog of the base as the report of the given kind has it, with one key
// of its own to show where the dialogs' own keys go.
class TVariantDialog : public TParamEditBase {
public:
    // The kind goes straight to the base, so a single class serves for every report and the tests
    // can loop over kinds. The own key is a plain editable box handed to AddOption.
    TVariantDialog(TParamEditKind kind, TPeriodPresets::TClock clock)
        : TParamEditBase(kind, nullptr, std::move(clock)) {
        Speed = new QComboBox(this);
        Speed->setEditable(true);
        AddOption(Speed);
    }

    QComboBox *Speed;

protected:
    void ReadOwnKeys(const TCustomIniFile &file) override {
        // A file without MaxVel gives 60. The defaults test relies on this to see that ReadOwnKeys
        // runs even when there is no file.
        Speed->setCurrentText(
            QString::number(file.ReadInteger(QStringLiteral("Common"), QStringLiteral("MaxVel"), 60)));
    }
    void WriteOwnKeys(TCustomIniFile &file) const override {
        file.WriteInteger(QStringLiteral("Common"), QStringLiteral("MaxVel"), Speed->currentText().toInt());
    }
};

using TDialog = TTested<TVariantDialog>;

const TParamEditKind AllKinds[] = {TParamEditKind::RoadSafety, TParamEditKind::OverSpeed, TParamEditKind::Events,
                                   TParamEditKind::GeofenceVisits, TParamEditKind::Fuel};

// Labels a failure inside a loop over kinds. The return after the switch serves values outside the
// listed kinds.
std::string KindName(TParamEditKind kind) {
    switch (kind) {
    case TParamEditKind::RoadSafety:
        return "road safety";
    case TParamEditKind::OverSpeed:
        return "over-speed";
    case TParamEditKind::Events:
        return "events";
    case TParamEditKind::GeofenceVisits:
        return "geofence visits";
    case TParamEditKind::Fuel:
        return "fuel";
    }
    return "?";
}

// The file's sections in order, each with its lines.
std::vector<std::pair<QString, QStringList>> Sections(const QString &path) {
    std::vector<std::pair<QString, QStringList>> sections;
    for (const QString &line : QString::fromUtf8(FileText(path)).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'['))
            sections.emplace_back(line.mid(1, line.size() - 2), QStringList());
        else if (!sections.empty())
            sections.back().second << line.trimmed();
    }
    return sections;
}

// Returns the lines of the first section with that name. A name the file lacks gives an empty
// list, so a contains check on it is simply false.
QStringList Section(const QString &path, const QString &name) {
    for (const auto &[section, lines] : Sections(path))
        if (section == name)
            return lines;
    return {};
}

struct ParamEditBaseTest : ::testing::Test, TDialogInputs {
    // A dialog filled as its report fills it, its settings from file.
    std::unique_ptr<TDialog> Make(TParamEditKind kind, quint64 objectId = 0, const QString &file = "none.rpi") {
        // The clock lambda reads now at each call and holds the fixture's this, so a dialog must
        // not outlive the fixture.
        auto dialog = std::make_unique<TDialog>(kind, [this] { return now; });
        // The dialog is given bare pointers here, so both arrays have to live as long as it does.
        dialog->ShiftStarts = starts.data();
        dialog->ShiftEnds = ends.data();
        dialog->FillZoneLists(zones);
        dialog->SetTimeFrom(EncodeDate(2024, 1, 1));
        dialog->SetTimeTo(EncodeDate(2024, 1, 2));
        dialog->FillObjectsTree(mainTree, objects, objectId);
        // Loading comes last because it replaces what was set above: the defaults test finds 6
        // March where January was set, and no marks although filling the tree made some.
        dialog->LoadSettings(folder.filePath(file));
        return dialog;
    }

    // Sets a period from 5 March 2024 10:00. A negative length gives a reversed one: minus one
    // minute ends at 09:59.
    static void SetPeriod(TDialog &dialog, TDateTime length) {
        const TDateTime start = EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0));
        dialog.SetTimeFrom(start);
        dialog.SetTimeTo(start + length);
    }

    // A fresh set for each test, so a test may erase or change geofences without touching the
    // next.
    TZonesList zones = Zones();
};

} // namespace

// Tries three lengths. Minus one minute is refused by every kind, but with a different text for
// geofence visits; 30 seconds is too short for all; exactly one minute passes, so the lower limit
// includes the minute.
TEST_F(ParamEditBaseTest, AReversedPeriodGetsTheLengthRefusalInTheGeofenceVisitsDialogOnly) {
    for (const TParamEditKind kind : AllKinds) {
        auto dialog = Make(kind);
        // The object is marked together with its group, so the object check passes and the message
        // seen comes from the period alone.
        dialog->ObjectsTree->ApplyMarks({1, Truck1});
        SetPeriod(*dialog, -OneMinute);
        EXPECT_EQ(Ok(*dialog), kind == TParamEditKind::GeofenceVisits ? TooShort : Borders) << KindName(kind);
        // value(0) gives a default icon when no message was shown, so a missing message fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(dialog->Icons.value(0), QMessageBox::Warning);
        SetPeriod(*dialog, 30 * OneSecond);
        EXPECT_EQ(Ok(*dialog), TooShort) << KindName(kind);
        SetPeriod(*dialog, OneMinute);
        EXPECT_EQ(Ok(*dialog), "") << KindName(kind);
    }
}

TEST_F(ParamEditBaseTest, WithoutAFileEachDialogStartsFromItsDefaults) {
    const struct {
        TParamEditKind kind;
        QString end;
        QString cacheSection; // none: no "Use cache"
        QString pageSection;
    } cases[] = {
        {TParamEditKind::RoadSafety, "06.03.2024 23:59:59.000", "AccelRep", "RunStayRep"},
        {TParamEditKind::OverSpeed, "06.03.2024 23:59:59.000", "Common", "RunStayRep"},
        {TParamEditKind::Events, "06.03.2024 23:59:59.000", "", "RunStayRep"},
        {TParamEditKind::GeofenceVisits, "06.03.2024 23:59:59.000", "Common", "RunStayRep"},
        {TParamEditKind::Fuel, "07.03.2024 00:00:00.000", "Common", "Report"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        auto dialog = Make(c.kind);
        // Moves the page and the cache choice away from their defaults before loading again, which
        // shows that a load without a file resets them and does not leave them as they were.
        dialog->TimePageControl->setCurrentIndex(TReportPeriodPages::PageDays);
        dialog->UseCach->setChecked(false);
        dialog->LoadSettings(folder.filePath("none.rpi"));
        // The default period is the whole of today. Fuel ends it at the next midnight, the other
        // kinds one second earlier at 23:59:59.
        EXPECT_EQ(Period(*dialog), "06.03.2024 00:00:00.000 - " + c.end);
        EXPECT_EQ(dialog->TimePageControl->currentIndex(), TReportPeriodPages::PagePeriod);
        EXPECT_TRUE(dialog->ObjectsTree->MarkedIds().empty());
        EXPECT_EQ(dialog->UseCach->isHidden(), c.cacheSection.isEmpty());
        if (!c.cacheSection.isEmpty()) {
            EXPECT_TRUE(dialog->UseCach->isChecked());
        }
        EXPECT_EQ(dialog->Speed->currentText(), "60") << "the dialog's own keys read as well";

        // The page and the cache choice go where the dialog keeps them.
        const QString path = folder.filePath("saved.rpi");
        dialog->TimePageControl->setCurrentIndex(TReportPeriodPages::PageDays);
        dialog->UseCach->setChecked(false);
        ASSERT_TRUE(dialog->SaveSettings(path));
        EXPECT_TRUE(Section(path, c.pageSection).contains("TimeSelect=1"));
        // The bounds go to RunStayRep for every kind, even for fuel, whose page choice is kept in
        // Report. The next check makes sure the page is not written to both.
        EXPECT_TRUE(Section(path, "RunStayRep").filter(QRegularExpression("^Time(From|To)=")).size() == 2);
        EXPECT_EQ(Section(path, "RunStayRep").join(' ').contains("TimeSelect"), c.pageSection == "RunStayRep");
        EXPECT_EQ(Section(path, c.cacheSection).contains("UseCach=0"), !c.cacheSection.isEmpty());
        // Searches the whole file, so a cache key written to some other section would be noticed
        // as well.
        EXPECT_EQ(FileText(path).contains("UseCach"), !c.cacheSection.isEmpty());
        EXPECT_EQ(Sections(path).front().first, c.pageSection) << "the period first";

        auto again = Make(c.kind, 0, "saved.rpi");
        EXPECT_EQ(again->TimePageControl->currentIndex(), TReportPeriodPages::PageDays);
        EXPECT_EQ(Period(*again), "06.03.2024 00:00:00.000 - " + c.end);
        // The events dialog saved no cache choice, so it comes back with the default, checked. The
        // others come back unchecked, as saved.
        EXPECT_EQ(again->UseCach->isChecked(), c.cacheSection.isEmpty());
    }
}

// The road safety report alone takes no object check; it and the over-speed
// report read every marked object node, whatever its group's mark.
TEST_F(ParamEditBaseTest, AnObjectUnderAnUnmarkedGroupCountsWhereTheReportReadsNoGroups) {
    const struct {
        TParamEditKind kind;
        QString message;
    } cases[] = {
        {TParamEditKind::RoadSafety, ""},       {TParamEditKind::OverSpeed, ChooseObject},
        {TParamEditKind::Events, ChooseObject}, {TParamEditKind::GeofenceVisits, ChooseObject},
        {TParamEditKind::Fuel, ChooseObject},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(KindName(c.kind));
        auto dialog = Make(c.kind);
        SetPeriod(*dialog, OneHour);
        dialog->ObjectsTree->ApplyMarks({Truck1}); // its group "Trucks" unmarked
        EXPECT_EQ(Ok(*dialog), c.message);
        if (!c.message.isEmpty()) {
            // A missing object is shown as critical, while a wrong period in the first test is a
            // warning.
            EXPECT_EQ(dialog->Icons.value(0), QMessageBox::Critical);
        }
        if (c.kind != TParamEditKind::RoadSafety && c.kind != TParamEditKind::OverSpeed)
            continue;
        TReportObjectLists lists;
        // Goes on to what a report does after the dialog closes: the marks are copied into the
        // report's lists and read once by objects and once by groups. The object walk finds Truck
        // 1; the group walk finds nothing, since the group has no mark.
        lists.CopyObjectTree(*dialog->ObjectsTree, 0);
        lists.FillCheckedObjects();
        ASSERT_EQ(lists.ObjectCount(), 1);
        EXPECT_EQ(lists.ObjectIdAt(0), Truck1);
        EXPECT_EQ(lists.ObjectText(0), "Truck 1");
        lists.FillGroupList();
        EXPECT_EQ(lists.GroupCount(), 0) << "a walk by groups would have left it out";
    }
}

TEST_F(ParamEditBaseTest, TheTreeIsMarkedAndPreselectedByTheReportsRule) {
    // Gives the text of the single selected node, otherwise the number of selected nodes, so "0"
    // in the table means that nothing is selected.
    const auto selected = [](const TDialog &dialog) {
        const QList<QTreeWidgetItem *> nodes = dialog.ObjectsTree->selectedItems();
        return nodes.size() == 1 ? nodes[0]->text(0) : QString::number(nodes.size());
    };
    const struct {
        TParamEditKind kind;
        quint64 objectId;
        QString selected; // a count when not one node
        size_t marked;    // before the settings load
    } cases[] = {
        {TParamEditKind::Events, Truck2, "Truck 2", 6},
        {TParamEditKind::Events, Huge, "Bus 4", 6},
        {TParamEditKind::Events, 0, "Buses", 6}, // the first node with data: a group
        {TParamEditKind::GeofenceVisits, Truck1, "Truck 1", 6},
        {TParamEditKind::GeofenceVisits, 777, "0", 6},
        {TParamEditKind::RoadSafety, Truck2, "0", 6},
        {TParamEditKind::OverSpeed, 0, "0", 6},
        {TParamEditKind::Fuel, Truck2, "0", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(KindName(c.kind) + " " + std::to_string(c.objectId));
        auto dialog = Make(c.kind);
        // Selects another node before filling again, so the expected selection can only come from
        // the second fill. For the kinds that expect "0" it also shows that the old selection does
        // not survive.
        dialog->ObjectsTree->setCurrentItem(Node(*dialog->ObjectsTree, "Trucks"));
        dialog->FillObjectsTree(mainTree, objects, c.objectId);
        EXPECT_EQ(selected(*dialog), c.selected);
        EXPECT_EQ(dialog->ObjectsTree->MarkedIds().size(), c.marked);
        EXPECT_EQ(objects.size(), 4u) << "no object added to the map's";
    }
}

TEST_F(ParamEditBaseTest, MarksComeBackFromTheFileAsStored) {
    auto dialog = Make(TParamEditKind::Fuel);
    dialog->ObjectsTree->ApplyMarks({2, Huge, Truck1});
    dialog->Speed->setCurrentText("90");
    const QString path = folder.filePath("r3.rpi");
    ASSERT_TRUE(dialog->SaveSettings(path));
    // The ids are chosen to break narrower types. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, and 4294967297 is 2^32 + 1, which 32 bits would cut down to 1, the id of a
    // group.
    EXPECT_EQ(Section(path, "Objects"), (QStringList{"2=2", "9007199254740993=2", "4294967297=2"}));
    EXPECT_EQ(Sections(path).back().first, "Objects") << "the dialog's own keys before the marks";
    auto again = Make(TParamEditKind::Fuel, 0, "r3.rpi");
    EXPECT_EQ(again->ObjectsTree->MarkedIds(), (std::vector<quint64>{2, Huge, Truck1}));
    EXPECT_EQ(again->Speed->currentText(), "90");

    // Only 2 marks a node; 3 and 4 are not marks of ours.
    ASSERT_TRUE(WriteFileText(path, "[Objects]\n1=2\n22=3\n4294967297=4\n33=1\n"));
    // Filling marks six nodes for the events kind. Finding exactly {1} afterwards shows that the
    // load also clears marks the file does not carry.
    auto stored = Make(TParamEditKind::Events, 0, "r3.rpi");
    EXPECT_EQ(stored->ObjectsTree->MarkedIds(), (std::vector<quint64>{1}));
}

// Return in TimeFrom1 accepts the over-speed dialog but not the geofence visits one, while Return
// in TimeTo2 accepts both. The marks and the hour's length are valid, so no refusal can get in the
// way.
TEST_F(ParamEditBaseTest, EnterInThePeriodTimesPressesOkBesideTheGeofenceVisitsDialog) {
    for (const TParamEditKind kind : {TParamEditKind::OverSpeed, TParamEditKind::GeofenceVisits}) {
        auto dialog = Make(kind);
        dialog->ObjectsTree->ApplyMarks({1, Truck1});
        SetPeriod(*dialog, OneHour);
        QTest::keyClick(dialog->TimeFrom1, Qt::Key_Return);
        EXPECT_EQ(dialog->result() == QDialog::Accepted, kind != TParamEditKind::GeofenceVisits) << KindName(kind);
        // Puts the result back, otherwise the second check could pass on the acceptance left by
        // the first key.
        dialog->setResult(QDialog::Rejected);
        QTest::keyClick(dialog->TimeTo2, Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << KindName(kind);
    }
}

TEST_F(ParamEditBaseTest, OnlyTheOverSpeedAndEventsDialogsFilterByGeofences) {
    for (const TParamEditKind kind : AllKinds) {
        auto dialog = Make(kind);
        const bool filters = kind == TParamEditKind::OverSpeed || kind == TParamEditKind::Events;
        // ASSERT stops here on a mismatch, since the list behind the filter is used below. Kinds
        // without the box must still answer GetSelectedZones, with an empty list.
        ASSERT_EQ(dialog->ZoneBox != nullptr, filters) << KindName(kind);
        EXPECT_TRUE(dialog->GetSelectedZones().empty());
        if (filters) {
            // The list stays disabled until the filter is switched on.
            EXPECT_FALSE(dialog->ZonesCheckListBox->isEnabled());
        }
    }
    EXPECT_EQ(Make(TParamEditKind::OverSpeed)->ZoneFilterCheckBox->text(), "Show only violations");
    EXPECT_EQ(Make(TParamEditKind::Events)->ZoneFilterCheckBox->text(), "Show only events");
}

// Follows one choice through the dialog: the refusal with nothing checked, the two lists excluding
// each other, the copies handed out, and the keys saved. The rows are Market, Depot and Port.
TEST_F(ParamEditBaseTest, TheGeofenceListsHandTheReportItsOwnCopies) {
    auto dialog = Make(TParamEditKind::OverSpeed);
    QListWidget *inside = dialog->ZonesCheckListBox;
    QListWidget *outside = dialog->ZonesCheckListBox2;
    ASSERT_EQ(inside->count(), 3);
    SetPeriod(*dialog, OneHour);
    dialog->ObjectsTree->ApplyMarks({1, Truck1});
    // click() also emits clicked, as a user's click does; setChecked would emit only the toggle
    // signals.
    dialog->ZoneFilterCheckBox->click();
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_EQ(Ok(*dialog), NoZone);
    EXPECT_EQ(dialog->Icons.value(0), QMessageBox::Critical);

    inside->item(2)->setCheckState(Qt::Checked);
    outside->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(inside->item(2)->checkState(), Qt::Unchecked) << "checked outside: no longer inside";
    // Unmarking all inside checks every row outside, whereas unchecking the single Depot row below
    // leaves it in neither list. Market, checked inside, leaves the outside list, so one geofence
    // inside and one outside remain.
    dialog->ZoneBox->InsZonePopupMenu->actions().at(1)->trigger(); // "Unmark all" inside
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(outside->item(row)->checkState(), Qt::Checked) << row;
    inside->item(0)->setCheckState(Qt::Checked);    // Market inside
    outside->item(1)->setCheckState(Qt::Unchecked); // Depot neither
    EXPECT_EQ(Ok(*dialog), "");

    // Changes the fixture's geofences after the dialog was filled. The choice must still hold
    // Market, and Port with its radius of 800 and its one point, so the dialog cannot be reading
    // from this map any more.
    zones.erase(2); // Market gone from the map, Port changed
    zones[9].Radius = 5;
    zones[9].Points.clear();
    const TZoneFilterList chosen = dialog->GetSelectedZones();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].Zone.Name, "Market");
    EXPECT_EQ(chosen[0].Mode, TZoneFilter::Inside);
    EXPECT_EQ(chosen[1].Zone.Name, "Port");
    EXPECT_EQ(chosen[1].Mode, TZoneFilter::Outside);
    EXPECT_EQ(chosen[1].Zone.Radius, 800);
    EXPECT_EQ(chosen[1].Zone.Points.size(), 1u);

    const QString path = folder.filePath("r6.rpi");
    ASSERT_TRUE(dialog->SaveSettings(path));
    // 1 stands for inside and 2 for outside. Depot, in neither list, gets no line.
    EXPECT_EQ(Section(path, "Zones"), (QStringList{"Market=1", "Port=2"}));
    EXPECT_TRUE(Section(path, "Common").contains("ZonesFilter=1"));
    dialog->ZoneFilterCheckBox->click();
    EXPECT_TRUE(dialog->GetSelectedZones().empty()) << "the filter off";
}

TEST_F(ParamEditBaseTest, StoredGeofenceChoicesCheckTheirLists) {
    // The lines are in another order than the rows, so the choices have to be matched by name.
    // Depot=0 is an explicit "neither".
    ASSERT_TRUE(
        WriteFileText(folder.filePath("r7.rpi"), "[Common]\nZonesFilter=1\n[Zones]\nPort=2\nDepot=0\nMarket=1\n"));
    auto dialog = Make(TParamEditKind::Events, 0, "r7.rpi");
    EXPECT_TRUE(dialog->ZoneFilterCheckBox->isChecked());
    EXPECT_TRUE(dialog->ZonesCheckListBox->isEnabled());
    const Qt::CheckState expected[][2] = {
        {Qt::Checked, Qt::Unchecked},   // Market inside
        {Qt::Unchecked, Qt::Unchecked}, // Depot neither
        {Qt::Unchecked, Qt::Checked},   // Port outside
    };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(dialog->ZonesCheckListBox->item(row)->checkState(), expected[row][0]) << row;
        EXPECT_EQ(dialog->ZonesCheckListBox2->item(row)->checkState(), expected[row][1]) << row;
    }
}

TEST_F(ParamEditBaseTest, TheFuelDialogsEndMayPassTodaySoItsDefaultPeriodGoes) {
    auto fuel = Make(TParamEditKind::Fuel);
    fuel->ObjectsTree->ApplyMarks({1, Truck1});
    fuel->show();
    // The signal is emitted by hand, as after typing in the end date. The fuel period must keep
    // its end on the 7th, a day past today, and still be accepted.
    emit fuel->DateTo1->editingFinished();
    EXPECT_EQ(Period(*fuel), "06.03.2024 00:00:00.000 - 07.03.2024 00:00:00.000");
    EXPECT_EQ(Ok(*fuel), "");
    fuel->hide();

    // The others keep their end on today.
    auto speed = Make(TParamEditKind::OverSpeed);
    // The end is put an hour into tomorrow. Once the dialog is shown, its date is back on the 6th.
    speed->SetTimeTo(EncodeDateTime(QDate(2024, 3, 7), QTime(1, 0)));
    speed->show();
    EXPECT_EQ(speed->DateTo1->date(), QDate(2024, 3, 6));
    speed->hide();
}
