#include "workstation/core/CacheSweeper.h"
#include "workstation/core/DatabaseCaches.h"

#include "CacheFolderFiles.h"
#include "ScriptedDM.h"
#include "SessionFakes.h"
#include "platform/db/DbBackground.h"
#include "platform/db/DbConnection.h"
#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/OpenGate.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/StaleCopies.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace CacheFolderFiles;

// A second database beside the fixture's: the same dispatcher group, object
// identifiers and change counters, but the truck is listed under another
// name and its track is the stationary object's, so it never moves.
QString OtherDatabase() {
    const FleetModel &model = FixtureTrack::Model();
    FleetCatalogue catalogue = model.Catalogue();
    FleetObject &truck = catalogue.Objects[FixtureFleet::TruckIndex];
    truck.Name = QStringLiteral("Генератор");
    const quint64 truckId = truck.Id;
    return WriteStandinDatabase(catalogue, [&model, truckId](FleetWriter &writer) {
        writer.WriteTrack(truckId, model.Track(FixtureFleet::StationaryIndex).Rows);
    });
}

// The same file as `path`, spelled with a "/./" in its folder.
QString SpelledOtherwise(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return path.left(slash) + QStringLiteral("/.") + path.mid(slash);
}

// Files of the user folder: copies of server data, then the dispatcher's own.
const QStringList ServerDataFiles = {"Objects/1.st", "Messages/1.msg"};
const QStringList UserFiles = {"Groups/Демо Диспетчер.ini", "Zones/Демо Диспетчер/zones.zlt",
                               "QuorvReports/r9.rpi", "CarImages/Демо Диспетчер.img"};

class DatabaseSwitchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("KALVISTO_DEFAULTS_FILE", KALVISTO_SOURCE_DIR "/config/kalvisto-defaults.ini");
    }
    // No attach may still be under way when the next test starts.
    void TearDown() override { DbBackground::WaitIdle(QDeadlineTimer(30000)); }

    struct TStart {
        QString truckName;
        TTrackPointSet truckPoints;  // through the user folder's hour cache
        TTrackPointSet serverPoints; // asked anew, for comparison
        bool listsAsked = false;
        int trackStatements = 0; // those of the cached load
    };

    // One start of the workstation on `database` with the user folder: the
    // login, the lists by the counters the last start kept, and the truck's
    // day through the reports' hour loop.
    TStart Start(const QString &database) {
        const QDir user(userFolder->path());
        {
            QFile settings(user.filePath("settings.ini"));
            EXPECT_TRUE(settings.open(QIODevice::WriteOnly));
            settings.write(
                "[Common]\nBaseName=" + FirebirdSandbox::Instance().ThroughServer(database).toUtf8() + '\n');
        }
        TStart start;
        TSMovePointSet objects; // made before the module, which still runs a statement as it ends
        QStringList statements;
        TScriptedDM module(user.filePath("settings.ini"), user.path(), messenger, keyring);
        module.logins = {{{"DEMO", "demo"}}};
        EXPECT_TRUE(module.DataModuleCreate()) << messenger.errors.join('|').toStdString();
        module.Lists->Objects = &objects;
        module.HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
        counters = module.LoadListsAtStart(false, counters);
        start.listsAsked = statements.contains(ServerSql::ObjectList);
        start.truckName = objects[FixtureTrack::Truck().Id].Name;

        TDbReportHourSource source(*module.GetTrackQuery, *module.ReadTransaction);
        TReportHourHooks hooks;
        hooks.NowUtc = [] { return FixtureFleet::End() + 1; };
        TReportHourLoader loader(source, THourStatusTexts::Trips, hooks);
        TReportHourRequest request{FixtureTrack::Truck().Id,
                                   QStringLiteral("Truck"),
                                   FixtureFleet::Start(),
                                   FixtureFleet::End(),
                                   false,
                                   user.filePath("RoutesCash6")};
        const qsizetype before = statements.size();
        start.truckPoints = loader.Load(request).Points;
        start.trackStatements = int(statements.mid(before).filter("GET_GROUP_TRACK1585").size());
        QTemporaryDir elsewhere;
        request.IgnoreCache = true;
        request.CacheRoot = elsewhere.path();
        start.serverPoints = loader.Load(request).Points;
        return start;
    }

    std::unique_ptr<QTemporaryDir> userFolder;
    TChangeCounters counters;
    TScopedUserRegistry registry;
    TRecordingMessenger messenger;
    TMemoryPasswordStore keyring;
};

TEST_F(DatabaseSwitchTest, TheCopiesOfServerDataServeOnlyTheDatabaseTheyCameFrom) {
    const QString fixture = WriteFixtureDatabase();
    const QString other = OtherDatabase();
    enum class TAside { Possible, HourCacheALink, NoRoom };
    const struct {
        const char *name;
        QString second;
        QString truckName;
        bool sameDatabase;
        TAside aside;
    } cases[] = {
        {"the same database again", SpelledOtherwise(fixture), FixtureTrack::Truck().Name, true,
         TAside::Possible},
        {"another database", other, "Генератор", false, TAside::Possible},
        // The old copies then stay where they lie until the sweeper has them.
        {"another database, the hour cache a link", other, "Генератор", false, TAside::HourCacheALink},
        {"another database, no room to set copies aside", other, "Генератор", false, TAside::NoRoom},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        userFolder = std::make_unique<QTemporaryDir>();
        const QDir user(userFolder->path());
        for (const char *folder : {"Objects", "Sensors", "Commands", "Reactions", "Drivers", "Messages"})
            ASSERT_TRUE(user.mkpath(folder)); // made by the main window at its start
        QTemporaryDir elsewhere;
        if (c.aside == TAside::HourCacheALink)
            ASSERT_TRUE(QFile::link(elsewhere.path(), user.filePath("RoutesCash6")));
        counters = {0, 0};

        const TStart first = Start(fixture);
        ASSERT_GT(first.truckPoints.size(), 100u);
        EXPECT_EQ(first.truckName, FixtureTrack::Truck().Name);
        for (const QString &file : ServerDataFiles + UserFiles)
            WriteFile(user.filePath(file));

        std::optional<TReadOnlyFolder> readOnly;
        if (c.aside == TAside::NoRoom) {
            readOnly.emplace(DatabaseCaches::DiscardedPath(user.path()));
            ASSERT_TRUE(readOnly->Mounted());
        }
        const TStart second = Start(c.second);
        ExpectSamePoints(second.truckPoints, second.serverPoints);
        EXPECT_EQ(second.listsAsked, !c.sameDatabase);
        EXPECT_EQ(second.trackStatements == 0, c.sameDatabase);
        EXPECT_EQ(second.truckName, c.truckName);
        for (const QString &file : ServerDataFiles)
            if (c.aside == TAside::Possible)
                EXPECT_EQ(QFile::exists(user.filePath(file)), c.sameDatabase) << file.toStdString();
        for (const QString &file : UserFiles)
            EXPECT_TRUE(QFile::exists(user.filePath(file))) << file.toStdString();
    }
}

TEST(DatabaseCaches, TheCopiesStayOnlyWhereTheMarkerNamesTheirDatabase) {
    const QString database = "127.0.0.1/3050:/srv/fleet.fdb";
    const QByteArray key = "127.0.0.1:/srv/fleet.fdb\n";
    const struct {
        const char *name;
        std::optional<QByteArray> marker;
        bool kept;
    } cases[] = {
        {"copies made before the marker", std::nullopt, false},
        {"this database's", key, true},
        {"another database's", "127.0.0.1:/srv/other.fdb\n", false},
        {"a damaged marker", QByteArray("\0\xff\n", 3), false},
    };
    const QStringList serverData =
        ServerDataFiles + QStringList{"RoutesCash6/1001/05_03_24_10", "Sensors/1.tmp"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QDir user(folder.path());
        for (const QString &file : serverData + UserFiles)
            WriteFile(user.filePath(file));
        if (c.marker) {
            QFile marker(DatabaseCaches::MarkerPath(user.path()));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.write(*c.marker);
        }
        DatabaseCaches::Claim(user.path(), database);
        for (const QString &file : serverData)
            EXPECT_EQ(QFile::exists(user.filePath(file)), c.kept) << file.toStdString();
        EXPECT_TRUE(QDir(user.filePath("RoutesCash6")).exists());
        for (const QString &file : UserFiles)
            EXPECT_TRUE(QFile::exists(user.filePath(file))) << file.toStdString();
        QFile marker(DatabaseCaches::MarkerPath(user.path()));
        ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
        EXPECT_EQ(marker.readAll(), key);
    }
}

TEST(DatabaseCaches, OneDatabaseHasOneKeyHoweverItIsSpelled) {
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {"127.0.0.1:/srv/fleet.fdb", "127.0.0.1/3050:/srv/fleet.fdb", true},
        {"LocalHost:/srv/fleet.fdb", " 127.0.0.1:/srv//data/../fleet.fdb ", true},
        {"Server-2/3051:/srv/fleet.fdb", "server-2/3051:/srv/./fleet.fdb", true},
        {"127.0.0.1/3051:/srv/fleet.fdb", "127.0.0.1:/srv/fleet.fdb", false},
        {"127.0.0.1:/srv/fleet.fdb", "127.0.0.2:/srv/fleet.fdb", false},
        {"127.0.0.1:/srv/fleet.fdb", "127.0.0.1:/srv/Fleet.fdb", false},
        {"127.0.0.1:/srv/fleet.fdb", "127.0.0.1:/srv/fleet2.fdb", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DatabaseCaches::DatabaseKey(c.a) == DatabaseCaches::DatabaseKey(c.b), c.same)
            << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(DatabaseCaches, AnotherDatabasesCopiesAreSetAsideWholeAndGoInTheBackground) {
    QTemporaryDir folder;
    const QString user = folder.path();
    const QStringList old = CacheOf("a", 40, 50);
    WriteFiles(user, old);
    WriteMarker(user, DatabaseA);

    DatabaseCaches::Claim(user, DatabaseB);
    // Nothing was deleted on the way: everything went aside at once.
    const QString discarded = DatabaseCaches::DiscardedPath(user);
    EXPECT_EQ(FilesUnder(discarded).size(), old.size());
    EXPECT_EQ(FilesUnder(user).filter(QRegularExpression("^(RoutesCash6|Objects|Sensors)/")), QStringList());
    for (const char *name : {"RoutesCash6", "Objects", "Sensors", "Commands"})
        EXPECT_TRUE(QFileInfo(user + u'/' + QLatin1String(name)).isDir()) << name;

    TCacheSweeper sweeper(user);
    QSignalSpy ended(&sweeper, &QThread::finished);
    sweeper.Start();
    ASSERT_EVENTUALLY(ended.count() == 1);
    EXPECT_FALSE(QFileInfo::exists(discarded));
}

// A run killed at each step of a claim of database B over A's copies, then
// the next start, on B or on A again: nothing of the other database is ever
// among the copies, and what was set aside goes.
TEST(DatabaseCaches, ARunKilledAtAnyStepLeavesNoCopyOfTheOtherDatabaseAsOurs) {
    const QStringList aFiles = CacheOf("a", 3, 5);
    const QStringList bFiles = CacheOf("b", 2, 3);
    const struct {
        const char *name;
        QString marked;            // the database the marker names at the kill
        QStringList inPlace;       // files left in the user folder
        QStringList setAside;      // files already moved aside
        const char *missingFolder; // moved aside, not made again
    } kills[] = {
        {"before anything moved", DatabaseA, aFiles, {}, nullptr},
        {"between two folders", DatabaseA, aFiles.filter("Objects/"),
         aFiles.filter(QRegularExpression("^(R|S)")), nullptr},
        {"before a folder was made again", DatabaseA, aFiles.filter("Objects/"),
         aFiles.filter(QRegularExpression("^(R|S)")), "RoutesCash6"},
        {"while the set-aside copies went", DatabaseB, bFiles, aFiles.mid(4), nullptr},
    };
    for (const auto &kill : kills) {
        for (const QString &next : {DatabaseA, DatabaseB}) {
            SCOPED_TRACE(std::string(kill.name) + ", next start on " + next.toStdString());
            QTemporaryDir folder;
            const QString user = folder.path();
            WriteFiles(user, kill.inPlace);
            WriteFiles(DatabaseCaches::DiscardedPath(user) + "/killed", kill.setAside);
            for (const char *name : {"RoutesCash6", "Objects", "Sensors"})
                if (!kill.missingFolder || qstrcmp(name, kill.missingFolder) != 0)
                    ASSERT_TRUE(QDir(user).mkpath(QLatin1String(name)));
            WriteMarker(user, kill.marked);

            DatabaseCaches::Claim(user, next);
            const bool same = next == kill.marked;
            const char *other = next == DatabaseA ? "b" : "a";
            EXPECT_EQ(FilesOf(user, other).filter(QRegularExpression("^(RoutesCash6|Objects|Sensors)/")),
                      QStringList());
            // The copies of the database the marker named stay while it is the one used.
            EXPECT_EQ(FilesUnder(user).filter(QRegularExpression("^(RoutesCash6|Objects|Sensors)/")).size(),
                      same ? kill.inPlace.size() : 0);
            EXPECT_TRUE(QFileInfo(user + "/RoutesCash6").isDir() || (same && kill.missingFolder));
            TCacheSweeper sweeper(user);
            sweeper.Start();
            ASSERT_EVENTUALLY(sweeper.isFinished() || !sweeper.isRunning());
            EXPECT_FALSE(QFileInfo::exists(DatabaseCaches::DiscardedPath(user)));
            QFile marker(DatabaseCaches::MarkerPath(user));
            ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
            EXPECT_EQ(marker.readAll().trimmed(), DatabaseCaches::DatabaseKey(next).toUtf8());
        }
    }
}

TEST(DatabaseCaches, AStoppedSweepLeavesTheRestForTheNextStart) {
    QTemporaryDir folder;
    const QString user = folder.path();
    WriteFiles(user, CacheOf("a", 20, 50));
    WriteMarker(user, DatabaseA);
    DatabaseCaches::Claim(user, DatabaseB);
    {
        TCacheSweeper sweeper(user);
        sweeper.Start();
    } // stopped at once, as by the close
    EXPECT_EQ(FilesOf(user + "/RoutesCash6", "a"), QStringList());
    TCacheSweeper next(user);
    QSignalSpy ended(&next, &QThread::finished);
    next.Start();
    ASSERT_EVENTUALLY(ended.count() == 1);
    EXPECT_FALSE(QFileInfo::exists(DatabaseCaches::DiscardedPath(user)));
}

// The hour cache a link to a folder elsewhere, or DiscardedCaches on a disk
// that takes no write: the claim deletes nothing itself, and what it leaves
// in place is not read while the sweeper empties it there. The marker names
// the new database at once, with the claim's moment, which it drops only
// once the old copies are gone; a sweep stopped by a close leaves the moment,
// so the next start goes on with it.
TEST(DatabaseCaches, CopiesThatCannotBeSetAsideGoInPlaceWhileTheMarkerHoldsTheClaimsMoment) {
    const struct {
        const char *name;
        bool linkedHourCache;
        QStringList leftInPlace;
    } cases[] = {
        {"the hour cache a link", true, {"RoutesCash6"}},
        {"DiscardedCaches on a read-only disk", false, {"Objects", "Sensors", "RoutesCash6"}},
    };
    const QStringList old = CacheOf("a", 10, 24);
    const QStringList oldHours = old.filter(QRegularExpression("^RoutesCash6/"));
    const QString newHour = "RoutesCash6/1001/31_12_26_23";
    for (const auto &c : cases) {
        for (const bool closedWhileItWent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (closedWhileItWent ? ", closed while it went" : ""));
            QTemporaryDir folder;
            QTemporaryDir elsewhere;
            const QString user = folder.path();
            const QString routes = user + "/RoutesCash6";
            WriteFiles(user, QStringList(old).filter(QRegularExpression("^(Objects|Sensors)/")));
            if (c.linkedHourCache) {
                WriteFiles(elsewhere.path(), oldHours);
                ASSERT_TRUE(QFile::link(elsewhere.path() + "/RoutesCash6", routes));
            } else {
                WriteFiles(user, oldHours);
            }
            // A link inside the cache that leads out of it: only the link goes.
            WriteFile(elsewhere.path() + "/outside/keep");
            ASSERT_TRUE(QFile::link(elsewhere.path() + "/outside", routes + "/1001/out"));
            std::optional<TReadOnlyFolder> readOnly;
            if (!c.linkedHourCache) {
                readOnly.emplace(DatabaseCaches::DiscardedPath(user));
                ASSERT_TRUE(readOnly->Mounted());
            }
            WriteMarker(user, DatabaseA);

            TInPlaceSweep left = DatabaseCaches::Claim(user, DatabaseB);
            QStringList expectedLeft;
            for (const QString &name : c.leftInPlace)
                expectedLeft << user + u'/' + name;
            EXPECT_EQ(left.Folders, expectedLeft);
            EXPECT_EQ(FilesOf(routes, "a").size(), oldHours.size()) << "deleted on the calling thread";
            EXPECT_TRUE(MarkerText(user).endsWith(u'\n' + DatabaseCaches::DatabaseKey(DatabaseB)))
                << "at once";
            std::vector<TTrackCacheRec> records;
            EXPECT_FALSE(ReadHourFile(user + u'/' + oldHours.front(), records));
            EXPECT_EQ(QFile::exists(user + "/Objects/1.tmp"), !c.linkedHourCache);
            EXPECT_FALSE(TStaleCopies::ServerCopies().Current(user + "/Objects/1.tmp") &&
                         QFile::exists(user + "/Objects/1.tmp"));
            // This database's hour, written while the old ones go.
            ASSERT_TRUE(WriteHourFile(user + u'/' + newHour, std::vector<TTrackCacheRec>(1)));
            EXPECT_TRUE(ReadHourFile(user + u'/' + newHour, records));

            if (closedWhileItWent) {
                {
                    TCacheSweeper sweeper(user);
                    sweeper.Add(std::move(left));
                    sweeper.Start();
                } // stopped at once
                EXPECT_TRUE(MarkerText(user) != DatabaseCaches::DatabaseKey(DatabaseB) ||
                            FilesOf(routes, "a").isEmpty());
                left = DatabaseCaches::Claim(user, DatabaseB); // the next start
            }
            TCacheSweeper sweeper(user);
            QSignalSpy ended(&sweeper, &QThread::finished);
            sweeper.Add(std::move(left));
            sweeper.Start();
            ASSERT_EVENTUALLY(ended.count() == 1 || (closedWhileItWent && !sweeper.isRunning()));
            EXPECT_EQ(FilesOf(routes, "a"), QStringList());
            EXPECT_FALSE(QFile::exists(user + "/Objects/1.tmp"));
            EXPECT_FALSE(QFileInfo(routes + "/1001/out").isSymLink());
            EXPECT_TRUE(QFile::exists(elsewhere.path() + "/outside/keep"));
            EXPECT_EQ(MarkerText(user), DatabaseCaches::DatabaseKey(DatabaseB));
            if (!closedWhileItWent)
                EXPECT_TRUE(ReadHourFile(user + u'/' + newHour, records)) << "an hour written since went too";
        }
    }
}

// The sweeper deletes an hour the claim left in place while the reader is
// opening it, as a report's loader opens the hours one by one, and the
// loader writes the hour anew: the deletion stamps the file the reader holds
// anew, yet what it holds is still the other database's. An hour of this
// database, written since the claim and replaced so, is still read.
TEST(DatabaseCaches, AnHourDeletedWhileItIsOpenedIsReadOnlyWhenWrittenSinceTheClaim) {
    const struct {
        const char *name;
        bool writtenSinceClaim;
    } cases[] = {
        {"the other database's hour", false},
        {"this database's hour", true},
    };
    const std::vector<TTrackCacheRec> held(2);
    const std::vector<TTrackCacheRec> writtenAnew(3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString user = folder.path();
        const QString hour = user + "/RoutesCash6/1001/05_03_24_10";
        ASSERT_TRUE(QDir(elsewhere.path()).mkpath("RoutesCash6/1001"));
        ASSERT_TRUE(QFile::link(elsewhere.path() + "/RoutesCash6", user + "/RoutesCash6"));
        WriteMarker(user, DatabaseA);
        if (!c.writtenSinceClaim)
            ASSERT_TRUE(WriteHourFile(hour, held));
        TInPlaceSweep left = DatabaseCaches::Claim(user, DatabaseB);
        ASSERT_FALSE(left.IsEmpty());
        if (c.writtenSinceClaim)
            ASSERT_TRUE(WriteHourFile(hour, held));

        TCacheSweeper sweeper(user);
        sweeper.Add(std::move(left));
        TOpenGate gate(hour, [&] {
            sweeper.Start();
            sweeper.wait();
            WriteHourFile(hour, writtenAnew);
        });
        ASSERT_TRUE(gate.Armed());
        std::vector<TTrackCacheRec> records;
        EXPECT_EQ(ReadHourFile(hour, records), c.writtenSinceClaim);
        ASSERT_TRUE(gate.Passed());
        EXPECT_EQ(records.size(), c.writtenSinceClaim ? held.size() : 0u);
        EXPECT_TRUE(ReadHourFile(hour, records));
        EXPECT_EQ(records.size(), writtenAnew.size()) << "the hour written anew";
    }
}

// "Empty the hour cache" with the cache a link, its run ended before the
// deletion did, alone or while a change of database still went: the next
// start goes on with the emptying from its own moment, so the hours written
// since stay, and only its end lets the marker forget it.
TEST(DatabaseCaches, AnEmptyingOfTheHourCacheCutShortGoesOnAtTheNextStart) {
    const QStringList oldHours = CacheOf("a", 10, 24).filter(QRegularExpression("^RoutesCash6/"));
    const QString newHour = "RoutesCash6/1001/31_12_26_23";
    for (const bool changingDatabase : {false, true}) {
        SCOPED_TRACE(changingDatabase ? "while a change of database went" : "alone");
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString user = folder.path();
        const QString routes = user + "/RoutesCash6";
        WriteFiles(elsewhere.path(), oldHours);
        ASSERT_TRUE(QFile::link(elsewhere.path() + "/RoutesCash6", routes));
        WriteMarker(user, changingDatabase ? DatabaseA : DatabaseB);
        TInPlaceSweep claimed = DatabaseCaches::Claim(user, DatabaseB);
        ASSERT_EQ(claimed.IsEmpty(), !changingDatabase);

        const TInPlaceSweep emptied = DatabaseCaches::EmptyHourCache(user);
        ASSERT_EQ(emptied.Folders, QStringList{routes});
        ASSERT_TRUE(WriteHourFile(user + u'/' + newHour, std::vector<TTrackCacheRec>(1)));
        if (changingDatabase) {
            SweepToTheEnd(user, std::move(claimed));
            EXPECT_EQ(FilesOf(routes, "a"), QStringList());
            EXPECT_TRUE(MarkerText(user).endsWith(u'\n' + DatabaseCaches::DatabaseKey(DatabaseB)));
        } // the run ends before the emptying's own deletion has ended

        TInPlaceSweep resumed = DatabaseCaches::Claim(user, DatabaseB); // the next start
        EXPECT_EQ(resumed.Folders, QStringList{routes});
        EXPECT_EQ(resumed.StaleBeforeNsecs, emptied.StaleBeforeNsecs);
        EXPECT_EQ(FilesOf(routes, "a").size(), changingDatabase ? 0 : oldHours.size())
            << "deleted by the start";
        SweepToTheEnd(user, std::move(resumed));
        EXPECT_EQ(FilesOf(routes, "a"), QStringList());
        std::vector<TTrackCacheRec> records;
        EXPECT_TRUE(ReadHourFile(user + u'/' + newHour, records)) << "an hour written since went too";
        EXPECT_EQ(MarkerText(user), DatabaseCaches::DatabaseKey(DatabaseB));
        EXPECT_TRUE(DatabaseCaches::Claim(user, DatabaseB).IsEmpty()) << "an ended emptying again";
    }
}

} // namespace
