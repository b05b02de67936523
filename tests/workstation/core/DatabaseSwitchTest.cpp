#include "workstation/core/DatabaseCaches.h"

#include "ScriptedDM.h"
#include "SessionFakes.h"
#include "platform/db/DbBackground.h"
#include "platform/db/DbConnection.h"
#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetWriter.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/QtPrinters.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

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

void WriteFile(const QString &path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("kept");
}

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
    const struct {
        const char *name;
        QString second;
        QString truckName;
        bool sameDatabase;
    } cases[] = {
        {"the same database again", SpelledOtherwise(fixture), FixtureTrack::Truck().Name, true},
        {"another database", OtherDatabase(), "Генератор", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        userFolder = std::make_unique<QTemporaryDir>();
        const QDir user(userFolder->path());
        for (const char *folder : {"Objects", "Sensors", "Commands", "Reactions", "Drivers", "Messages"})
            ASSERT_TRUE(user.mkpath(folder)); // made by the main window at its start
        counters = {0, 0};

        const TStart first = Start(fixture);
        ASSERT_GT(first.truckPoints.size(), 100u);
        EXPECT_EQ(first.truckName, FixtureTrack::Truck().Name);
        for (const QString &file : ServerDataFiles + UserFiles)
            WriteFile(user.filePath(file));

        const TStart second = Start(c.second);
        ExpectSamePoints(second.truckPoints, second.serverPoints);
        EXPECT_EQ(second.listsAsked, !c.sameDatabase);
        EXPECT_EQ(second.trackStatements == 0, c.sameDatabase);
        EXPECT_EQ(second.truckName, c.truckName);
        for (const QString &file : ServerDataFiles)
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

} // namespace
