// The standin-fleet program end to end on a copy of the stand-in database.

#include "StandinDatabase.h"

#include "standin/generator/EventRows.h"
#include "standin/generator/FleetModel.h"
#include "workstation/core/ServerSql.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gdal/ogr_api.h>

namespace {

// Whole days by which a release is newer than the program file, as the
// registration counts them.
int DaysNewer(TDateTime release, TDateTime program) { return int(std::trunc(release - program)); }

// Adds one step to the database fixture: running the program and keeping what it prints. The
// members path and settings come from the base, so the program and the test's own connections work
// on the same database.
class FleetProgramTest : public StandinDatabase {
protected:
    // Starts the program, waits up to two minutes for it to end and returns its exit code. Both
    // streams are stored before the return, so a failing check can print errors; the next call
    // overwrites them.
    int Run(const QStringList &args) {
        QProcess program;
        program.start(STANDIN_FLEET_PROGRAM, args);
        // EXPECT, because ASSERT returns without a value and can't be used in a function that
        // returns int.
        EXPECT_TRUE(program.waitForFinished(120000));
        output = QString::fromUtf8(program.readAllStandardOutput());
        errors = QString::fromUtf8(program.readAllStandardError());
        return program.exitCode();
    }

    QString output, errors;
};

} // namespace

TEST_F(FleetProgramTest, WritesTheFixtureFleetTheRoadsAndATimingLine) {
    QTemporaryDir folder;
    const QString roads = folder.filePath("roads.shp");
    ASSERT_EQ(Run({"--fixture", "--database", path, "--roads", roads}), 0) << errors.toStdString();
    EXPECT_TRUE(output.contains("rows/s")) << output.toStdString();
    EXPECT_TRUE(errors.contains("writing object 4 of 4")) << errors.toStdString();
    EXPECT_FALSE(output.contains("demo") || errors.contains("demo")) << "no password is printed";

    auto session = Connect(settings.Workstation());
    DbTransaction read(session.get(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery count(session.get(), &read);
    // Only objects of group 1 are counted, so rows that other objects have in the database don't
    // disturb the sum.
    count.SetSQL("select count(*) from GROUPTRACK t join GROUPS_TABLE o on o.GROUP_ID = t.GROUP_ID where o.G_ID = 1");
    ASSERT_TRUE(count.Open());
    // The fixture takes no options, so the test can build the same fleet that the program has
    // written and needs no stored figures.
    const FleetModel model = FleetModel::Fixture();
    qint64 rows = 0;
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i)
        rows += qint64(model.Track(i).Rows.size());
    EXPECT_EQ(count.Field(0).AsInt64(), rows);
    count.Close();
    read.Commit();

    OGRRegisterAll();
    OGRDataSourceH source = OGROpen(roads.toLocal8Bit().constData(), FALSE, nullptr);
    ASSERT_NE(source, nullptr);
    OGRLayerH layer = OGR_DS_GetLayer(source, 0);
    EXPECT_GT(OGR_L_GetFeatureCount(layer, TRUE), 100);
    OGRFeatureH feature = OGR_L_GetNextFeature(layer);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(OGR_G_GetGeometryType(OGR_F_GetGeometryRef(feature)), wkbLineString);
    EXPECT_GT(OGR_F_GetFieldAsInteger(feature, OGR_F_GetFieldIndex(feature, "SPEED")), 0);
    // The feature and the data source belong to the caller, and the feature is released first.
    OGR_F_Destroy(feature);
    OGR_DS_Destroy(source);
}

TEST_F(FleetProgramTest, RefusesBadOptionsWithAClearMessage) {
    struct Case {
        QStringList args;
        const char *message;
    };
    for (const Case &c : {Case{{"--objects", "0"}, "--objects must be"}, Case{{"--days", "x"}, "--days must be"},
                          Case{{"--centre", "37.6"}, "--centre must be"}, Case{{"--seed", "-1"}, "--seed must be"}}) {
        // The database is a good one, so only the option can be at fault. Exit code 2 stands for a
        // bad option, and 1 below for a run that fails although its options are right.
        EXPECT_EQ(Run(c.args + QStringList{"--database", path}), 2);
        EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
    }
    EXPECT_EQ(Run({"--database", FirebirdSandbox::Instance().Folder() + "/missing/none.fdb", "--objects", "1", "--days", "1"}), 1);
    EXPECT_FALSE(errors.isEmpty());
}

TEST_F(FleetProgramTest, PublishesMessagesAndAReleaseWithItsPackage) {
    QTemporaryDir updates;
    ASSERT_EQ(Run({"--database", path, "--objects", "2", "--days", "1", "--release-days", "5", "--updates",
                   updates.path()}),
              0)
        << errors.toStdString();

    // The messages through the messages account, with the workstation's statement.
    auto messages = Connect(settings.Messages());
    DbTransaction read(messages.get(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery fetch(messages.get(), &read);
    fetch.SetSQL(ServerSql::UserMessages);
    fetch.ParamByName("LAST_ID").SetAsInteger(0);
    fetch.ParamByName("GR_ID").SetAsInteger(1);
    ASSERT_TRUE(fetch.Open());
    std::vector<int> ids, groups;
    QByteArray rtf;
    for (; !fetch.Eof(); fetch.Next()) {
        ids.push_back(fetch.FieldByName("ID").AsInteger());
        groups.push_back(fetch.FieldByName("GR_ID").AsInteger());
        // Each later message of group 1 replaces the one before, so rtf ends up holding the last
        // one fetched.
        if (groups.back() == 1)
            rtf = fetch.FieldByName("RTF").AsBytes();
    }
    read.Commit();
    EXPECT_EQ(std::count(groups.begin(), groups.end(), 1), 3);
    EXPECT_GE(std::count(groups.begin(), groups.end(), 0), 2) << "the fixture's and the fill's";
    // Read backwards the identifiers must not fall, so they arrive from high to low: 5, 3, 1
    // passes and 1, 3, 5 does not.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
    // RTF writes a character as a backslash, u and its decimal code, followed by a substitute for
    // readers without Unicode. 1044 is the capital letter Д, and the question mark is its
    // substitute.
    EXPECT_TRUE(rtf.contains("\\u1044?")) << "Cyrillic as Unicode escapes: " << rtf.toStdString();

    // The release the registration reports, and its package.
    auto session = Connect(settings.Workstation());
    DbTransaction write(session.get(), DbIsolation::ReadWriteSnapshot);
    DbQuery registration(session.get(), &write);
    registration.SetSQL(ServerSql::RegisterDispatcher);
    registration.ParamByName("DISP_ID").SetAsString("DEMO");
    registration.ParamByName("PSSWORD").SetAsString("demo");
    registration.ParamByName("VERSION").SetAsString("5.0");
    ASSERT_TRUE(registration.Open());
    // The age of the release is counted from the last change of this file, which stands beside the
    // fleet program; without it there is nothing to measure against.
    const QFileInfo program(QFileInfo(STANDIN_FLEET_PROGRAM).dir().filePath("Kalvisto50"));
    ASSERT_TRUE(program.exists());
    // DaysNewer drops the part of a day, so a difference of 5.9 days would count as 5 too.
    EXPECT_EQ(DaysNewer(registration.FieldByName("CDATE").AsDateTime(), FromQDateTime(program.lastModified())), 5);
    registration.Close();
    DbQuery release(session.get(), &write);
    release.SetSQL(ServerSql::NewestRelease);
    ASSERT_TRUE(release.Open());
    const QString version = QString("%1.%2.%3.%4").arg(release.Field(1).AsInteger()).arg(release.Field(2).AsInteger())
                                .arg(release.Field(3).AsInteger()).arg(release.Field(4).AsInteger());
    EXPECT_EQ(version, "5.0.0.5");
    const QString name = QString("05_00_00_05_%1.zip")
                             .arg(ToQDateTime(release.Field(0).AsDateTime()).toString("dd_MM_yyyy"));
    const QFileInfo package(updates.filePath(name));
    ASSERT_TRUE(package.exists()) << name.toStdString();
    EXPECT_EQ(package.size(), release.FieldByName("DSIZE").AsInt64());
    release.Close();
    write.Commit();

    QProcess check;
    // sha256sum looks for the names in the checksum file relative to its working directory, hence
    // the folder of the package.
    check.setWorkingDirectory(updates.path());
    check.start("sha256sum", {"-c", name + ".sha256"});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    QProcess list;
    // With -p unzip writes only the content of the files to its output, so the comparison also
    // shows that the archive holds no other content.
    list.start("unzip", {"-p", package.filePath()});
    ASSERT_TRUE(list.waitForFinished(20000));
    EXPECT_EQ(list.readAllStandardOutput(), "Kalvisto 5.0.0.5\n");

    // Without the option the release is the program's own. The embedded
    // engine lets one process at a time have the database.
    messages.reset();
    session.reset();
    ASSERT_EQ(Run({"--database", path, "--objects", "2", "--days", "1", "--updates", updates.path()}), 0)
        << errors.toStdString();
    session = Connect(settings.Workstation());
    DbTransaction again(session.get(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery newest(session.get(), &again);
    newest.SetSQL(ServerSql::NewestRelease);
    ASSERT_TRUE(newest.Open());
    // Truncation goes toward zero, so less than a day of difference either way gives 0.
    EXPECT_EQ(DaysNewer(newest.Field(0).AsDateTime(), FromQDateTime(program.lastModified())), 0);
    EXPECT_EQ(QDir(updates.path()).entryList(QDir::Files).size(), 2) << "the earlier package is gone";
    newest.Close();
    again.Commit();
}

// Tracks written over several attachments at once: every object gets its
// own rows, and the event rows are numbered object by object in the
// catalogue's order, as one writer numbers them.
TEST_F(FleetProgramTest, TracksWrittenAtOnceKeepEachObjectsRowsAndTheEventsOrder) {
    QTemporaryDir folder;
    // The fixture has four objects for the three writers, so the work can't be split as one object
    // each.
    ASSERT_EQ(Run({"--fixture", "--writers", "3", "--database", path, "--roads", folder.filePath("roads.shp")}), 0)
        << errors.toStdString();
    auto session = Connect(settings.Workstation());
    DbTransaction read(session.get(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery query(session.get(), &read);
    const FleetModel model = FleetModel::Fixture();
    // Holds each object's identifier once for every event row it should have. Two rows for the
    // first object and three for the second give A A B B B.
    std::vector<quint64> expectedEvents;
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const FleetObject &object = model.Catalogue().Objects[i];
        const ObjectTrack track = model.Track(i);
        query.SetSQL("select count(*) from GROUPTRACK where GROUP_ID = :ID");
        query.ParamByName("ID").SetAsInt64(qint64(object.Id));
        ASSERT_TRUE(query.Open());
        EXPECT_EQ(query.Field(0).AsInt64(), qint64(track.Rows.size())) << object.Id;
        query.Close();
        expectedEvents.insert(expectedEvents.end(), EventRows::Of(object, track).size(), object.Id);
    }
    // Read in the order of EVENT_ID: if the writers took numbers while running side by side, the
    // identifiers could alternate and the two lists would differ.
    query.SetSQL("select e.OBJ_ID from EVENTS e join GROUPS_TABLE o on o.GROUP_ID = e.OBJ_ID where o.G_ID = 1 "
                 "order by e.EVENT_ID");
    ASSERT_TRUE(query.Open());
    std::vector<quint64> events;
    for (; !query.Eof(); query.Next())
        events.push_back(quint64(query.Field(0).AsInt64()));
    query.Close();
    read.Commit();
    EXPECT_EQ(events, expectedEvents);
}
