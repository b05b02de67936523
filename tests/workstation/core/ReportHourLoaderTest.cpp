#include "tests/workstation/core/FixtureTrack.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/db/DbError.h"
#include "platform/debuglog/DebugLog.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

TDateTime At(int hour, int minute, int second = 0) {
    return EncodeDate(2024, 3, 5) + EncodeTime(hour, minute, second);
}

std::vector<TDateTime> Times(const TTrackPointSet &points) {
    std::vector<TDateTime> times;
    for (const TTrackPoint &p : points)
        times.push_back(p.REG_TIME);
    return times;
}

void SetAge(const QString &path, qint64 msecs) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addMSecs(-msecs),
                                 QFileDevice::FileModificationTime));
}

qint64 Size(const QString &path) {
    return QFileInfo(path).size();
}

} // namespace

using ReportHourLoaderTest = FixtureTrack;

// Exactly the hours from the one holding From to the one holding To, both
// ends kept, from the server and then from the files alike.
TEST_F(ReportHourLoaderTest, VisitsThePeriodsHoursAndKeepsBothEnds) {
    const struct Case {
        const char *name;
        TDateTime from, to;
        int hours;
        std::vector<TDateTime> points;
    } cases[] = {
        {"a quarter to twenty to the hour", At(10, 15), At(10, 40), 1, {At(10, 15), At(10, 20), At(10, 40)}},
        {"a period ending on the hour", At(11, 30), At(12, 0), 2, {At(11, 59, 30), At(12, 0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Run fromServer = Load(TMarkRows::Id, c.from, c.to);
        EXPECT_EQ(fromServer.trackStatements, 1) << "the period's hours in one request";
        EXPECT_EQ(fromServer.statuses.at(1), std::make_pair(int(scMaximum), QString::number(c.hours)));
        EXPECT_EQ(Times(fromServer.result.Points), c.points);
        const Run fromFiles = Load(TMarkRows::Id, c.from, c.to);
        EXPECT_EQ(fromFiles.trackStatements, 0);
        ExpectSamePoints(fromFiles.result.Points, fromServer.result.Points);
    }
    EXPECT_FALSE(QFile::exists(HourFile(TMarkRows::Id, At(13, 0)))) << "no hour after the one holding To";
}

TEST_F(ReportHourLoaderTest, ASecondRunTakesEveryHourFromTheCacheWithTheSamePoints) {
    const quint64 truck = Truck().Id;
    const Run first = Load(truck, FixtureFleet::Start(), FixtureFleet::End());
    EXPECT_EQ(first.trackStatements, 1) << "06:00 to 12:00 in one request";
    ASSERT_GT(first.result.Points.size(), 150u);
    EXPECT_NE(first.result.Points[100].O_H, 0.0f);
    const Run second = Load(truck, FixtureFleet::Start(), FixtureFleet::End());
    EXPECT_EQ(second.trackStatements, 0);
    ExpectSamePoints(second.result.Points, first.result.Points);
}

// Now is 10:30: hours that started more than an hour ago are stored, the
// running hour and the next are asked every time, later hours never.
TEST_F(ReportHourLoaderTest, HoursAreAskedAndStoredByTheirDistanceFromNow) {
    const quint64 truck = Truck().Id;
    Options options;
    options.now = At(10, 30);
    const auto stored = [&](int hour) { return QFile::exists(HourFile(truck, At(hour, 0))); };

    const Run first = Load(truck, At(8, 0), At(13, 59), options);
    EXPECT_EQ(first.trackStatements, 1) << "hours 8 to 11 in one request";
    EXPECT_TRUE(stored(8) && stored(9));
    EXPECT_FALSE(stored(10) || stored(11) || stored(12) || stored(13));
    ASSERT_FALSE(first.result.Points.empty());
    EXPECT_LT(first.result.Points.back().REG_TIME, At(12, 0));

    const qint64 eightBytes = Size(HourFile(truck, At(8, 0)));
    SetAge(HourFile(truck, At(8, 0)), 3600000);
    const QDateTime written = QFileInfo(HourFile(truck, At(8, 0))).lastModified();
    const Run second = Load(truck, At(8, 0), At(13, 59), options);
    EXPECT_EQ(second.trackStatements, 1) << "hours 10 and 11 in one request";
    EXPECT_EQ(QFileInfo(HourFile(truck, At(8, 0))).lastModified(), written)
        << "an ended hour is written once";
    ExpectSamePoints(second.result.Points, first.result.Points);

    QFile::resize(HourFile(truck, At(8, 0)), 0);
    options.ignoreCache = true;
    const Run refreshed = Load(truck, At(8, 0), At(13, 59), options);
    EXPECT_EQ(refreshed.trackStatements, 1);
    EXPECT_EQ(Size(HourFile(truck, At(8, 0))), eightBytes) << "the ended hour is rewritten";
    EXPECT_FALSE(stored(10));
    ExpectSamePoints(refreshed.result.Points, first.result.Points);
}

TEST_F(ReportHourLoaderTest, TheHourAfterTheRunningOneIsAskedUnlessNowIsOnTheHour) {
    const quint64 truck = Truck().Id;
    const struct Case {
        TDateTime now;
        int asked;
        std::vector<int> stored;
    } cases[] = {
        {At(10, 30), 4, {8, 9}},
        {At(10, 0), 3, {8}},
        {At(12, 0, 1), 6, {8, 9, 10, 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.now);
        QDir(HourCacheFolder(cache.path(), truck)).removeRecursively();
        Options options;
        options.now = c.now;
        const Run run = Load(truck, At(8, 0), At(13, 59), options);
        EXPECT_EQ(run.trackStatements, 1) << "the asked hours in one request";
        ASSERT_FALSE(run.result.Points.empty());
        EXPECT_LT(run.result.Points.back().REG_TIME, At(8 + c.asked, 0)) << "nothing after the last hour asked";
        std::vector<int> stored;
        for (int hour = 8; hour <= 13; ++hour)
            if (QFile::exists(HourFile(truck, At(hour, 0))))
                stored.push_back(hour);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(ReportHourLoaderTest, AnEmptyHourFileIsTrustedForFiveWholeDays) {
    const quint64 truck = Truck().Id;
    const QString file = HourFile(truck, At(7, 0));
    for (int days : {3, 6}) {
        SCOPED_TRACE(days);
        QDir().mkpath(QFileInfo(file).path());
        {
            QFile empty(file);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        SetAge(file, days * 86400000LL);
        const Run run = Load(truck, At(7, 0), At(7, 59));
        EXPECT_EQ(run.trackStatements, days == 3 ? 0 : 1);
        EXPECT_EQ(run.result.Points.empty(), days == 3);
        EXPECT_EQ(Size(file) > 0, days == 6) << "an hour asked again is stored again";
    }
}

TEST_F(ReportHourLoaderTest, StatusTextsOfBothKinds) {
    const QString object = QStringLiteral("Loading the data of object: 'Label'");
    const QString preparing = QStringLiteral("Preparing the report...");
    Options options;
    const Run trips = Load(TMarkRows::Id, At(10, 15), At(12, 0), options);
    EXPECT_EQ(trips.statuses, (std::vector<std::pair<int, QString>>{
                                  {-1, object}, {-4, "3"}, {0, preparing}, {1, preparing}, {2, preparing}}));
    options.texts = THourStatusTexts::Loading;
    const Run loading = Load(TMarkRows::Id, At(10, 15), At(12, 0), options);
    EXPECT_EQ(loading.statuses,
              (std::vector<std::pair<int, QString>>{{-4, "3"}, {0, object}, {1, object}, {2, object}}));
}

// While the rows of the period's one request arrive, the bar follows the
// hour they have reached under the object's text, then goes through the hours.
TEST_F(ReportHourLoaderTest, TheBarFollowsTheRowsWhileTheyArrive) {
    trackQuery->SetCallbackTiming(0, 0, 1); // a tick at every row, however fast the server
    const TDateTime from = FixtureFleet::Start(), to = FixtureFleet::End();
    const int hours = int(HourIndexOf(to) - HourIndexOf(from) + 1);
    const Run run = Load(Truck().Id, from, to);
    ASSERT_EQ(run.trackStatements, 1);
    ASSERT_GE(run.fetchingCodes.size(), 2u) << "the bar moved while the rows arrived";
    EXPECT_TRUE(std::is_sorted(run.fetchingCodes.begin(), run.fetchingCodes.end()));
    EXPECT_EQ(std::adjacent_find(run.fetchingCodes.begin(), run.fetchingCodes.end()), run.fetchingCodes.end())
        << "each hour once";
    EXPECT_GE(run.fetchingCodes.front(), 0);
    EXPECT_GE(run.fetchingCodes.back(), hours / 2);
    EXPECT_LT(run.fetchingCodes.back(), hours);
    const QString object = QStringLiteral("Loading the data of object: 'Label'");
    for (std::size_t i = 2; i < 2 + run.fetchingCodes.size(); ++i)
        EXPECT_EQ(run.statuses.at(i).second, object);
    EXPECT_EQ(run.statuses.back(), std::make_pair(hours - 1, QStringLiteral("Preparing the report...")));
}

// A caller's own texts: its -1 text, and an hour text that follows the hour.
TEST_F(ReportHourLoaderTest, ACallersStatusTextsArriveAsGiven) {
    Options options;
    options.texts.Start = [](const QString &object) { return QStringLiteral("Month 3: ") + object; };
    options.texts.Hour = [](TDateTime start, const QString &) { return FormatDateTime(QStringLiteral("hh:nn"), start); };
    const Run run = Load(TMarkRows::Id, At(10, 15), At(12, 0), options);
    EXPECT_EQ(run.statuses, (std::vector<std::pair<int, QString>>{{-1, "Month 3: Loading the data of object: 'Label'"},
                                                                   {-4, "3"},
                                                                   {0, "10:00"},
                                                                   {1, "11:00"},
                                                                   {2, "12:00"}}));
}

// Hour files are written without a sync: what a report stored reads back as
// the server's rows of each hour, and a file cut short (as a system crash
// may leave one) is asked again from the server, alone, and stored whole.
TEST_F(ReportHourLoaderTest, HourFilesWrittenWithoutSyncReadBackAndACutOneIsAskedAgain) {
    const quint64 truck = Truck().Id;
    const Run first = Load(truck, FixtureFleet::Start(), FixtureFleet::End());
    ASSERT_EQ(first.trackStatements, 1);
    const std::vector<TrackRow> rows = Model().Track(FixtureFleet::TruckIndex).Rows;
    for (qint64 hour = HourIndexOf(FixtureFleet::Start()); hour <= HourIndexOf(FixtureFleet::End()); ++hour) {
        SCOPED_TRACE(hour);
        std::vector<TTrackCacheRec> records;
        ASSERT_TRUE(ReadHourFile(HourFile(truck, HourStartOf(hour)), records));
        std::vector<TDateTime> fromServer, fromFile;
        for (const TrackRow &row : rows)
            if (row.RegTime >= HourStartOf(hour) && row.RegTime < HourStartOf(hour + 1))
                fromServer.push_back(row.RegTime);
        for (const TTrackCacheRec &record : records)
            fromFile.push_back(TDateTime(record.REG_TIME)); // a copy: the packed field is not aligned
        ASSERT_EQ(fromFile.size(), fromServer.size());
        for (std::size_t i = 0; i < fromFile.size(); ++i)
            EXPECT_NEAR(fromFile[i], fromServer[i], 0.5 / MSecsPerDay) << i;
    }

    const QString nine = HourFile(truck, At(9, 0));
    const qint64 whole = Size(nine);
    ASSERT_GT(whole, 140);
    ASSERT_TRUE(QFile::resize(nine, whole - 50));
    const Run second = Load(truck, FixtureFleet::Start(), FixtureFleet::End());
    EXPECT_EQ(second.trackStatements, 1) << "the cut hour alone";
    EXPECT_EQ(Size(nine), whole) << "stored whole again";
    ExpectSamePoints(second.result.Points, first.result.Points);
}

// Asked for them, points that begin or end without a fix come with the fix
// before or after them, looked for up to a day away (and no later than the
// hours a report asks) in one request on each side, from the server and
// then from the files alike, but for the hours too recent to store; so do
// points whose loss of fix leaves its windows open past their ends (here
// the fixes at both ends stand, or their moving one is the last); a request
// that does not ask needs no other hour.
TEST_F(ReportHourLoaderTest, PointsThatBeginOrEndWithoutAFixComeWithTheFixesAroundThem) {
    const auto day6 = [](int hour) { return EncodeDate(2024, 3, 6) + EncodeTime(hour, 0, 0); };
    const struct Case {
        const char *name;
        TDateTime from, to;
        bool asked;
        std::optional<TDateTime> before, after;
        int statements; // from the server: the period's, those before it, those after it
        int again;      // the hours too recent to store
        // The points without a fix between the fixes and the period, nearest first.
        std::vector<TDateTime> lostBefore = {}, lostAfter = {};
    } cases[] = {
        {"fixes at both ends, the loss's windows open past them", At(7, 0), At(11, 59), true, std::nullopt,
         std::nullopt, 1 + 1 + 1, 0},
        {"a period inside the loss", At(10, 0), At(10, 59), true, At(7, 50), At(11, 30), 1 + 1 + 1, 0,
         {At(9, 20), At(8, 10)}},
        {"the same, not asked", At(10, 0), At(10, 59), false, std::nullopt, std::nullopt, 1, 0},
        {"a period ending inside it", At(7, 0), At(8, 30), true, std::nullopt, At(11, 30), 1 + 1 + 1, 0, {},
         {At(9, 20), At(10, 5), At(10, 40)}},
        {"a fix more than a day before", day6(12), day6(13), true, std::nullopt, std::nullopt, 1 + 1 + 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(HourCacheFolder(cache.path(), TLostFixRows::Id)).removeRecursively();
        Options options;
        options.now = day6(20) + 30 * OneMinute; // the hours up to 21:00 are asked, those up to 19:00 stored
        options.fixesAround = c.asked;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run ? "from the files" : "from the server");
            const Run loaded = Load(TLostFixRows::Id, c.from, c.to, options);
            ASSERT_FALSE(loaded.result.Points.empty());
            EXPECT_EQ(loaded.trackStatements, run ? c.again : c.statements);
            const TFixesAround &fixes = loaded.result.Fixes;
            ASSERT_EQ(fixes.Before.has_value(), c.before.has_value());
            ASSERT_EQ(fixes.After.has_value(), c.after.has_value());
            if (c.before) {
                EXPECT_NEAR(fixes.Before->REG_TIME, *c.before, OneSecond);
                EXPECT_TRUE(fixes.Before->Flags & tpNavValid);
                EXPECT_FLOAT_EQ(fixes.Before->O_X, 37.601f);
            }
            if (c.after) {
                EXPECT_NEAR(fixes.After->REG_TIME, *c.after, OneSecond);
                EXPECT_FLOAT_EQ(fixes.After->O_X, 37.606f);
            }
            for (const auto &[got, expected] : {std::pair{&fixes.LostBefore, &c.lostBefore},
                                                std::pair{&fixes.LostAfter, &c.lostAfter}}) {
                ASSERT_EQ(got->size(), expected->size());
                for (std::size_t i = 0; i < got->size(); ++i) {
                    EXPECT_NEAR((*got)[i].REG_TIME, (*expected)[i], OneSecond);
                    EXPECT_FALSE((*got)[i].Flags & tpNavValid);
                }
            }
        }
    }
}

// The search for the fixes around a period costs at most a request on each
// side, however many periods a report loads one after another: the hours a
// search asks are stored, so the days after find them in the cache, and a
// report that ignores the cache reads the files it wrote itself; the hours
// the loop has just asked are not asked again; a second report asks only
// the hours that have not ended, or all again when it ignores the cache.
// Here no fix is anywhere within reach, so every search goes the whole day
// each way.
TEST_F(ReportHourLoaderTest, TheSearchForFixesAroundAPeriodCostsARequestOnEachSideAtMost) {
    const auto day = [](int d) { return EncodeDate(2024, 3, d); };
    const TDateTime dayLength = EncodeTime(23, 59, 59, 999);
    const struct Case {
        const char *name;
        std::vector<int> days; // loaded one after another, each a whole day
        bool ignoreCache;
        TDateTime now;
        int statements; // the days' own, the search's before the first and after each
        int again;
    } cases[] = {
        {"three days in turn", {2, 3, 4}, false, day(10), 1 + 1 + 3, 0},
        {"a day without the cache", {3}, true, day(10), 1 + 1 + 1, 1 + 1 + 1},
        {"three days in turn without the cache", {2, 3, 4}, true, day(10), 1 + 1 + 3, 1 + 1 + 3},
        {"a day that runs into hours not yet run", {5}, false, day(5) + 10.5 * OneHour, 1 + 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(HourCacheFolder(cache.path(), TDeadAntennaRows::Id)).removeRecursively();
        Options options;
        options.fixesAround = true;
        options.ignoreCache = c.ignoreCache;
        options.now = c.now;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run ? "again" : "first");
            TDbReportHourSource report(*trackQuery, *read);
            const TReportHourSource::TReportScope scope(report);
            options.source = &report;
            int statements = 0;
            for (int d : c.days) {
                const Run loaded = Load(TDeadAntennaRows::Id, day(d), day(d) + dayLength, options);
                ASSERT_FALSE(loaded.result.Points.empty());
                EXPECT_FALSE(loaded.result.Fixes.Before);
                EXPECT_FALSE(loaded.result.Fixes.After);
                statements += loaded.trackStatements;
            }
            EXPECT_EQ(statements, run ? c.again : c.statements);
        }
    }
}

// A report that ignores the cache reads back the hour files it stored
// itself, and no others: its own whatever time the file bears (a clock set
// back, a file server's clock behind ours), not one another writer stored
// meanwhile however new; the next report of the same source asks again.
TEST_F(ReportHourLoaderTest, AReportWithoutTheCacheReadsBackTheHoursItStoredItselfAndNoOthers) {
    const quint64 marks = TMarkRows::Id;
    const auto file = [&](int hour) { return HourFile(marks, At(hour, 0)); };
    TDbReportHourSource source(*trackQuery, *read);
    std::optional<TReportHourSource::TReportScope> report;
    const struct Case {
        const char *name;
        std::function<void()> meanwhile;
        int lastHour; // of the second load, from 10:00
        int statements;
        std::size_t points;
    } cases[] = {
        {"its own files, dated two hours back",
         [&] {
             SetAge(file(10), 2 * 3600000);
             SetAge(file(11), 2 * 3600000);
         },
         11, 0, 5},
        {"another writer's file of the next hour", [&] { ASSERT_TRUE(WriteHourFile(file(12), {})); }, 12, 1, 9},
        {"the next report", [&] { report.emplace(source); }, 11, 1, 5},
    };
    Options options;
    options.ignoreCache = true;
    options.source = &source;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(HourCacheFolder(cache.path(), marks)).removeRecursively();
        report.emplace(source);
        ASSERT_EQ(Load(marks, At(10, 0), At(11, 59), options).trackStatements, 1);
        c.meanwhile();
        const Run again = Load(marks, At(10, 0), At(c.lastHour, 59), options);
        EXPECT_EQ(again.trackStatements, c.statements);
        EXPECT_EQ(again.result.Points.size(), c.points);
    }
}

// The fixes on each side come as their window takes them, from the server
// and from the files alike: past the fix next to the points, which stands,
// the moving one twenty minutes on.
TEST_F(ReportHourLoaderTest, TheFixesOnEachSideAreTheirWindowsPastTheFixesThatStand) {
    Options options;
    options.fixesAround = true;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "from the files" : "from the server");
        const TFixesAround fixes = Load(TLostFixRows::Id, At(10, 0), At(10, 59), options).result.Fixes;
        ASSERT_TRUE(fixes.Before && fixes.After);
        EXPECT_NEAR(fixes.Before->REG_TIME, At(7, 50), OneSecond);
        ASSERT_EQ(fixes.Earlier.size(), 1u);
        EXPECT_NEAR(fixes.Earlier[0].REG_TIME, At(7, 30), OneSecond);
        EXPECT_NEAR(fixes.After->REG_TIME, At(11, 30), OneSecond);
        ASSERT_EQ(fixes.Later.size(), 1u);
        EXPECT_NEAR(fixes.Later[0].REG_TIME, At(11, 45), OneSecond);
    }
}

// The stop raised while hour 2 loads ends the loop after that hour, before
// its status; the hours so far are still stored.
TEST_F(ReportHourLoaderTest, AStopEndsTheLoopAfterItsHour) {
    const quint64 truck = Truck().Id;
    Options options;
    options.stopAtPump = 3;
    const Run run = Load(truck, At(6, 0), At(11, 59), options);
    EXPECT_TRUE(run.result.Stopped);
    EXPECT_EQ(run.trackStatements, 1) << "the period's hours in one request";
    ASSERT_EQ(run.statuses.size(), 4u);
    EXPECT_EQ(run.statuses.back().first, 1);
    ASSERT_FALSE(run.result.Points.empty());
    EXPECT_LT(run.result.Points.back().REG_TIME, At(9, 0));
    EXPECT_TRUE(QFile::exists(HourFile(truck, At(8, 0))));
    EXPECT_FALSE(Load(truck, At(6, 0), At(7, 0)).result.Stopped);
}

// A cache folder that cannot be made (a file stands in its place): every
// hour comes from the server, each unwritten hour gets a debug line, and
// the points are all there.
TEST_F(ReportHourLoaderTest, AnHourThatCannotBeStoredKeepsItsPoints) {
    QFile blocker(HourCacheFolder(cache.path(), TMarkRows::Id));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList log;
    const DebugLogSink previous = SetDebugLogSink([&log](const QString &line) { log << line; });
    const Run run = Load(TMarkRows::Id, At(10, 0), At(11, 59));
    SetDebugLogSink(previous);
    EXPECT_EQ(run.result.Points.size(), 5u);
    EXPECT_EQ(log.filter(QStringLiteral("hour file not written")).size(), 2);
}

// The server's procedure fails at the mark row of 11:59:30, after the one of
// 11:10, as a server that goes away in the middle of an hour. The error ends the build whether the
// cursor throws or its error event keeps it quiet; the hour leaves no file,
// complete or temporary, and the session stays usable.
class ReportHourLoaderFailure : public FixtureTrack {
protected:
    static QString Database() {
        static const QString path = WriteFixtureDatabase(TrackLostAt1159());
        return path;
    }
    void SetUp() override { Open(Database()); }
};

TEST_F(ReportHourLoaderFailure, ACursorErrorMidHourLeavesNoFileAndReachesTheBuild) {
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet error event" : "throwing cursor");
        cache.remove();
        QDir().mkpath(cache.path());
        if (quiet)
            trackQuery->OnError = [](DbComponent &, const DbError &, bool &raise) { raise = false; };
        const quint64 marks = TMarkRows::Id;
        try {
            Load(marks, At(10, 0), At(11, 59, 59));
            ADD_FAILURE() << "no error";
        } catch (const EDbError &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String("track lost")))
                << error.what();
        }
        EXPECT_EQ(
            QDir(HourCacheFolder(cache.path(), marks)).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList{})
            << "hours 10 and 11 are one request, which failed";
        EXPECT_EQ(Load(marks, At(10, 0), At(10, 59)).result.Points.size(), 4u);
    }
}
