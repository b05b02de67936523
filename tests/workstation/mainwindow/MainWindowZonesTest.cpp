/*
 * Follows the zones between the default list file, the map and the list form. A start reads the
 * file into the map's zones, the form lists them, and closing the form or ending the program can
 * write them back. The file has to be in place before Start, and the tests compare its bytes or
 * keys after the close or the end. A damaged file or a failed write must show one error and leave
 * the old bytes as they were.
 */
#include "MainWindowFixture.h"

#include "tests/support/Eventually.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "workstation/core/NameAsFileName.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/map/geofences/ZoneFiles.h"
#include "workstation/map/geofences/ZonePropUnit.h"
#include "workstation/map/geofences/ZonesListUnit.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTreeWidget>

namespace {

// A hand-written list: the program would write it otherwise, so its bytes
// tell whether it was written.
const QByteArray HandWritten = "[main]\r\nnum = 2\r\n[0]\r\nname = Depot\r\npts0 = 55.5,37.5;\r\nptsn = 1\r\n"
                               "[1]\r\nname = Yard\r\nType=1\r\nPts0=55,37;55.1,37;55.1,37.1;\r\nPtsN=1\r\n";

class MainWindowZones : public MainWindowTest {
protected:
    MainWindowZones() { WriteSettings("127.0.0.1:None"); }

    // The offline dispatcher has no name from the server.
    QString DefaultList() const { return UserFolder() + "/Zones/" + NameAsFileName(QString()) + "/default.zltd"; }
    // Must run before Start to have an effect on the zones read. A failed ASSERT ends only this
    // helper, not the test that called it.
    void WriteDefaultList(const QByteArray &text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DefaultList()).path()));
        ASSERT_TRUE(WriteFileText(DefaultList(), text));
    }
    // Joins number and name, as in "0:Depot", so one comparison covers the count, the numbers and
    // the names.
    static QStringList Names(const TIMapShowForm &map) {
        QStringList names;
        for (const auto &[number, zone] : map.Zones)
            names << QString::number(number) + ':' + zone.Name;
        return names;
    }
};

} // namespace

TEST_F(MainWindowZones, TheStartReadsTheDefaultListAndFreesTheListWithoutWriting) {
    WriteDefaultList(HandWritten);
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    EXPECT_EQ(window->ZonesFolder + "/default.zltd", DefaultList());
    EXPECT_EQ(Names(*window->MapWindow), (QStringList{"0:Depot", "1:Yard"}));
    // The three pairs of Yard's points give three points. The list mixes the spellings pts0 and
    // Pts0, so reading must not depend on the case of a key.
    EXPECT_EQ(window->MapWindow->Zones[1].Points.size(), 3u);
    // The null pointer alone would not show a form that is still a child of the window, so the
    // children are searched as well.
    EXPECT_TRUE(window->ZonesForm.isNull());
    EXPECT_TRUE(window->findChildren<TZonesListForm *>().isEmpty());
    EXPECT_TRUE(messenger.errors.isEmpty());
    window.reset();
    EXPECT_EQ(FileText(DefaultList()), HandWritten);
}

TEST_F(MainWindowZones, ClosingTheListWritesTheDefaultListEvenUnchanged) {
    WriteDefaultList(HandWritten);
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    window->ActionShowZonesList->trigger();
    // A guarded copy, because the window's own pointer is cleared as soon as the form closes while
    // the form itself is deleted a little later. The copy turns null only at that deletion.
    QPointer<TZonesListForm> list = window->ZonesForm;
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->ZonesList->topLevelItemCount(), 2);
    EXPECT_EQ(list->geometry().size(), QSize(400, 400));
    list->ZonesList->setCurrentItem(list->ZonesList->topLevelItem(1));
    // Selecting a row begins the edit of its zone with a delay, so the test waits. EditedZone
    // equal to Zones.end() means that no zone is being edited.
    ASSERT_EVENTUALLY(window->MapWindow->EditedZone != window->MapWindow->Zones.end());

    list->close();
    EXPECT_TRUE(window->ZonesForm.isNull());
    // Closing the list must also end the edit begun by the selection.
    EXPECT_EQ(window->MapWindow->EditedZone, window->MapWindow->Zones.end());
    ASSERT_EVENTUALLY(list.isNull());
    const QByteArray written = FileText(DefaultList());
    EXPECT_NE(written, HandWritten);
    // The program writes "[Main]", "Num" and bare line feeds where the hand-written text has
    // "[main]", "num" and CRLF. So the bytes differ after a write even though the zones are the
    // same.
    EXPECT_TRUE(written.startsWith("[Main]\nNum=2\n\n[0]\nName=Depot\n")) << written.toStdString();
    EXPECT_TRUE(messenger.errors.isEmpty());
}

TEST_F(MainWindowZones, AFailedWriteAtCloseIsShownAndKeepsTheOldList) {
    WriteDefaultList(HandWritten);
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    // Adds 98 zones whose names have at least 30 characters each, nearly 3000 bytes for the names
    // alone. That is well over the limit of 1000 set below, so the write cannot finish.
    for (quint32 i = 2; i < 100; ++i)
        window->MapWindow->Zones[i].Name = "Zone with a long enough name " + QString::number(i);
    window->ActionShowZonesList->trigger();
    {
        // The limit lasts only for this block, which holds the close and its write; the checks
        // after it run without the limit.
        TFileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        window->ZonesForm->close();
    }
    EXPECT_EQ(messenger.errors.size(), 1);
    // The old bytes must be complete: a writer that emptied or overwrote the file before failing
    // would be caught here.
    EXPECT_EQ(FileText(DefaultList()), HandWritten);
}

TEST_F(MainWindowZones, ZonesAddedOnTheMapReachTheListAndTheEndWritesThem) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    TIMapShowForm *map = window->MapWindow;
    EXPECT_TRUE(map->Zones.empty());
    // The zone is put into the map directly, so the test itself calls the two callbacks that tell
    // the window about it, the change first and the addition second.
    map->Zones[0].Name = "Added";
    map->OnZonesChanged(map);
    map->OnZoneAdded(map);
    ASSERT_FALSE(window->ZonesForm.isNull());
    EXPECT_FALSE(window->ZonesForm->isVisible()); // made for the refresh, not shown
    ASSERT_EQ(window->ZonesForm->ZonesList->topLevelItemCount(), 1);
    EXPECT_TRUE(window->ZonesForm->ZonesList->topLevelItem(0)->isSelected());
    // The form was never shown, yet the end of the window must write its zones. The file is read
    // only after the window is gone.
    window.reset();
    QSettings written(DefaultList(), QSettings::IniFormat);
    EXPECT_EQ(written.value("Main/Num").toInt(), 1);
    EXPECT_EQ(written.value("0/Name").toString(), "Added");
}

TEST_F(MainWindowZones, TheListsAddItemsRunTheMapsActionsAndTheNewZoneIsTheSelectedLastRow) {
    WriteDefaultList(HandWritten);
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    TIMapShowForm *map = window->MapWindow;
    // Takes the place of the property dialog: it fills in the name and returns true as if the user
    // had accepted, so the test doesn't wait for input.
    map->RunZoneDialog = [](TZonePropForm &dialog) {
        dialog.NameEdit->setText("Drawn");
        return true;
    };
    window->ActionShowZonesList->trigger();
    TZonesListForm *list = window->ZonesForm;
    // The list's menu item carries the same text as the map's action that it runs.
    EXPECT_EQ(list->AddPolygonZone->text(), map->ActionAddPolygonZone->text());
    EXPECT_TRUE(list->AddCircleZone->isEnabled());
    list->AddPolygonZone->trigger();
    ASSERT_EQ(map->Zones.size(), 3u);
    // The numbers 0 and 1 are taken by the file's zones, so the new zone gets 2. It starts with
    // four points, which the four handles awaited below match.
    EXPECT_EQ(map->Zones[2].Points.size(), 4u);
    ASSERT_EQ(list->ZonesList->topLevelItemCount(), 3);
    EXPECT_TRUE(list->ZonesList->topLevelItem(2)->isSelected());
    EXPECT_EQ(list->ZonesList->topLevelItem(2)->text(TZonesListForm::NameColumn), "Drawn");
    // The list's selection begins the edit of the new zone with its handles.
    ASSERT_EVENTUALLY(map->CtrlPointPackCount == 4);
    EXPECT_EQ(map->EditedZone, map->Zones.find(2));
}

TEST_F(MainWindowZones, ABadDefaultListIsShownAndTheStartGoesOnWithTheZonesBeforeItsDamage) {
    // The value "55.x" in section 1 does not read as a number. Zone 0 stands before the damage and
    // is kept, and the error must name "[1]".
    const QByteArray bad = "[Main]\nNum=2\n[0]\nName=A\nPts0=1,2;\nPtsN=1\n[1]\nPts0=55.x,37;\nPtsN=1\n";
    WriteDefaultList(bad);
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    EXPECT_EQ(Names(*window->MapWindow), QStringList{"0:A"});
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].contains("[1]")) << messenger.errors[0].toStdString();
    window.reset();
    // The end of the program must not replace the damaged file with the single zone that could be
    // read.
    EXPECT_EQ(FileText(DefaultList()), bad);
}

// A list cut inside its last zone: the zones before it are listed, and
// neither the list's close nor the program's end writes the file until the
// zones change.
TEST_F(MainWindowZones, ACutDefaultListStaysAsItIsUntilTheZonesChange) {
    // Fourteen points a zone are enough for the writer to spread them over more than one key, so
    // that each zone gets a Pts1 key for the cut below.
    TZonesList zones;
    for (quint32 i = 0; i < 3; ++i) {
        zones[i].Name = "Zone " + QString::number(i);
        for (int p = 0; p < 14; ++p)
            zones[i].Points.push_back({55 + p * 0.01, 37 + i * 0.1, 0});
    }
    // Makes the folder and an empty file before the zones are written by the program's own writer.
    WriteDefaultList("");
    ZoneFiles::WriteZoneList(zones, DefaultList());
    const QByteArray whole = FileText(DefaultList());
    // The last "Pts1=" belongs to zone 2. The key with its equals sign takes 5 characters, so 9
    // keep four characters of the value and drop the rest, along with everything after it.
    const QByteArray cut = whole.left(whole.lastIndexOf("Pts1=") + 9);
    WriteDefaultList(cut);
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    EXPECT_EQ(Names(*window->MapWindow), (QStringList{"0:Zone 0", "1:Zone 1"}));
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].contains("[2]")) << messenger.errors[0].toStdString();
    EXPECT_TRUE(messenger.errors[0].contains(TZonesListForm::tr("Only the zones before the damage are listed. The file "
                                                                "stays as it is until the zones are changed; a change "
                                                                "writes the listed zones in its place.")));
    window->ActionShowZonesList->trigger();
    ASSERT_FALSE(window->ZonesForm.isNull());
    EXPECT_EQ(window->ZonesForm->ZonesList->topLevelItemCount(), 2);
    window->ZonesForm->close();
    EXPECT_EQ(FileText(DefaultList()), cut);
    window->ActionShowZonesList->trigger(); // left open: the end closes it
    window.reset();
    EXPECT_EQ(FileText(DefaultList()), cut);
    // Still the one error from the start: leaving the file unwritten at the close and at the end
    // is not reported again.
    EXPECT_EQ(messenger.errors.size(), 1);

    // A change writes the zones listed.
    window = Start({});
    ASSERT_TRUE(window->Started());
    // The name is changed in the map without a callback, so the close has to notice by itself that
    // the zones differ from those read.
    window->MapWindow->Zones[1].Name = "Renamed";
    window->ActionShowZonesList->trigger();
    window->ZonesForm->close();
    QSettings written(DefaultList(), QSettings::IniFormat);
    // The cut third zone is gone from the written list, and the count is that of the two zones
    // listed.
    EXPECT_EQ(written.value("Main/Num").toInt(), 2);
    EXPECT_EQ(written.value("1/Name").toString(), "Renamed");
}
