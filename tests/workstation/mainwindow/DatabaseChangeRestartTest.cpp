// A dispatcher who works in two databases whose user folder's copies cannot
// be set aside (the hour cache a link, or no room for DiscardedCaches)
// changes database, closes or is killed while the old copies still go, goes
// back to the first database and on to the second again: each run shows only
// its own database's objects and serves no hour written before its start,
// whoever wrote it. The program runs in a process of its own.

#include "ChildProgram.h"
#include "HourCacheFiles.h"
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/DatabaseCaches.h"

#include <QRegularExpression>

#include <csignal>

namespace {

using namespace HourCacheFiles;

// The program's side: the main window on the database it is given tells the
// objects it shows and whether it serves each hour it is asked for
// ("object/hour"), then writes an hour of its own into the first object's
// folder, as a report with the cache on does, and runs until it ends.
class DatabaseChangeProgram : public ChildProgram::TProgramSide {};

TEST_F(DatabaseChangeProgram, ShowsItsObjectsAndHoursUntilItEnds) {
    if (!RunByParent())
        GTEST_SKIP() << "run by DatabaseChangeRestart";
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    QStringList names;
    for (const auto &[id, object] : window->MapWindow->Objects)
        names << object.Name;
    ChildProgram::Tell("objects: " + names.join(u'|'));
    const QString routes = window->UserFolder + "/RoutesCash6";
    for (const QString &asked :
         qEnvironmentVariable("KALVISTO_CHANGE_ASKED").split(u',', Qt::SkipEmptyParts)) {
        const QStringList objectHour = asked.split(u'/');
        ASSERT_EQ(objectHour.size(), 2) << asked.toStdString();
        const bool served =
            Served(HourCacheFolder(routes, objectHour[0].toULongLong()), objectHour[1].toLongLong());
        ChildProgram::Tell(QStringLiteral("hour %1 %2").arg(asked, served ? "served" : "not served"));
    }
    const qint64 own = qEnvironmentVariable("KALVISTO_CHANGE_OWN_HOUR").toLongLong();
    ASSERT_TRUE(WriteHour(routes, FirstObject, own));
    ChildProgram::Tell("running");
    RunUntilClosed();
}

// The test's side.
class DatabaseChangeRestart : public MainWindowTest {
protected:
    DatabaseChangeRestart()
        : first(FirebirdSandbox::Instance().ThroughServer(FirebirdSandbox::Instance().StandinDatabase())),
          second(SecondDatabase()) {}

    // The stand-in database with every object named otherwise: the same
    // dispatcher, object identifiers and change counters.
    static QString SecondDatabase() {
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        const QString path = sandbox.StandinDatabase();
        sandbox.RunIsql({path},
                        "update GROUPS_TABLE set GROUP_NAME = 'B2 ' || substring(GROUP_NAME from 1 for 27);\n"
                        "commit;\n");
        return sandbox.ThroughServer(path);
    }

    const QString first;
    const QString second;
};

QStringList ObjectsTold(const QString &told) {
    const QRegularExpressionMatch line = QRegularExpression("objects: ([^\n]*)\n").match(told);
    return line.hasMatch() ? line.captured(1).split(u'|', Qt::SkipEmptyParts) : QStringList();
}

TEST_F(DatabaseChangeRestart, EachDatabaseShowsOnlyItsOwnObjectsAndHours) {
    const struct {
        const char *name;
        bool linked; // else a folder of its own with no room to set it aside
        int ends[3]; // of each run
    } cases[] = {
        {"the hour cache a link", true, {SIGTERM, SIGKILL, SIGTERM}},
        {"no room to set the copies aside", false, {SIGKILL, SIGTERM, SIGKILL}},
    };
    constexpr int Objects = 12;
    const QString routes = UserFolder() + "/RoutesCash6";
    // An hour of the first database's cache that no deletion reaches while the program runs.
    const QString unreached = QStringLiteral("%1/%2").arg(FirstObject + Objects - 1).arg(FirstHour + 100);
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TUnmovableHourCache cache(UserFolder(), c.linked,
                                  folder.filePath(QString("elsewhere%1/RoutesCash6").arg(++round)), Objects);
        ASSERT_TRUE(cache.Ready());
        const QString &root = cache.Root();
        ASSERT_NO_FATAL_FAILURE(WriteMarker(UserFolder(), first));

        // On to the second database, back to the first, on to the second again.
        QStringList asked{unreached};
        qint64 own = FirstHour + CachedHours;
        for (int run = 0; run < 3; ++run, ++own) {
            const bool onSecond = run != 1;
            SCOPED_TRACE(std::string("run ") + std::to_string(run + 1) +
                         (onSecond ? " on the second" : " on the first"));
            const int before = FilesUnder(root);
            QProcessEnvironment more;
            more.insert("KALVISTO_CHANGE_ASKED", asked.join(u','));
            more.insert("KALVISTO_CHANGE_OWN_HOUR", QString::number(own));
            ChildProgram::TChild program("DatabaseChangeProgram.ShowsItsObjectsAndHoursUntilItEnds",
                                         dataHome.path(), onSecond ? second : first, more);
            ASSERT_TRUE(program.Told("running")) << program.told.toStdString();
            const QStringList objects = ObjectsTold(program.told);
            EXPECT_FALSE(objects.isEmpty()) << program.told.toStdString();
            for (const QString &name : objects)
                EXPECT_EQ(name.startsWith("B2 "), onSecond) << name.toStdString();
            for (const QString &hour : asked)
                EXPECT_TRUE(program.told.contains("hour " + hour + " not served\n"))
                    << program.told.toStdString();
            // Killed or closed while the old hours still go: one at least gone, its own written.
            ASSERT_EVENTUALLY(FilesUnder(root) <= before);
            ::kill(pid_t(program.process.processId()), c.ends[run]);
            ASSERT_TRUE(program.process.waitForFinished(EventuallyMs));
            if (c.ends[run] == SIGTERM)
                EXPECT_TRUE(program.Told("closed")) << program.told.toStdString();
            asked << QStringLiteral("%1/%2").arg(FirstObject).arg(own);
        }

        // The last run's start on the second database ends the deletion:
        // only the hour written since is left, and the marker names it alone.
        cache.Thaw();
        WriteSettings(second);
        auto window = Start({North});
        ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
        ASSERT_EVENTUALLY(FilesUnder(root) == 1);
        EXPECT_TRUE(Served(HourCacheFolder(routes, FirstObject), own - 1));
        ASSERT_EVENTUALLY(MarkerText(UserFolder()) == DatabaseCaches::DatabaseKey(second))
            << MarkerText(UserFolder()).toStdString();
    }
}

} // namespace
