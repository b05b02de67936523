// The data module's lists against the stand-in database: server loads, the
// five cache files and the start rule by change counters.

#include "platform/inifile/IniFile.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/FleetWriter.h"
#include "tests/standin/StandinDatabase.h"
#include "tests/support/QtPrinters.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/ServerSql.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString Dispatcher = QString::fromUtf8("Диспетчер Север");
// The reactions' counter comes first and the objects' second: React is 3 and Obj is 7.
const TChangeCounters ServerCounters{3, 7}; // group 166 of the fixture
const quint64 Tractor = 9007199254740993ull; // above 2^53: a double would change it

// Plays successive runs of the program within one test: the session, the read transaction and the
// user folder stay, while NewRun makes fresh lists over them. What one run writes to the folder is
// therefore what the next one finds. The recorded statements tell whether a list came from the
// server or from its cache file.
class DataListsTest : public StandinDatabase {
protected:
    void SetUp() override {
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        session->OnStatement = [this](const QString &sql) { statements << sql; };
        // Read committed lets this one long transaction see what OnServer commits later; under a
        // snapshot a reload would still get the old rows.
        read = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadOnlyReadCommitted);
        for (const char *sub : {"Objects", "Sensors", "Commands", "Reactions", "Drivers", "Groups"})
            QDir(userFolder.path()).mkpath(sub);
    }

    // The lists of one run of the program over the same user folder.
    std::unique_ptr<TDataLists> NewRun() {
        // Objects and statements start empty, so later checks concern this run alone.
        // objectsLoaded is not reset and goes on counting over the runs of a test.
        objects.clear();
        statements.clear();
        // The handler clears raise, so that a failed statement shows in the results and in
        // OnLoadFailed and not as an exception; the test with the closed session depends on it.
        auto lists = std::make_unique<TDataLists>(
            session.get(), read.get(), [](DbComponent &, const DbError &, bool &raise) { raise = false; });
        lists->CachePaths = TCachePaths::ForGroup(userFolder.path(), 166);
        lists->GroupsFile = GroupsFilePath(userFolder.path(), Dispatcher);
        lists->DispatcherName = Dispatcher;
        lists->GroupId = 166;
        // The objects go into the fixture's set, not into the lists, so they can still be checked
        // after a temporary, as in Start(*NewRun(), ...), is gone.
        lists->Objects = &objects;
        lists->OnObjectsLoaded = [this] { ++objectsLoaded; };
        return lists;
    }

    // `stored` stands for the counters kept from an earlier run. The result is what should be kept
    // now: the server's counters after a good start, the stored ones after a failed load.
    TChangeCounters Start(TDataLists &lists, TChangeCounters stored) {
        return lists.LoadAtStart(false, stored, ServerCounters);
    }

    // Changes the server's data as its administrator.
    void OnServer(const QString &sql, const QByteArray &blob = {}) {
        // A connection and transaction of its own, committed before the return, so the next load
        // through `read` finds the change.
        auto admin = Connect({"SYSDBA", {}, {}});
        DbTransaction write(admin.get(), DbIsolation::ReadWriteSnapshot);
        DbQuery statement(admin.get(), &write);
        statement.SetSQL(sql);
        // Bound only when given, as the statements without a blob have no such parameter.
        if (!blob.isEmpty())
            statement.ParamByName("BLOB").SetAsBytes(blob);
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(statement.Execute());
        ASSERT_TRUE(write.Commit());
    }

    // Counts whole, equal texts, so a statement is found only if it was sent exactly as the
    // constant spells it.
    int Sent(const char *sql) const { return int(statements.count(QString::fromUtf8(sql))); }
    // The drivers' query is left out because it is sent at every start, even one from the caches.
    // The maintenance query is not counted either.
    bool ListQueriesSent() const {
        return Sent(ServerSql::ObjectList) + Sent(ServerSql::ObjectSensors) + Sent(ServerSql::ObjectCommands) +
                   Sent(ServerSql::Reactions) >
               0;
    }
    // Valid for group 166, which NewRun sets; a test that changes the group has other file names.
    QString CacheFile(const char *folder) const {
        return userFolder.filePath(QString::fromLatin1(folder) + "/166.tmp");
    }

    // JPEG does not keep pixels exactly, so the tests compare only the size of the decoded
    // picture.
    static QByteArray Jpeg(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }

    std::unique_ptr<DbConnection> session;
    // Declared after the session so that it is destroyed first, while the connection it was given
    // still exists.
    std::unique_ptr<DbTransaction> read;
    QTemporaryDir userFolder;
    TSMovePointSet objects;
    QStringList statements;
    int objectsLoaded = 0;
};

// Checks the loaded fields against the fixture's rows one by one; the later tests then compare
// mostly names, counts and the statements sent.
TEST_F(DataListsTest, FirstStartLoadsTheFleetCompleteAndWritesTheFiveCaches) {
    OnServer("insert into ODRIVERS (DRV_ID, GR_ID, CODE, USERNAME, PHOTO) values (4, 166, 9007199254740993, "
             "'Photo', :BLOB)",
             Jpeg({56, 72}));
    auto lists = NewRun();
    // No files yet: every list comes from the server, even with equal counters.
    EXPECT_EQ(Start(*lists, ServerCounters), ServerCounters);
    for (const char *folder : {"Objects", "Sensors", "Commands", "Reactions", "Drivers"})
        EXPECT_TRUE(QFile::exists(CacheFile(folder))) << folder;
    EXPECT_EQ(objectsLoaded, 1);
    // Each list is one statement for the whole fleet, not one per object.
    for (const char *sql : {ServerSql::ObjectList, ServerSql::ObjectSensors, ServerSql::ObjectCommands,
                            ServerSql::ObjectMaintenance})
        EXPECT_EQ(Sent(sql), 1) << sql;

    ASSERT_EQ(objects.size(), 3u);
    // An id this large needs a 64-bit key in the set as well as in the cache files.
    ASSERT_TRUE(objects.count(Tractor));
    const TSMovePoint &gazelle = objects.at(1001);
    EXPECT_EQ(gazelle.Name, QString::fromUtf8("Газель А123ВС"));
    EXPECT_EQ(gazelle.Description, QString::fromUtf8(" Доставка Север"));
    EXPECT_EQ(gazelle.Marka, QString::fromUtf8("ГАЗ"));
    EXPECT_EQ(gazelle.Model, "3302");
    EXPECT_EQ(gazelle.VIN, "XTH330200X1234567");
    EXPECT_EQ(gazelle.Options, 640);
    EXPECT_EQ(gazelle.DeltaFuelPlus, 35);
    EXPECT_EQ(gazelle.SummerStart, 4);
    EXPECT_EQ(gazelle.SummerEnd, 9);
    EXPECT_NEAR(gazelle.OdoCoeff, 1.02, 1e-6);
    // The run time is kept as a fraction of a day: 60 seconds are 60 / 86400, about 0.00069.
    EXPECT_FLOAT_EQ(gazelle.MinRun, 60.0f / 86400);
    EXPECT_EQ(gazelle.WaitTime, 10);
    EXPECT_EQ(objects.at(1002).WaitTime, 0xFFFF);

    // Sensors with MAPPED_IN 0 are not shown.
    std::vector<unsigned> sensorIds;
    for (const auto &[id, sensor] : gazelle.Sensors)
        sensorIds.push_back(id);
    // Compares the order too: the sensors must come out by ascending id.
    EXPECT_EQ(sensorIds, (std::vector<unsigned>{5, 6, 1000, 1001}));
    EXPECT_EQ(gazelle.Sensors.at(1000).UFormat, "0.0");
    EXPECT_EQ(gazelle.Sensors.at(1001).TrackColumn, 10);
    // The number is kept one lower than in the database, so a 2 there arrives as 1, and the hidden
    // sensors' 0 never gets this far.
    EXPECT_EQ(gazelle.Sensors.at(6).MappedIn, 1);
    EXPECT_EQ(gazelle.Sensors.at(5).Reaction1, 12);

    // Command keys run over the objects in the order of their names.
    ASSERT_EQ(gazelle.Commands.size(), 2u);
    EXPECT_EQ(gazelle.Commands.at(1).Name, QString::fromUtf8("Запустить двигатель"));
    EXPECT_EQ(gazelle.Commands.at(1).Command, 11);
    ASSERT_EQ(objects.at(1002).Commands.size(), 1u);
    // The keys are not counted per object: the two commands of 1001 take 0 and 1, so the single
    // command of 1002 has key 2.
    EXPECT_EQ(objects.at(1002).Commands.at(2).SType, 2);

    ASSERT_EQ(gazelle.Maintenance.size(), 1u);
    EXPECT_EQ(gazelle.Maintenance[0].LastHour, 1210);
    EXPECT_FLOAT_EQ(gazelle.Maintenance[0].LastRun, 14980.5f);
    EXPECT_EQ(gazelle.Maintenance[0].DoTime, 45000);

    ASSERT_EQ(lists->ReactionMap.size(), 3u);
    const TReactionInfo &alarm = lists->ReactionMap.at(200);
    EXPECT_EQ(alarm.DispMsgText, QString::fromUtf8("Тревога!"));
    // 255 is 0x0000FF and, below, 16777215 is 0xFFFFFF.
    EXPECT_EQ(alarm.DispMsgBgColor, 255u);
    EXPECT_EQ(alarm.StateMsgFontColor, 16777215u);
    EXPECT_EQ(alarm.StateIcon, 5);
    EXPECT_EQ(alarm.PlaySound, 1);

    // Only the group's drivers; a photo that does not decode costs nobody a place.
    ASSERT_EQ(lists->DriverMap.size(), 3u);
    // Above 2147483647, so a signed 32-bit code would turn negative.
    EXPECT_EQ(lists->DriverMap.at(1).Code, 4000000001u);
    EXPECT_EQ(lists->DriverMap.at(1).Name, QString::fromUtf8("Иванов Пётр"));
    EXPECT_TRUE(lists->DriverMap.at(1).Photo.isNull());
    EXPECT_EQ(lists->DriverMap.at(2).Phone2, "79007778899");
    // 2^53 is 9007199254740992, so a code that passed through a double would end in 2 and not in
    // 3.
    EXPECT_EQ(lists->DriverMap.at(4).Code, Tractor);
    EXPECT_EQ(lists->DriverMap.at(4).Photo.size(), QSize(56, 72));
}

TEST_F(DataListsTest, UnchangedCountersStartFromTheCachesWithoutAListQuery) {
    Start(*NewRun(), ServerCounters);
    // A copy, because the next NewRun empties the set.
    const TSMovePointSet fromServer = objects;

    auto lists = NewRun();
    EXPECT_EQ(Start(*lists, ServerCounters), ServerCounters);
    EXPECT_FALSE(ListQueriesSent()) << statements.join('\n').toStdString();
    EXPECT_EQ(Sent(ServerSql::Drivers), 1); // drivers always come from the server
    // One call from each run: a start from the caches announces its objects just as a server load
    // does.
    EXPECT_EQ(objectsLoaded, 2);

    ASSERT_EQ(objects.size(), fromServer.size());
    for (const auto &[id, cached] : objects) {
        const TSMovePoint &server = fromServer.at(id);
        EXPECT_EQ(cached.Name, server.Name);
        EXPECT_EQ(cached.MapText, server.MapText); // the labels stay what they were
        EXPECT_EQ(cached.Description, server.Description);
        EXPECT_EQ(cached.Options, server.Options);
        EXPECT_EQ(cached.WaitTime, server.WaitTime);
        ASSERT_EQ(cached.Sensors.size(), server.Sensors.size());
        for (const auto &[number, sensor] : cached.Sensors) {
            EXPECT_EQ(sensor.Name, server.Sensors.at(number).Name);
            EXPECT_EQ(sensor.MappedIn, server.Sensors.at(number).MappedIn);
        }
        // The command menu works at once after a start from the cache.
        ASSERT_EQ(cached.Commands.size(), server.Commands.size()) << id;
        for (const auto &[key, command] : cached.Commands)
            EXPECT_EQ(command.Name, server.Commands.at(key).Name);
    }
    EXPECT_EQ(lists->ReactionMap.size(), 3u);
    EXPECT_EQ(lists->ReactionMap.at(12).PlaySound, 3);
    // A start from the cache takes the groups file's label template, as the start from the server did.
    EXPECT_EQ(objects.at(1001).MapTextTemplate, "%Name%");
}

TEST_F(DataListsTest, RaisedObjectCounterReloadsTheObjectsOnly) {
    Start(*NewRun(), ServerCounters);
    OnServer("update GROUPS_TABLE set GROUP_NAME = 'Газель новая' where GROUP_ID = 1001");
    // The reaction changes on the server while its counter stays equal. The old text expected
    // below thus proves that the reactions came from their cache.
    OnServer("update reactions set DISP_MSG_TXT = 'changed' where ID = 200");

    auto lists = NewRun();
    // Stored {3, 6} against the server's {3, 7}: only the objects' counter differs, so only their
    // list is asked for.
    EXPECT_EQ(Start(*lists, {ServerCounters.React, ServerCounters.Obj - 1}), ServerCounters);
    EXPECT_EQ(Sent(ServerSql::ObjectList), 1);
    EXPECT_EQ(Sent(ServerSql::Reactions), 0);
    EXPECT_EQ(objects.at(1001).Name, QString::fromUtf8("Газель новая"));
    EXPECT_EQ(lists->ReactionMap.at(200).DispMsgText, QString::fromUtf8("Тревога!"));
}

TEST_F(DataListsTest, ObjectRemovedOnTheServerDisappears) {
    auto lists = NewRun();
    Start(*lists, ServerCounters);
    // Indexing creates the entry with id 0, which has no row on the server; the reload has to
    // leave it in place while it drops 1002.
    objects[0].Name = "*Navigator";
    OnServer("delete from GROUPS_TABLE where GROUP_ID = 1002");
    // Object 1001 itself stays, so this shows that a reload also removes single sensors from an
    // object it already holds.
    OnServer("delete from SENSORS where OBJ_ID = 1001 and ID = 6");

    ASSERT_TRUE(lists->LoadObjects(false));
    EXPECT_FALSE(objects.count(1002));
    EXPECT_FALSE(objects.at(1001).Sensors.count(6));
    EXPECT_TRUE(objects.count(0)); // the navigator never comes from the server

    // The caches were rewritten without it.
    NewRun()->LoadObjectsFromCache();
    // Three of the fleet less 1002 make two. The entry with id 0 is not among them, so it was not
    // written to the cache either.
    EXPECT_EQ(objects.size(), 2u);
    EXPECT_FALSE(objects.count(1002));
}

// Each row names the query that the loss of one file must cause. Objects, Sensors and Commands
// stand or fall together: without any one of them the whole object list is loaded again. The
// reactions depend on their own file alone.
TEST_F(DataListsTest, MissingOrDamagedCacheFilesFallBackToTheServer) {
    const struct {
        const char *folder;
        bool remove;
        const char *sql;
    } cases[] = {
        {"Objects", false, ServerSql::ObjectList},  {"Objects", true, ServerSql::ObjectList},
        {"Sensors", false, ServerSql::ObjectList},  {"Sensors", true, ServerSql::ObjectList},
        {"Commands", false, ServerSql::ObjectList}, {"Commands", true, ServerSql::ObjectList},
        {"Reactions", false, ServerSql::Reactions},
    };
    Start(*NewRun(), ServerCounters);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.remove ? " removed" : " damaged"));
        QFile file(CacheFile(c.folder));
        if (c.remove) {
            ASSERT_TRUE(file.remove());
        } else {
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Changes one byte in the middle and leaves the length as it was, so the damage cannot
            // be noticed by the file's size.
            file.seek(file.size() / 2);
            // peek does not move the position, so the write below replaces this very byte; the XOR
            // with a non-zero value makes sure that it differs.
            const char byte = file.peek(1).at(0);
            file.write(QByteArray(1, char(byte ^ 0x5A)));
            file.close();
        }
        auto lists = NewRun();
        // The counters are equal, so the lost file is the only reason to ask the server.
        EXPECT_EQ(Start(*lists, ServerCounters), ServerCounters);
        EXPECT_EQ(Sent(c.sql), 1);
        EXPECT_EQ(objects.size(), 3u);
        EXPECT_EQ(objects.at(1001).Commands.size(), 2u);
        EXPECT_EQ(lists->ReactionMap.size(), 3u);

        // The files are whole again.
        Start(*NewRun(), ServerCounters);
        EXPECT_FALSE(ListQueriesSent());
        EXPECT_EQ(objects.at(1001).Sensors.size(), 4u);
    }
}

// Stored {1, 2} differs from the server's {3, 7} in both counters, so the second run needs the
// server, which the closed session denies it. Keeping the old counters makes the next start try
// again; returning the new ones would let it take outdated caches for current.
TEST_F(DataListsTest, FailedServerLoadKeepsTheStoredCounters) {
    const TChangeCounters stored{1, 2};
    Start(*NewRun(), stored); // writes the caches, fetched for counters the server had
    session->Disconnect();
    auto lists = NewRun();
    QString reason;
    lists->OnLoadFailed = [&reason](const QString &why) { reason = why; };
    EXPECT_EQ(Start(*lists, stored), stored);
    EXPECT_FALSE(reason.isEmpty());
    // The cache files of the first run are there, but they are not used in place of the failed
    // load.
    EXPECT_TRUE(objects.empty());
    // The mark of a running load must be cleared on the failure path as well.
    EXPECT_FALSE(lists->LoadingObjects);
}

TEST_F(DataListsTest, ServerLoadsFollowTheGroupsFileAndItsReplacement) {
    // Each section is named by an object's id; its entries take precedence over the server's
    // values in a plain load.
    TMemIniFile groups(GroupsFilePath(userFolder.path(), Dispatcher));
    groups.WriteString("1001", "Name", "Моя газель");
    groups.WriteInteger("1001", "Image", 3);
    // The entries are held in memory until this call writes the file that the load reads.
    groups.UpdateFile();

    auto lists = NewRun();
    ASSERT_TRUE(lists->LoadObjects(false));
    EXPECT_EQ(objects.at(1001).Name, QString::fromUtf8("Моя газель"));
    EXPECT_EQ(objects.at(1001).MapSymbol, 3);
    EXPECT_EQ(objects.at(1002).MapSymbol, 2); // its type

    // With true the server's values replace the user's: the name from the file is gone, and the
    // label is built from the template anew, as the name, a space and the registration number.
    ASSERT_TRUE(lists->LoadObjects(true));
    EXPECT_EQ(objects.at(1001).Name, QString::fromUtf8("Газель А123ВС"));
    EXPECT_EQ(objects.at(1001).MapTextTemplate, "%Name% %RegNum%");
    EXPECT_EQ(objects.at(1001).MapText, QString::fromUtf8("Газель А123ВС А123ВС 77"));
}

TEST_F(DataListsTest, DemoFleetArrivesCompleteFromTheServerAndFromTheCaches) {
    FleetOptions options;
    options.Objects = 12;
    options.Days = 1;
    options.Until = EncodeDate(2024, 3, 6);
    const FleetCatalogue catalogue = FleetModel::Demo(options).Catalogue();
    FleetWriter writer(*session);
    writer.ReplaceCatalogue(catalogue);
    writer.Commit();

    std::map<unsigned, QString> serverCommandKeys;
    // The order matters: the pass from the server writes the caches that the second pass reads.
    for (bool fromCache : {false, true}) {
        SCOPED_TRACE(fromCache ? "from the caches" : "from the server");
        auto lists = NewRun();
        lists->DispatcherName = catalogue.Dispatchers.front().DisplayName;
        lists->GroupId = catalogue.Dispatchers.front().GroupId;
        // Built after GroupId is set, because the file names contain the group; NewRun's paths are
        // those of group 166.
        lists->CachePaths = TCachePaths::ForGroup(userFolder.path(), lists->GroupId);
        const TChangeCounters counters{1, 1};
        // The first pass brings default counters, which have to differ from {1, 1} to reach the
        // server; the second brings equal ones.
        lists->LoadAtStart(false, fromCache ? counters : TChangeCounters{}, counters);
        EXPECT_EQ(ListQueriesSent(), !fromCache);

        ASSERT_EQ(objects.size(), catalogue.Objects.size());
        for (const FleetObject &expected : catalogue.Objects) {
            SCOPED_TRACE(expected.Name.toStdString());
            ASSERT_TRUE(objects.count(expected.Id));
            const TSMovePoint &object = objects.at(expected.Id);
            EXPECT_EQ(object.Name, expected.Name.trimmed());
            EXPECT_EQ(object.RegNum, expected.RegNum);
            EXPECT_EQ(object.FuelVol, expected.FuelVol);
            EXPECT_EQ(object.Options, expected.Options);
            std::size_t shownSensors = 0;
            for (const Sensor &sensor : expected.Sensors) {
                if (sensor.MappedIn <= 0)
                    continue;
                ++shownSensors;
                ASSERT_TRUE(object.Sensors.count(unsigned(sensor.Id))) << sensor.Id;
                EXPECT_EQ(object.Sensors.at(unsigned(sensor.Id)).Name, sensor.Name);
                // The catalogue holds the database's number, the object one less: 1 becomes 0,
                // while an entry of 0 was skipped above.
                EXPECT_EQ(object.Sensors.at(unsigned(sensor.Id)).MappedIn, sensor.MappedIn - 1);
            }
            // Catches a hidden sensor that was loaded after all, which the loop over the expected
            // ones would not notice.
            EXPECT_EQ(object.Sensors.size(), shownSensors);
            QStringList commands, expectedCommands;
            for (const auto &[key, command] : object.Commands)
                commands << command.Name;
            for (const Command &command : expected.Commands)
                expectedCommands << command.Name;
            // Compares lists, so the commands must also follow one another by key as they do in
            // the catalogue.
            EXPECT_EQ(commands, expectedCommands);
            // Maintenance entries are not cached.
            EXPECT_EQ(object.Maintenance.size(), fromCache ? 0 : expected.Maintenances.size());
        }
        // The command keys of a start from the cache are those of the server load.
        std::map<unsigned, QString> commandKeys;
        for (const auto &[id, object] : objects)
            for (const auto &[key, command] : object.Commands)
                commandKeys[key] = command.Name;
        if (fromCache) {
            // The keys run over the whole fleet, so one map holds them all; the first pass only
            // fills it for this comparison.
            EXPECT_EQ(commandKeys, serverCommandKeys);
        }
        serverCommandKeys = commandKeys;
        for (const Reaction &reaction : catalogue.Reactions)
            EXPECT_TRUE(lists->ReactionMap.count(unsigned(reaction.Id))) << reaction.Id;
        ASSERT_EQ(lists->DriverMap.size(), catalogue.Drivers.size());
        for (const Driver &driver : catalogue.Drivers) {
            ASSERT_TRUE(lists->DriverMap.count(unsigned(driver.Id)));
            EXPECT_EQ(lists->DriverMap.at(unsigned(driver.Id)).Code, driver.Code);
            // Holds in both passes, because the drivers and their photos come from the server even
            // when the other lists are cached.
            EXPECT_EQ(lists->DriverMap.at(unsigned(driver.Id)).Photo.isNull(), driver.Photo.isEmpty());
        }
    }
}

// Loads twice into the same lists, so the second load has to replace the map: merging would keep
// 11 and leave three entries, not two.
TEST_F(DataListsTest, ReactionDeletedOnTheServerDisappearsOnReload) {
    auto lists = NewRun();
    ASSERT_TRUE(lists->LoadReactions());
    OnServer("delete from reactions where ID = 11");
    ASSERT_TRUE(lists->LoadReactions());
    EXPECT_FALSE(lists->ReactionMap.count(11));
    EXPECT_EQ(lists->ReactionMap.size(), 2u);
}

} // namespace
