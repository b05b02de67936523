/*
 * Checks that parkings found in an object's track become circle zones on the map window's zone
 * list. The fixture builds the form over a test database, and Import() answers the import dialog
 * from a callback, so a test runs the whole path from menu action to new zones in one blocking
 * call. Track rows come from the database or from hour files in the cache folder, and
 * trackStatements tells which source was used. Later tests cover stopping, closing the form during
 * an import, address lookup and a database error halfway through. The clock is a hook, set before
 * an import to decide which hours count as ended.
 */
#include "tests/workstation/core/FixtureTrack.h"

#include "tests/standin/GeocoderServerFixture.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/workstation/core/SessionFakes.h"

#include "standin/generator/FixtureFleet.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/geofences/ImportCPUnit.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/map/geofences/ZonesListParkings.h"
#include "workstation/map/geofences/ZonesListUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeZone>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

TDateTime At(int hour, int minute, int second = 0) { return EncodeDate(2024, 3, 5) + EncodeTime(hour, minute, second); }

// The age is counted back from the real clock, not from the NowUtc hook. The file has to be open
// for setFileTime, and ReadWrite opens it without truncating, so the content survives. A failed
// ASSERT leaves only this helper; the calling test goes on.
void SetAge(const QString &path, int days) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-days), QFileDevice::FileModificationTime));
}

// The zones list of a map window holding the fixture's objects, over the
// stand-in database; local time is UTC.
class ParkingImportTest : public FixtureTrack {
protected:
    void SetUp() override {
        FixtureTrack::SetUp();
        SetUpList();
    }
    void TearDown() override {
        // The form has no parent, so the fixture must delete it, and does so while the map, tree
        // and cache folder it was given still exist. Through the QPointer a form that is already
        // gone reads as null, and deleting null does nothing.
        delete list.data();
        SetLocalTimeZone(previousZone);
    }

    // Kept apart from SetUp so that a derived fixture can open a different database first and then
    // build the same list over it.
    void SetUpList() {
        SetLocalTimeZone(QTimeZone::utc());
        map.Messenger = &messenger;
        auto *group = new QTreeWidgetItem(&objectTree, QStringList("Fleet"));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        // Both objects get a tree node, which the dialog can select, and a record in map.Objects.
        // An id without such a record, like 999 below, is the case of an unknown object.
        for (quint64 id : {Truck().Id, quint64(TMarkRows::Id)}) {
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(QString::number(id))), id, 2);
            map.Objects[id].MapText = QString::number(id);
        }
        // Zone 0 is the one row present before any import. ZonesAfterGate() skips it by number, so
        // new zones must get numbers above 0.
        map.Zones[0].Name = "Gate";
        map.Zones[0].Points = {{50.0, 30.0, 0}};
        list = new TZonesListForm(nullptr, dataHome.FilePath("Zones"), map.ZonesListLinks());
        list->FillZonesList();
        list->Parkings->SetTrackSource(objectTree, *trackQuery, *read, cache.path());
        // Midnight after the fixture's day, so that all hours of 5 March have ended and may be
        // cached. Tests that need a running hour set their own clock.
        list->Parkings->NowUtc = [] { return EncodeDate(2024, 3, 6); };
    }

    // Runs the import of the object over the period, the dialog answered
    // with `more` applied and OK pressed.
    void Import(quint64 id, TDateTime from, TDateTime to, const std::function<void(TImportCPForm &)> &more = {}) {
        // The callback holds references to Import's own parameters and stays in RunDialog after
        // the return. Triggering the action again without going through Import would use dangling
        // references.
        list->Parkings->RunDialog = [&](TImportCPForm &dialog) {
            // Group nodes have ids too, so a node counts only if it has a parent; otherwise group
            // 1 could be taken for an object with id 1.
            for (QTreeWidgetItemIterator node(dialog.ObjectsTree); *node; ++node)
                if ((*node)->parent() && ObjectTreeNodes::NodeId(**node) == id)
                    dialog.ObjectsTree->setCurrentItem(*node);
            dialog.SetPeriod(from, to);
            // Runs after object and period are set and before OK, so a test can override either of
            // them.
            if (more)
                more(dialog);
            dialog.Button1Click();
            return dialog.result() == QDialog::Accepted;
        };
        list->ActionImportParking->trigger();
    }

    std::vector<TZone> ZonesAfterGate() const {
        std::vector<TZone> zones;
        for (const auto &[number, zone] : map.Zones)
            if (number > 0)
                zones.push_back(zone);
        return zones;
    }
    // Hidden files are listed as well, so a leftover with a leading dot would also fail the
    // comparison. Sorting by name makes the order fixed.
    QStringList HourFiles(quint64 id) const {
        return QDir(HourCacheFolder(cache.path(), id)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Initialised when the fixture is constructed, before SetUp switches to UTC, so TearDown
    // restores the zone that was really in use.
    const QTimeZone previousZone = LocalTimeZone();
    TScopedDataHome dataHome;
    TRecordingMessenger messenger;
    TIMapShowForm map{nullptr, nullptr};
    QTreeWidget objectTree;
    QPointer<TZonesListForm> list;
};

} // namespace

// The truck stands at its depot, the fuel station and a customer, and at the
// depot again after its trip: the two depot parkings merge into one zone.
TEST_F(ParkingImportTest, TheTrucksParkingsBecomeCircleZonesOneAtTheDepot) {
    const TrackRow depot = Model().Track(FixtureFleet::TruckIndex).Rows.front();
    Import(Truck().Id, FixtureFleet::Start(), FixtureFleet::End(), [](TImportCPForm &dialog) {
        dialog.RadiusUpDown->setValue(200);
        dialog.PictComb->setCurrentIndex(3);
    });
    EXPECT_EQ(trackStatements, 1) << "06:00 to 12:00 in one request";
    EXPECT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('\n').toStdString();
    const std::vector<TZone> zones = ZonesAfterGate();
    ASSERT_GE(zones.size(), 3u);
    int atDepot = 0;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        SCOPED_TRACE(i);
        // The list already has one row, so the first new zone, i = 0, is named "2". Without
        // address lookup the address repeats the name.
        EXPECT_EQ(zones[i].Name, QString::number(i + 2)) << "numbered after the one row";
        EXPECT_EQ(zones[i].Address, zones[i].Name);
        EXPECT_EQ(zones[i].Type, TZone::Circle);
        EXPECT_EQ(zones[i].Radius, 200);
        EXPECT_EQ(zones[i].Icon, 3);
        ASSERT_EQ(zones[i].Points.size(), 1u);
        // Adds 1 for each zone nearer than 100 to the first track row. Rows keep latitude in Y and
        // longitude in X, hence the order Y, X. A total of 1 proves the merge: two separate depot
        // parkings would give 2.
        atDepot += MapGeometry::Distance(false, 1, 0, 0, zones[i].Points[0].Lat, zones[i].Points[0].Lon, depot.Y,
                                         depot.X) < 100;
    }
    EXPECT_EQ(atDepot, 1);
    EXPECT_EQ(list->ZonesList->topLevelItemCount(), int(zones.size()) + 1);
    EXPECT_FALSE(list->sPanel2->isVisible());
    EXPECT_TRUE(list->ActionImportParking->isEnabled());
    EXPECT_EQ(list->Parkings->Settings.CreatedRadius, 200);
    EXPECT_EQ(list->Parkings->Settings.Object, Truck().Id);

    // Again, every hour from the cache, and named by time.
    trackStatements = 0;
    Import(Truck().Id, FixtureFleet::Start(), FixtureFleet::End(),
           [](TImportCPForm &dialog) { dialog.NameComboBox->setCurrentIndex(1); });
    EXPECT_EQ(trackStatements, 0);
    const std::vector<TZone> again = ZonesAfterGate();
    // A second import appends and does not replace or merge with the zones of the first, so the
    // count doubles and the new ones start at index zones.size().
    ASSERT_EQ(again.size(), 2 * zones.size());
    EXPECT_EQ(again[zones.size()].Name, "05.03.2024 06:00:00") << "the depot from the period's start";
    EXPECT_EQ(again[zones.size()].Radius, 200) << "remembered";
}

// Only hours that ended more than an hour ago are stored; an empty hour
// file is an hour without data for five whole days, then asked again.
TEST_F(ParkingImportTest, HourFilesAreWrittenForEndedHoursAndEmptyOnesTrustedFiveDays) {
    // At 10:30 the hours 06 to 09 are complete and get a file, 09 having ended half an hour
    // before. Hour 10 is still running and 11 has not begun, so neither is stored although both
    // lie in the period.
    list->Parkings->NowUtc = [] { return At(10, 30); };
    Import(Truck().Id, At(6, 0), At(11, 59));
    EXPECT_EQ(HourFiles(Truck().Id), QStringList({"05_03_24_06", "05_03_24_07", "05_03_24_08", "05_03_24_09"}));

    // The import is driven without form or dialog here, but on the same cache folder, so it meets
    // the files written above.
    TDbReportHourSource source(*trackQuery, *read);
    TParkingImport import(map.Objects, source, cache.path(), false);
    import.Hooks.NowUtc = [] { return EncodeDate(2024, 3, 6); };
    const QString six = HourFilePath(HourCacheFolder(cache.path(), Truck().Id), HourIndexOf(At(6, 0)));
    // Emptying a file that held rows makes the two outcomes differ: trusted, the hour has no
    // points; asked again, the truck is back.
    QFile::resize(six, 0);
    // Five must come before six. At 5 days the file is believed and no statement is sent; at 6
    // days one statement fetches the hour, and its single parking appears.
    for (int days : {5, 6}) {
        SCOPED_TRACE(days);
        SetAge(six, days);
        trackStatements = 0;
        ASSERT_TRUE(import.FindParkings(At(6, 0), At(6, 59), Truck().Id));
        EXPECT_EQ(trackStatements, days == 5 ? 0 : 1);
        EXPECT_EQ(import.Points.empty(), days == 5);
        EXPECT_EQ(import.ResultList.size(), days == 5 ? 0u : 1u) << "the truck at its depot";
    }
    // An unknown object is no failure: the call returns true, and the result left from the loop's
    // last pass is cleared.
    EXPECT_TRUE(import.FindParkings(At(6, 0), At(6, 59), 999));
    EXPECT_TRUE(import.ResultList.empty()) << "an object without record";
}

TEST_F(ParkingImportTest, StopEndsTheImportWithNothingAddedAndACloseWaitsForIt) {
    // Import blocks, so the click is queued beforehand and is delivered once the import lets
    // events run.
    QTimer::singleShot(0, list->Parkings->StopButton, &QPushButton::click);
    Import(Truck().Id, At(6, 0), At(11, 59));
    EXPECT_EQ(trackStatements, 1) << "stopped after the first hour";
    EXPECT_TRUE(ZonesAfterGate().empty());
    EXPECT_FALSE(list->sPanel2->isVisible());

    int closes = 0;
    list->OnClose = [&closes](TZonesListForm &) { ++closes; };
    list->show();
    // The close arrives in the middle of the import and is held back: OnClose has not run inside
    // the timer, but has run exactly once when Import returns. The interrupted import adds no
    // zones.
    QTimer::singleShot(0, list.data(), [this, &closes] {
        list->close();
        EXPECT_EQ(closes, 0) << "not while loading";
    });
    Import(Truck().Id, At(6, 0), At(11, 59));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(ZonesAfterGate().empty());
}

TEST_F(ParkingImportTest, AddressesComeFromTheNominatimServiceAndAFailureLeavesThemEmpty) {
    GeocoderServer geocoder;
    // Lookups are sent to the local server of the test, so its request counter sees them and its
    // failures can be switched on.
    map.GeocoderOptions = [&geocoder] {
        TGeocoderSettings settings;
        settings.PublicNominatimUrl = QUrl("http://" + geocoder.HostAndPort());
        return settings;
    };
    const auto withAddresses = [](TImportCPForm &dialog) { dialog.DoAddrFind->setChecked(true); };
    Import(Truck().Id, FixtureFleet::Start(), FixtureFleet::End(), withAddresses);
    const std::vector<TZone> zones = ZonesAfterGate();
    ASSERT_FALSE(zones.empty());
    // One request for each new zone; the Gate zone, which was there before, is not looked up.
    EXPECT_EQ(geocoder.service.Requests(), int(zones.size()));
    for (const TZone &zone : zones)
        EXPECT_FALSE(zone.Address.isEmpty() || zone.Address == zone.Name) << zone.Address.toStdString();

    // With the service answering status 500 the zones are still added. Their address is empty, not
    // the name as in an import without lookup, and no error is shown.
    geocoder.service.SetFailure(GeocoderService::Failure::Status500);
    Import(Truck().Id, FixtureFleet::Start(), FixtureFleet::End(), withAddresses);
    const std::vector<TZone> failed = ZonesAfterGate();
    ASSERT_EQ(failed.size(), 2 * zones.size());
    for (std::size_t i = zones.size(); i < failed.size(); ++i)
        EXPECT_EQ(failed[i].Address, QString());
    EXPECT_TRUE(messenger.errors.isEmpty());
}

// The server's procedure fails in the middle of the 11:00 hour.
class ParkingImportFailure : public ParkingImportTest {
protected:
    void SetUp() override {
        // Neither base SetUp is called, since this fixture opens its own database. Being static,
        // the database is written once and reused by later tests of the class in the same process.
        static const QString database = WriteFixtureDatabase(TrackLostAt1159());
        Open(database);
        SetUpList();
    }
};

TEST_F(ParkingImportFailure, ADatabaseErrorIsShownAndAddsNoZoneNorPartialHour) {
    // The period spans hours 10 and 11, and the failure lies in the second, so hour 10 would be
    // complete if hours were kept one by one.
    Import(TMarkRows::Id, At(10, 0), At(11, 59, 59));
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].contains("track lost")) << messenger.errors[0].toStdString();
    EXPECT_TRUE(ZonesAfterGate().empty());
    EXPECT_FALSE(list->sPanel2->isVisible());
    EXPECT_TRUE(list->ActionImportParking->isEnabled());
    // The two hours are asked as one run: a run that fails keeps none of its hours.
    EXPECT_EQ(HourFiles(TMarkRows::Id), QStringList());
    // The error path must also end the read, not just the successful one.
    EXPECT_FALSE(read->Active());
}
