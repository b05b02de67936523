/*
 * Runs the zones list window against a real map form holding three zones, with file dialogs and
 * questions answered by the test. Actions are triggered as a user would, and then the rows, the
 * map's zones, the messages and the written files are compared. List and map share the same zones,
 * so the list must be destroyed first. Showing a selected zone on the map happens later, from a
 * timer, so tests of that wait for it or trigger the show action themselves.
 */
#include "tests/support/Eventually.h"
#include "workstation/map/geofences/ZonesListUnit.h"

#include "tests/support/FileText.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/workstation/core/SessionFakes.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/map/MapWindow2.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Counts the redraws the list asks for.
class TCountingMap : public TIMapShowForm {
public:
    using TIMapShowForm::TIMapShowForm;
    // Counts and then passes the call on, so the map still behaves as it does in use.
    void RedrawMap() override {
        ++redraws;
        TIMapShowForm::RedrawMap();
    }
    int redraws = 0;
};

// The file dialogs answered with a file and the index of its filter.
class TAnsweredList : public TZonesListForm {
public:
    using TZonesListForm::TZonesListForm;
    QString file;
    // Index into the dialog's name filters: 0 for zone lists, 1 for control points, 2 for the
    // third kind.
    int filter = 0;
    int dialogs = 0;

protected:
    // Selecting the filter matters as much as the file, since it decides how the file is read.
    // value() gives an empty string for an index out of range.
    bool RunDialog(QFileDialog &dialog) override {
        ++dialogs;
        dialog.selectNameFilter(dialog.nameFilters().value(filter));
        dialog.selectFile(file);
        return true;
    }
};

// The type is a plain number so that a test can also store one the list has no name for, such as
// 7.
TZone Zone(const QString &name, const QString &address, quint32 type, TZonePointsList points) {
    TZone zone;
    zone.Name = name;
    zone.Address = address;
    zone.Type = type;
    zone.Points = std::move(points);
    return zone;
}

class ZonesListTest : public ::testing::Test {
protected:
    // The zones and the folder have to exist before the list is built and filled. Numbers 0, 1 and
    // 5 leave a gap, so row positions and zone numbers differ from the third row on.
    ZonesListTest() {
        map = std::make_unique<TCountingMap>(nullptr, nullptr);
        map->Messenger = &messenger;
        map->TileCacheFolders = {dataHome.FilePath("common")};
        map->Zones[0] = Zone("Depot", "Port road 1", TZone::Circle, {{55.70, 37.60, 0}});
        map->Zones[1] = Zone("Warehouse", "Depot lane", 2, {{55.0, 37.0, 0}, {55.2, 37.4, 0}, {55.1, 37.2, 0}});
        map->Zones[5] = Zone("Yard", "by the depot", 7, {{56.0, 38.0, 0}});
        EXPECT_TRUE(QDir().mkpath(Folder()));
        list = new TAnsweredList(nullptr, Folder(), map->ZonesListLinks());
        list->FillZonesList();
    }
    // The body runs before the members are destroyed, so the list goes while the map and messenger
    // it uses still exist.
    ~ZonesListTest() override { delete list; }

    QString Folder() const { return dataHome.FilePath("Zones/disp"); }
    QString Cell(int row, int column) const { return list->ZonesList->topLevelItem(row)->text(column); }
    int Rows() const { return list->ZonesList->topLevelItemCount(); }
    QStringList Names() const {
        QStringList names;
        for (const auto &[number, zone] : map->Zones)
            names << QString::number(number) + ':' + zone.Name;
        return names;
    }
    // Making a row current also selects it, which enables the row actions and leads to the timed
    // show on the map.
    void Select(int row) { list->ZonesList->setCurrentItem(list->ZonesList->topLevelItem(row)); }

    TScopedDataHome dataHome;
    TRecordingMessenger messenger;
    std::unique_ptr<TCountingMap> map;
    TAnsweredList *list;
};

TEST_F(ZonesListTest, RowsMirrorTheZonesAndTheSearchTextCountsCase) {
    ASSERT_EQ(Rows(), 3);
    // Column 0 is the row's position counted from 1, not the zone number: zone 5 shows "3" and
    // keeps its 5 in the UserRole data. Type 2 reads as a route, and type 7 leaves the type cell
    // blank.
    const QStringList route{"2", "Warehouse", TZonesListForm::tr("Route"), "+", "+", "Depot lane"};
    const QStringList other{"3", "Yard", "", "+", "+", "by the depot"};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(Cell(1, column), route[column]);
        EXPECT_EQ(Cell(2, column), other[column]);
    }
    EXPECT_EQ(Cell(0, 2), TZonesListForm::tr("Circle"));
    EXPECT_EQ(list->ZonesList->topLevelItem(2)->data(0, Qt::UserRole).toUInt(), 5u);

    list->SearchEdit->setText("depot");
    list->SearchButton->click();
    ASSERT_EQ(Rows(), 1); // "Depot" and "Depot lane" hold it only with a capital
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Cell(0, 1), "Yard");
    // Names and addresses are both searched: "Depot" matches the first zone by name and Warehouse
    // by "Depot lane". FillZonesList() reads the search text itself, so no click is needed, and
    // the matches are numbered 1 and 2.
    list->SearchEdit->setText("Depot");
    list->FillZonesList();
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(1, 0), "2");
    EXPECT_EQ(Cell(1, 1), "Warehouse");
}

TEST_F(ZonesListTest, LoadAnsweredNoChangesNothingAndABadFileLeavesTheZonesAsTheyWere) {
    ASSERT_TRUE(WriteFileText(Folder() + "/other.zlt", "[Main]\nNum=1\n[0]\nName=New\nPts0=1,2;\nPtsN=1\n"));
    // The second zone's point has "x" for a number, so the error comes after the first zone was
    // read.
    ASSERT_TRUE(WriteFileText(Folder() + "/bad.zlt", "[Main]\nNum=2\n[0]\nName=A\n[1]\nPts0=1,x;\nPtsN=1\n"));
    const QStringList before = Names();
    list->file = Folder() + "/other.zlt";
    // The question is recorded and answered no; zones and rows must both stay.
    messenger.answer = false;
    list->ActionLoadFromFile->trigger();
    EXPECT_EQ(messenger.questions, QStringList{TZonesListForm::tr("Delete all of the geofences?")});
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(Rows(), 3);

    messenger.answer = true;
    list->file = Folder() + "/bad.zlt";
    list->ActionLoadFromFile->trigger();
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].contains("bad.zlt")) << messenger.errors[0].toStdString();
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(Rows(), 3);
    // Neither the refused load nor the failed one may write the dispatcher's list.
    EXPECT_FALSE(QFile::exists(list->DefaultListPath));

    list->file = Folder() + "/other.zlt";
    list->ActionLoadFromFile->trigger();
    EXPECT_EQ(Names(), QStringList{"0:New"});
    EXPECT_EQ(Rows(), 1);
}

TEST_F(ZonesListTest, AddFromFileAppendsControlPointsAndWritesTheWholeListAtOnce) {
    // The extension is in capitals on purpose, and the first gate has no Radius, which must not
    // stop the file from loading.
    ASSERT_TRUE(WriteFileText(Folder() + "/gates.CPL", "[Points]\n1=G1\n2=G2\n[G1]\nName=Gate 1\nLat=55.5\nLong=37.5\n"
                                                       "[G2]\nName=Gate 2\nRadius=30\nLat=55.6\nLong=37.6\n"));
    int changes = 0;
    // Counts notifications: two gates are added, but listeners hear of it once.
    list->OnListChanged = [&](QObject *sender) {
        EXPECT_EQ(sender, list);
        ++changes;
    };
    list->file = Folder() + "/gates.CPL";
    list->filter = 1;
    list->ActionAddFromFile->trigger();
    EXPECT_TRUE(messenger.questions.isEmpty());
    // Zones are appended after the highest number, 5, so the gates become 6 and 7, and no question
    // is asked because nothing is deleted.
    EXPECT_EQ(Names(), (QStringList{"0:Depot", "1:Warehouse", "5:Yard", "6:Gate 1", "7:Gate 2"}));
    EXPECT_EQ(map->Zones[7].Radius, 30);
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(changes, 1);
    // Written before the window closes: a crash now loses nothing.
    QSettings written(list->DefaultListPath, QSettings::IniFormat);
    // Sections are numbered by position and not by zone number: five zones fill sections 0 to 4,
    // so zone 7, "Gate 2", is found in section 4.
    EXPECT_EQ(written.value("Main/Num").toInt(), 5);
    EXPECT_EQ(written.value("0/Name").toString(), "Depot");
    EXPECT_EQ(written.value("4/Name").toString(), "Gate 2");
    EXPECT_EQ(written.value("1/Type").toInt(), 2);
}

// Control points chosen while the dialog's type is left at lists: the box
// says what the file is, and the zones stay as they were.
TEST_F(ZonesListTest, ControlPointsOpenedAsAListAreNamedForTheirKind) {
    ASSERT_TRUE(WriteFileText(Folder() + "/gates.cpl", "[Points]\n1=G1\n[G1]\nName=Gate 1\nLat=55.5\nLong=37.5\n"));
    const QStringList before = Names();
    list->file = Folder() + "/gates.cpl";
    // The filter asks for a zone list although the extension says control points. The mismatch has
    // to be reported and not quietly resolved in favour of either.
    list->filter = 0;
    list->ActionAddFromFile->trigger();
    ASSERT_EQ(messenger.errors.size(), 1);
    // Uses the translation context of the message's source, so the comparison also holds when a
    // translation is loaded.
    const auto tr = [](const char *text) { return QCoreApplication::translate("ZoneFiles", text); };
    EXPECT_EQ(messenger.errors[0].toStdString(),
              tr("The file %1 is %2, not %3.")
                  .arg(QDir::toNativeSeparators(list->file), tr("a control-point file"), tr("a zone list"))
                  .toStdString());
    EXPECT_EQ(Names(), before);
    EXPECT_FALSE(QFile::exists(list->DefaultListPath));
}

// An empty file of any kind is no list of no zones: it is shown, named, and
// neither replaces nor adds to the zones.
TEST_F(ZonesListTest, EmptyFilesOfEveryKindAreShownAndChangeNothing) {
    const QStringList before = Names();
    // Each kind of file is tried with both actions: clear picks the load that replaces the zones,
    // otherwise the one that adds to them.
    const struct {
        const char *name;
        int filter;
        bool clear;
    } cases[] = {
        {"empty.zlt", 0, true}, {"empty.cpl", 1, true}, {"empty.chp", 2, true},
        {"empty-add.zlt", 0, false}, {"empty-add.cpl", 1, false}, {"empty-add.chp", 2, false},
    };
    // Answered yes, so the replacing loads get past their question and reach the empty file.
    messenger.answer = true;
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteFileText(Folder() + '/' + c.name, ""));
        // Cleared each round, so that one error means one for this file.
        messenger.errors.clear();
        list->file = Folder() + '/' + c.name;
        list->filter = c.filter;
        (c.clear ? list->ActionLoadFromFile : list->ActionAddFromFile)->trigger();
        ASSERT_EQ(messenger.errors.size(), 1) << c.name;
        EXPECT_EQ(messenger.errors[0], QCoreApplication::translate("ZoneFiles", "The file %1 is empty; it holds no zones.")
                                           .arg(QDir::toNativeSeparators(list->file)));
        EXPECT_EQ(Names(), before) << c.name;
        EXPECT_EQ(Rows(), 3) << c.name;
    }
    EXPECT_FALSE(QFile::exists(list->DefaultListPath));
}

TEST_F(ZonesListTest, ASelectedRowCentresTheMapOnItsZoneAndEditsIt) {
    map->InitMap(2);
    ASSERT_TRUE(map->MapControlExists());
    // A known size puts the middle of the view at pixel 400, 300, which the last checks rely on.
    map->MapWindow->Resize(800, 600);
    map->MapWindow->ZoomToTileLevel(8);
    Select(1);
    EXPECT_TRUE(list->ActionShowOnMap->isEnabled());
    // Nothing but the selection was made; the zone becomes the edited one once the timer has run.
    // Until then EditedZone is end(), which must not be dereferenced.
    ASSERT_EVENTUALLY(map->EditedZone != map->Zones.end());
    EXPECT_EQ(map->EditedZone->first, 1u);
    // One control point for each of the route's three points.
    EXPECT_EQ(map->CtrlPointPackCount, 3);
    double x = 0, y = 0;
    // Latitudes 55.0 to 55.2 and longitudes 37.0 to 37.4 give 55.1, 37.2. Two pixels are allowed
    // for rounding.
    ASSERT_TRUE(map->LatLonToPixel(55.1, 37.2, x, y)); // the middle of the zone's box
    EXPECT_LT(std::abs(x - 400), 2);
    EXPECT_LT(std::abs(y - 300), 2);
}

TEST_F(ZonesListTest, DeletingRowsSelectsTheNextAndTheLastLeavesNothingEdited) {
    Select(0);
    // Triggered directly, so zone 0 is being edited at once, without waiting for the timer.
    list->ActionShowOnMap->trigger();
    ASSERT_EQ(map->EditedZone->first, 0u);
    list->ActionDelZone->trigger();
    EXPECT_EQ(Names(), (QStringList{"1:Warehouse", "5:Yard"}));
    // EditedZone pointed at the erased zone, so it has to be reset to end(). The next row is
    // selected already, but its zone is not edited until the timer runs.
    EXPECT_EQ(map->EditedZone, map->Zones.end());
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(list->SelectedZone()->first, 1u);

    // No row is selected in between: each deletion moves the selection on, so the action can be
    // repeated until the list is empty.
    list->ActionDelZone->trigger();
    list->ActionDelZone->trigger();
    EXPECT_TRUE(map->Zones.empty());
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(list->ZonesList->selectedItems().isEmpty());
    EXPECT_FALSE(list->ActionDelZone->isEnabled());
    EXPECT_EQ(map->EditedZone, map->Zones.end());
    EXPECT_EQ(map->CtrlPointPackCount, 0);
    // A show may still be pending from the earlier selections. It has to cope with an empty list,
    // so the test waits for its redraw and checks that nothing became edited.
    const int redraws = map->redraws;
    ASSERT_EVENTUALLY(map->redraws > redraws); // the show timer finds no selection
    EXPECT_EQ(map->EditedZone, map->Zones.end());
}

TEST_F(ZonesListTest, ClearingAsksFirst) {
    messenger.answer = false;
    list->ActionClearList->trigger();
    EXPECT_EQ(Rows(), 3);
    messenger.answer = true;
    list->ActionClearList->trigger();
    EXPECT_TRUE(map->Zones.empty());
    EXPECT_EQ(Rows(), 0);
    // Both attempts asked, the refused one included.
    EXPECT_EQ(messenger.questions.size(), 2);
}

TEST_F(ZonesListTest, SavingWritesTheChosenFileAndOffersTheListsFolder) {
    // Compared as absolute paths, so a different spelling of the same folder does not fail the
    // test.
    EXPECT_EQ(QDir(list->SaveDialog1->directory()).absolutePath(), QDir(Folder()).absolutePath());
    EXPECT_EQ(list->OpenDialog1->nameFilters().size(), 3);
    list->file = dataHome.FilePath("copy.zlt");
    list->ActionSaveToFile->trigger();
    QSettings written(dataHome.FilePath("copy.zlt"), QSettings::IniFormat);
    EXPECT_EQ(written.value("Main/Num").toInt(), 3);
    // Zone 5 is the third one, so it is written to section 2.
    EXPECT_EQ(written.value("2/Name").toString(), "Yard");
}

// A name typed without extension is saved as the list type, which the list's
// Open shows under that type and reads back as a geofence list.
TEST_F(ZonesListTest, AListSavedUnderABareNameOpensAgainAsAList) {
    list->file = Folder() + "/zones-test";
    list->ActionSaveToFile->trigger();
    const QStringList saved = QDir(Folder()).entryList({"zones-test*"}, QDir::Files);
    ASSERT_EQ(saved, QStringList{"zones-test.zlt"});
    const QString listType = list->OpenDialog1->nameFilters().value(0);
    // Takes the patterns out of the filter text: from "Lists (*.a *.b)" the part after "(" loses
    // its ")" and splits into "*.a" and "*.b".
    const QStringList patterns = listType.section('(', 1).chopped(1).split(' ');
    EXPECT_TRUE(QDir::match(patterns, saved[0])) << listType.toStdString();

    const QStringList before = Names();
    // Emptied directly, so adding the file brings back just what was saved. The zones return as 0,
    // 1 and 2, with Yard no longer 5, so their count and a name are compared instead of the whole
    // list.
    map->Zones.clear();
    list->file = Folder() + "/" + saved[0];
    list->filter = 0;
    list->ActionAddFromFile->trigger();
    EXPECT_EQ(Names().size(), before.size());
    EXPECT_TRUE(Names().join(',').contains("Yard"));
}

} // namespace

namespace {

TEST_F(ZonesListTest, ALanguageChangeKeepsTheRowsAndTheirSelection) {
    Select(1);
    // A wrong text is planted so that the right one can only come from the row being written
    // again.
    list->ZonesList->topLevelItem(1)->setText(TZonesListForm::TypeColumn, "stale");
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once, so the results can be checked without running the event loop.
    QCoreApplication::sendEvent(list, &change);
    // Must hold before the next line, as end() has no zone to read.
    ASSERT_NE(list->SelectedZone(), map->Zones.end());
    EXPECT_EQ(list->SelectedZone()->first, 1u);
    EXPECT_EQ(Cell(1, TZonesListForm::TypeColumn), TZonesListForm::tr("Route"));
}

} // namespace
