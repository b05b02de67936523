/*
 * Runs path loads by TSQLThread against a database and a folder of hour files, and checks what
 * reaches the caller. Load plays the caller: it starts the loader, records the progress callbacks
 * and runs the event loop until the loader object is gone. The loader works on its own thread
 * while its callbacks arrive on the main one, so a test sees progress only while it waits. Log
 * lines serve as probes: their counts tell whether an hour was queried or read from a file, and a
 * hold on one stops the loader at a known point. A hold is set before the start and released
 * before the wait for the end.
 */
#include "tests/workstation/core/TrackDatabase.h"
#include "workstation/core/TrackHourQuery.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TrackRow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace {

const TDateTime March5 = EncodeDate(2024, 3, 5);
constexpr quint64 Car = 7;
constexpr TDateTime Millisecond = OneSecond / 1000; // the database keeps tenths of milliseconds

// UTC, like the track rows; an object's LastTime is local, so tests convert with UTCToLocal before
// they compare it.
TDateTime At(int hour, int minute) { return March5 + hour * OneHour + minute * OneMinute; }

struct Step {
    float percent;
    bool onMainThread;
    QString result;
};

// One path load as the main window sees it.
struct Load {
    // Shared with the loader, so the path stays valid for the checks after the thread object is
    // gone.
    std::shared_ptr<TTrackContainer> path = std::make_shared<TTrackContainer>();
    std::vector<Step> steps;
    std::function<void(float percent)> onStep; // what the main window would do besides
    TUtcClock now;                             // the loader's own clock when empty
    // Turns null when the loader is destroyed. No test deletes it, so a null here means that it
    // ended and cleaned up after itself.
    QPointer<TSQLThread> thread;

    std::vector<float> Percents() const {
        std::vector<float> percents;
        for (const Step &s : steps)
            percents.push_back(s.percent);
        return percents;
    }
    // The callback keeps a pointer to this Load, so a Load must stay in place and outlive its
    // thread; each test waits for the end before its Load goes out of scope.
    void Start(const TTrackSource &source, TSMovePointSet *objects, TDateTime from, TDateTime to, int retryPauseMs) {
        auto *loader = new TSQLThread(path, objects, 1, source, from, to, false);
        loader->SetRetryPause(retryPauseMs);
        if (now)
            loader->SetClock(now);
        // Set before start(), since the first callback, with percent 0, comes before any hour is
        // fetched. The expected pathId 1 is the number given to the constructor above.
        loader->OnProgress = [this](quint32 pathId, const QString &, const QString &result, float percent,
                                    const TTrackBox &) {
            EXPECT_EQ(pathId, 1u);
            steps.push_back({percent, QThread::currentThread() == QCoreApplication::instance()->thread(), result});
            if (onStep)
                onStep(percent);
        };
        thread = loader;
        loader->start();
    }
    bool WaitForEnd() {
        // qWaitFor processes events while it waits. A plain blocking wait on the main thread would
        // hold up the callbacks that are delivered there.
        return QTest::qWaitFor([this] { return thread.isNull(); }, ServerWaitMs);
    }

    // The points that came from rows, without the gap fillers of the analysis.
    TTrackPointSet RowPoints() const {
        TTrackPointSet points;
        for (const TTrackPoint &p : path->Points)
            if (!(p.Flags & tpInterpolated))
                points.push_back(p);
        return points;
    }
};

} // namespace

class TrackLoader : public TrackDatabase {
protected:
    // Hour 10: four rows, hour 11: three, hour 12: none, hour 13: one.
    void InsertDay() {
        // The row number n runs on through the day, so 10:20 is row 1, 10:40 is row 2 and 11:10 is
        // row 4. The column values the tests expect depend on it.
        int n = 0;
        for (int minute : {5, 20, 40, 50})
            Insert(Car, At(10, minute), n++);
        for (int minute : {10, 30, 45})
            Insert(Car, At(11, minute), n++);
        Insert(Car, At(13, 10), n++);
    }

    // Returns while the load is still going on, for tests that interfere with it; Run also waits
    // for the end. ObjectId has to be in the path before the thread starts.
    void Start(Load &load, TDateTime from, TDateTime to, int retryPauseMs = 5000) {
        load.path->ObjectId = Car;
        load.Start(Source(), &objects, from, to, retryPauseMs);
    }

    void Run(Load &load, TDateTime from, TDateTime to, int retryPauseMs = 5000) {
        Start(load, from, to, retryPauseMs);
        ASSERT_TRUE(load.WaitForEnd());
    }

    // Leaves out hidden files. Tests that look for leftovers of an interrupted write list the
    // folder themselves with QDir::Hidden.
    QStringList CachedFiles() const { return QDir(ObjectFolder(Car)).entryList(QDir::Files, QDir::Name); }
    qint64 FileRecords(int hour) const {
        // A record takes 140 bytes in the file. A missing file has size 0 and so also gives 0
        // records; only CachedFiles tells it from an empty hour file.
        return QFileInfo(HourFilePath(ObjectFolder(Car), HourIndexOf(At(hour, 0)))).size() / 140;
    }

    // The loader gets a pointer to this map, not a copy, so that tests can watch LastTime change
    // and remove the object during a load.
    TSMovePointSet objects{{Car, TSMovePoint()}};
};

TEST_F(TrackLoader, TrackRowBecomesARecordAndAPoint) {
    InsertDay();
    TTrackHourQuery query(Source().DatabaseName, Source().Account);
    query.Open();
    std::vector<TTrackCacheRec> records;
    ASSERT_TRUE(query.FetchHour(Car, HourIndexOf(At(10, 0)), records, [] { return false; }));
    ASSERT_EQ(records.size(), 4u) << "only the hour's own rows";
    // Row 1, from 10:20, has valid navigation; records[2] below is row 2, from 10:40, and has not.
    const TTrackCacheRec &valid = records[1];
    EXPECT_NEAR(valid.REG_TIME, At(10, 20), Millisecond);
    EXPECT_FLOAT_EQ(valid.O_X, 37.001f);
    EXPECT_EQ(valid.O_VEL, 41.0f);
    EXPECT_EQ(valid.NavValid, 1) << "bit 0 of O_NAV 3";
    // Bits 0, 2 and 31 are set. The top bit makes the value negative as a qint32, which shows that
    // the word survives with its sign.
    EXPECT_EQ(valid.O_SWITCHS, qint32(0x80000005));
    EXPECT_EQ(valid.O_FUEL1, 99.0f);
    EXPECT_EQ(valid.Univ[UnivIn2Element], 2.0f);
    EXPECT_EQ(valid.Univ[RashElement], 1.5f);
    EXPECT_EQ(valid.Univ[Rash2Element], 2.5f);
    EXPECT_EQ(valid.O_H, 150.0f);
    const TTrackCacheRec &invalid = records[2];
    EXPECT_EQ(invalid.NavValid, 0);
    EXPECT_EQ(invalid.O_VEL, 0.0f) << "no speed without valid navigation";
    query.Close();

    // ReadTrackRow on any cursor over the track columns.
    DbTransaction read(&connection, DbIsolation::ReadOnlyReadCommitted);
    DbQuery cursor(&connection, &read);
    cursor.SetSQL(QString::fromLatin1(ServerSql::TrackOfLoader));
    cursor.ParamByName("OBJID").SetAsInt64(Car);
    cursor.ParamByName("FROM").SetAsDateTime(At(11, 0));
    cursor.ParamByName("TO").SetAsDateTime(At(12, 0));
    ASSERT_TRUE(cursor.Open());
    TTrackCacheRec record;
    TTrackPoint point;
    // Reads the row the cursor stands on. Right after Open that is the first one of the period,
    // 11:10, and nothing has to be advanced before.
    ReadTrackRow(cursor, record, point);
    EXPECT_NEAR(point.REG_TIME, At(11, 10), Millisecond);
    EXPECT_EQ(point.FUEL, 96.0f + 5.0f);
    EXPECT_EQ(point.Flags, tpNavValid);
    // The slots belong to a path's choice of columns, which ReadTrackRow is not given, so it
    // leaves them at zero.
    EXPECT_EQ(point.Analog, (std::array<float, 8>{})) << "no slot is filled";
}

// A load over three hours, then the same period again: the second reads only
// files, so it gets the same path even from a server that fails every query.
TEST_F(TrackLoader, SecondLoadOfEndedHoursReadsOnlyFiles) {
    InsertDay();
    // Both loads need the same slots, or their points could not be compared. Three columns go to
    // Analog, and bits 0 and 31 of the switch word go to Digital.
    const auto setSlots = [](TTrackContainer &path) {
        path.AnalogCount = 3;
        path.AnalogColumns = {tcO_SWITCHS, tcO_VEL, tcO_NAV};
        path.DigitalCount = 2;
        path.DigitalBits = {0, 31};
    };
    Load first;
    setSlots(*first.path);
    Run(first, At(10, 15), At(11, 40));
    // The period touches hours 10 and 11, and the hour after the end is loaded too, so each of
    // three hours adds a third of 100. The steps 101 and 102 close the load and also come after a
    // failed one.
    EXPECT_EQ(first.Percents(), (std::vector<float>{0, 100.0f / 3, 200.0f / 3, 100, 101, 102}));
    for (const Step &s : first.steps)
        EXPECT_TRUE(s.onMainThread);
    EXPECT_EQ(first.steps.back().result, "!");
    EXPECT_EQ(first.path->Percent, 0);
    EXPECT_FALSE(first.path->LoadFailed);
    EXPECT_EQ(first.path->LoadState, TTrackLoadState::Ready);
    // Names are day, month, year and hour. Hour 12 has no rows but still gets a file, so that the
    // next load need not ask for it.
    EXPECT_EQ(CachedFiles(), (QStringList{"05_03_24_10", "05_03_24_11", "05_03_24_12"}));
    EXPECT_EQ(FileRecords(10), 4) << "the whole hour is stored, not only the period";
    EXPECT_EQ(FileRecords(11), 3);
    EXPECT_EQ(FileRecords(12), 0);
    // The last point within the period counts, not the last row fetched: hour 11 also holds a row
    // at 11:45.
    EXPECT_NEAR(objects.at(Car).LastTime, UTCToLocal(At(11, 30)), Millisecond);

    const TTrackPointSet points = first.RowPoints();
    // 10:20, 10:40, 10:50, 11:10 and 11:30. The rows at 10:05 and 11:45 are in the stored hours
    // but outside the period.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_NEAR(points[0].REG_TIME, At(10, 20), Millisecond);
    EXPECT_NEAR(points[4].REG_TIME, At(11, 30), Millisecond);
    // The word is converted as a signed number: 0x80000005 is -2147483643, which a float rounds to
    // -2147483648. An unsigned conversion would give a positive value.
    EXPECT_EQ(points[0].Analog[0], float(qint32(0x80000005))) << "the switch word in its slot";
    // Bits 0 and 31 are both set; the two slots beyond DigitalCount stay 0.
    EXPECT_EQ(points[0].Digital, (std::array<qint16, 4>{1, 1, 0, 0}));

    SetServerDown(true);
    // The log goes on counting through the test, so the first load's queries have to be taken off.
    const int queries = LogCount("Cursor->Execute");
    Load second;
    setSlots(*second.path);
    Run(second, At(10, 15), At(11, 40));
    EXPECT_EQ(LogCount("Cursor->Execute"), queries) << "no track query";
    EXPECT_EQ(second.Percents(), first.Percents());
    EXPECT_FALSE(second.path->LoadFailed);
    const TTrackPointSet cached = second.RowPoints();
    ASSERT_EQ(cached.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Compared exactly, without the tolerance used against At: a record read back from its
        // file must give the very values the server gave.
        EXPECT_EQ(cached[i].REG_TIME, points[i].REG_TIME);
        EXPECT_EQ(cached[i].O_X, points[i].O_X);
        EXPECT_EQ(cached[i].O_VEL, points[i].O_VEL);
        EXPECT_EQ(cached[i].Flags, points[i].Flags);
        EXPECT_EQ(cached[i].Analog, points[i].Analog) << "slots from the cache hold what the server gave";
        EXPECT_EQ(cached[i].Digital, points[i].Digital);
    }
    EXPECT_EQ(second.path->Events.size(), first.path->Events.size());
    EXPECT_EQ(second.path->DistanceKm, first.path->DistanceKm);
}

// A full or read-only cache (here: a file where the object's folder belongs)
// still gives the path from the server, and the path says what was not kept.
TEST_F(TrackLoader, AnUnwritableCacheLoadsFromTheServerAndSaysSo) {
    InsertDay();
    // Only the parent folder is made. The file then takes the name of the object's own folder, so
    // that folder cannot be created and every hour file in it fails.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ObjectFolder(Car)).path()));
    QFile blocker(ObjectFolder(Car));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Load load;
    Run(load, At(10, 15), At(11, 40));
    EXPECT_FALSE(load.path->LoadFailed);
    EXPECT_EQ(load.steps.back().result, "!");
    EXPECT_EQ(load.RowPoints().size(), 5u);
    // Hours 10, 11 and 12. The empty hour counts as well, since its file could not be written
    // either.
    EXPECT_EQ(load.path->UnwrittenHours, 3);
    EXPECT_EQ(LogCount("hour file not written"), 3);
    EXPECT_EQ(QFileInfo(ObjectFolder(Car)).size(), 0);
}

// Both loads run at 11:40: hour 11 is still running.
TEST_F(TrackLoader, AnHourStillRunningIsFetchedAgainNextTime) {
    // Fixes the loader's clock. By the real one, every hour of this day has long ended and would
    // be stored.
    const auto at1140 = [] { return At(11, 40); };
    Insert(Car, At(10, 10), 1);
    Insert(Car, At(11, 0), 2);
    Load first;
    first.now = at1140;
    Run(first, At(10, 0), at1140());
    EXPECT_EQ(first.RowPoints().size(), 2u);
    EXPECT_EQ(CachedFiles(), QStringList{"05_03_24_10"}) << "only the hour that has ended";

    // Has the same time as the row before it. Both must come out as points, so rows with equal
    // times are not merged.
    Insert(Car, At(11, 0), 3);
    const int queries = LogCount("Cursor->Execute");
    Load second;
    second.now = at1140;
    Run(second, At(10, 0), at1140());
    EXPECT_EQ(second.RowPoints().size(), 3u) << "the running hour's new row";
    EXPECT_EQ(LogCount("Cursor->Execute") - queries, 2) << "the running hour and the one after, not the ended one";
}

TEST_F(TrackLoader, RefreshCacheBypassesAndRewritesEndedHours) {
    InsertDay();
    ASSERT_TRUE(QDir().mkpath(ObjectFolder(Car)));
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "refresh" : "cache");
        // No row of InsertDay is at 10:30, so this time shows that a point came from the file and
        // not from the server.
        TTrackCacheRec foreign{};
        foreign.REG_TIME = At(10, 30);
        ASSERT_TRUE(WriteHourFile(HourFilePath(ObjectFolder(Car), HourIndexOf(At(10, 0))), {&foreign, 1}));
        Load load;
        load.path->RefreshCache = refresh;
        Run(load, At(10, 0), At(10, 59));
        const TTrackPointSet points = load.RowPoints();
        ASSERT_EQ(points.size(), refresh ? 4u : 1u);
        EXPECT_NEAR(points[0].REG_TIME, refresh ? At(10, 5) : At(10, 30), Millisecond);
        // After a refresh the file holds the server's four rows in place of the foreign record;
        // without it the file is left alone.
        EXPECT_EQ(FileRecords(10), refresh ? 4 : 1);
    }
}

// An empty hour file stands for an hour without rows while it is younger
// than six whole days.
TEST_F(TrackLoader, EmptyHourFilesAreAskedAgainAfterSixDays) {
    InsertDay();
    const QString file = HourFilePath(ObjectFolder(Car), HourIndexOf(At(10, 0)));
    ASSERT_TRUE(QDir().mkpath(ObjectFolder(Car)));
    for (const qint64 days : {3, 6}) {
        SCOPED_TRACE(days);
        // The load covers hours 10 and 11, and the first round stores hour 11. Without its file it
        // costs exactly one query in both rounds, so a second query can only be for hour 10.
        QFile::remove(HourFilePath(ObjectFolder(Car), HourIndexOf(At(11, 0))));
        ASSERT_TRUE(WriteHourFile(file, {}));
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        // The extra minute puts the age just past the whole number of days, so the second file is
        // surely six full days old when the loader looks at it.
        ASSERT_TRUE(touch.setFileTime(QDateTime::currentDateTimeUtc().addDays(-days).addSecs(-60),
                                      QFileDevice::FileModificationTime));
        touch.close();
        const int queries = LogCount("Cursor->Execute");
        Load load;
        Run(load, At(10, 0), At(10, 59));
        EXPECT_EQ(load.RowPoints().size(), days == 3 ? 0u : 4u);
        EXPECT_EQ(LogCount("Cursor->Execute") - queries, days == 3 ? 1 : 2) << "hour 11 is always asked";
        EXPECT_EQ(FileRecords(10), days == 3 ? 0 : 4);
    }
}

// A server that fails in the middle of hour 11 on every attempt: thirty
// attempts, no partial file, the path keeps hour 10 and is marked failed.
TEST_F(TrackLoader, AFailingHourEndsInAFailedPathWithoutPartialFiles) {
    InsertDay();
    // The row with type 99 makes the fetch fail. It lies after the end of the period at 11:40 but
    // within hour 11, which is fetched whole.
    Insert(Car, At(11, 50), 9, 99);
    Load load;
    // No pause between attempts; with the default of 5000 ms, thirty of them would take over two
    // minutes.
    Run(load, At(10, 15), At(11, 40), 0);
    EXPECT_EQ(LogCount("Error1="), TSQLThread::MaxAttempts);
    // The failed attempts report no progress of their own: the third for hour 10 is followed
    // directly by the closing steps.
    EXPECT_EQ(load.Percents(), (std::vector<float>{0, 100.0f / 3, 101, 102}));
    EXPECT_EQ(load.steps.back().result, "Error!");
    EXPECT_TRUE(load.path->LoadFailed);
    EXPECT_EQ(load.RowPoints().size(), 3u) << "hour 10 once, whatever the attempts";
    EXPECT_EQ(QDir(ObjectFolder(Car)).entryList(QDir::Files | QDir::Hidden), QStringList{"05_03_24_10"});
}

TEST_F(TrackLoader, ARetryResumesAtTheHourThatFailed) {
    InsertDay();
    Insert(Car, At(11, 50), 9, 99);
    Load load;
    // With a retry pause of 0 the next attempt would follow at once. Holding the loader at the
    // error gives time to delete the bad row first.
    HoldAt("Error1=");
    Start(load, At(10, 15), At(11, 40), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Error1=") == 1; }, ServerWaitMs));
    Execute("delete from GROUPTRACK where PTYPE = 99");
    Release();
    ASSERT_TRUE(load.WaitForEnd());

    EXPECT_EQ(LogCount("Error1="), 1);
    EXPECT_EQ(LogCount("Cursor->Execute"), 4) << "hours 10, 11 (failed), 11 and 12";
    EXPECT_FALSE(load.path->LoadFailed);
    EXPECT_EQ(load.steps.back().result, "!");
    const TTrackPointSet points = load.RowPoints();
    ASSERT_EQ(points.size(), 5u);
    // Strictly rising times show that the retry neither added hour 10 again nor kept rows of hour
    // 11 from the failed attempt.
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(points[i - 1].REG_TIME, points[i].REG_TIME) << "no hour twice";
    EXPECT_EQ(CachedFiles(), (QStringList{"05_03_24_10", "05_03_24_11", "05_03_24_12"}));
}

TEST_F(TrackLoader, AnUnreachableServerIsTriedThirtyTimes) {
    Load load;
    load.path->ObjectId = Car;
    // Nothing is expected to listen on port 1, so the connection itself fails. The object map may
    // be null; there is then no object to update.
    load.Start({QStringLiteral("127.0.0.1/1:/nowhere.fdb"), {"SYSDBA", {}, {}}, cache.path()}, nullptr, At(10, 0),
               At(12, 0), 0);
    ASSERT_TRUE(load.WaitForEnd());
    // A failed connection is logged as Error2, a failed hour as Error1. Both have the same limit
    // of attempts.
    EXPECT_EQ(LogCount("Error2="), TSQLThread::MaxAttempts);
    EXPECT_EQ(load.Percents(), (std::vector<float>{0, 101, 102}));
    EXPECT_TRUE(load.path->LoadFailed);
    EXPECT_TRUE(load.path->Points.empty());
}

// Detached as hour 11 is being fetched: no callback after that, no file of
// hour 11, the path left as it was, and the thread ends on its own.
TEST_F(TrackLoader, DetachHalfWayLeavesNoPartialHour) {
    InsertDay();
    Load load;
    // The loader logs its hours counted from 1, so 2 is hour 11 in a load that begins in hour 10.
    HoldAt("Текущий Час: 2");
    Start(load, At(10, 15), At(11, 59));
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Текущий Час: 2") == 1; }, ServerWaitMs));
    const std::size_t stepsBefore = load.steps.size();
    const int percentBefore = load.path->Percent;
    // Called while the loader is held, so the detach surely falls between the two hours and not
    // after the load.
    load.thread->Detach();
    Release();
    ASSERT_TRUE(load.WaitForEnd());

    EXPECT_EQ(load.steps.size(), stepsBefore);
    EXPECT_EQ(load.path->Percent, percentBefore);
    // Hour 10 was fetched and its file stays, but points enter the path only at the end of a load,
    // which a detached one never reaches.
    EXPECT_TRUE(load.path->Points.empty());
    EXPECT_EQ(LogCount("Старт расчета"), 0) << "no analysis after a detach";
    EXPECT_EQ(QDir(ObjectFolder(Car)).entryList(QDir::Files | QDir::Hidden), QStringList{"05_03_24_10"});
}

// A reload of the object list removes the object while its path loads, and
// may list it again as a new record: the hand-over touches only a record that
// is in the map then and never creates one.
TEST_F(TrackLoader, AnObjectRemovedDuringTheLoadIsNotTouched) {
    InsertDay();
    for (const bool listedAgain : {false, true}) {
        SCOPED_TRACE(listedAgain ? "listed again" : "removed");
        // Also puts the object back for the second round, as the first one erased it.
        objects[Car].LastTime = 0;
        Load load;
        // Runs on the main thread, as the hand-over does, so the map needs no lock. The object
        // goes after hour 10 and may return after hour 11; the floats are compared exactly, with
        // the same expressions as in the expected percents above.
        load.onStep = [&](float percent) {
            if (percent == 100.0f / 3)
                objects.erase(Car);
            else if (percent == 200.0f / 3 && listedAgain)
                objects[Car] = TSMovePoint();
        };
        Run(load, At(10, 15), At(11, 40));
        EXPECT_EQ(load.RowPoints().size(), 5u);
        ASSERT_EQ(objects.count(Car), listedAgain ? 1u : 0u);
        if (listedAgain) {
            EXPECT_NEAR(objects.at(Car).LastTime, UTCToLocal(At(11, 30)), Millisecond);
        }
    }
}

// The count runs from the hour of the start to the one after the hour of the end. An end at 11:00
// sharp belongs to hour 11, so 10:00 to 11:00 takes hours 10, 11 and 12. For the reversed period,
// the hour after 10 is 11, which is also the first, so one remains.
TEST_F(TrackLoader, HourCountCoversTheHourAfterTheEnd) {
    struct Case {
        TDateTime from, to;
        int hours;
    } cases[] = {
        {At(10, 15), At(10, 40), 2},
        {At(10, 0), At(11, 0), 3},
        {At(10, 15), At(11, 40), 3},
        {March5, March5 + 1 - OneSecond, 25},
        {At(11, 0), At(10, 0), 1}, // a reversed period asks one hour and keeps nothing
    };
    for (const Case &c : cases) {
        auto path = std::make_shared<TTrackContainer>();
        // Never started: the count comes from the period alone, without a server or a cache.
        TSQLThread thread(path, nullptr, 1, Source(), c.from, c.to, false);
        EXPECT_EQ(thread.HourCount(), c.hours);
    }
}

// The stand-in database through its server on loopback, with the service
// account: the fixture fleet's car 1001 drives from 10:00 to 13:00 UTC on
// 5 March 2024, standing and refuelling from 11:00 to 11:30.
class TrackLoaderOnStandin : public LoaderLog {
protected:
    void SetUp() override {
        LoaderLog::SetUp();
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        source = {sandbox.ThroughServer(sandbox.StandinDatabase()), ServiceSettings::Load().Workstation(),
                  cache.path()};
    }

    QTemporaryDir cache;
    TTrackSource source;
};

TEST_F(TrackLoaderOnStandin, LoadsAndAnalysesTheFixtureFleet) {
    TSMovePointSet objects;
    TSMovePoint &object = objects[1001];
    object.Sensors[1001] = TSensorInfo(); // the fuel level sensor
    // The fixture has one point a minute, so its filling rises by 4 from point to point, above
    // this limit of 2.
    object.DeltaFuelPlus = 2; // litres per point: the fixture fills 4 a minute
    Load car;
    car.path->ObjectId = 1001;
    car.Start(source, &objects, At(10, 0), At(13, 0), 5000);
    ASSERT_TRUE(car.WaitForEnd());
    EXPECT_EQ(car.steps.back().result, "!");
    EXPECT_FALSE(car.path->LoadFailed);
    // One point a minute over three hours, with both ends: 3 * 60 + 1.
    EXPECT_EQ(car.RowPoints().size(), 181u);
    const auto events = [&car](TInterestKind kind) {
        return std::count_if(car.path->Events.begin(), car.path->Events.end(),
                             [kind](const TInterestPoint &e) { return e.Kind == kind; });
    };
    EXPECT_EQ(events(ikRefuelling), 1);
    EXPECT_GE(events(ikParking), 1);
    EXPECT_NEAR(object.LastTime, UTCToLocal(At(13, 0)), Millisecond);
    EXPECT_GT(car.path->DistanceKm, 0.0f);

    // An identifier above 2^53 reaches the server intact.
    Load boat;
    // This is 2^53 + 1, the first whole number a double cannot hold. Passed through a double it
    // would become 9007199254740992 and miss its row.
    boat.path->ObjectId = 9007199254740993ull;
    boat.Start(source, nullptr, At(10, 0), At(10, 30), 5000);
    ASSERT_TRUE(boat.WaitForEnd());
    EXPECT_EQ(boat.RowPoints().size(), 1u);
}

// The server dies once the first hour is in, and comes back before the first
// retry, however long its start takes: no partial hour is stored meanwhile,
// and the retry goes on at the hour that failed.
TEST_F(TrackLoaderOnStandin, AServerThatDiesHalfWayLeavesNoPartialHour) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const QString folder = HourCacheFolder(cache.path(), 1001);
    Load car;
    car.path->ObjectId = 1001;
    car.onStep = [&](float percent) {
        // Kills the server only when an hour is in, before the closing steps, while nothing has
        // failed yet and hour 11 is not stored. Without the check for errors, the steps after the
        // restart could kill it a second time.
        if (percent > 0 && percent < 101 && LogCount("Error") == 0 && !QFile::exists(folder + "/05_03_24_11"))
            sandbox.KillServer();
    };
    HoldAt("Error1=");
    car.Start(source, nullptr, At(10, 0), At(13, 0), 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogCount("Error1=") > 0; }, ServerWaitMs));
    // Taken while the loader is still held, before a retry can write hour 11.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"05_03_24_10"});
    sandbox.RestartServer();
    Release();
    ASSERT_TRUE(car.WaitForEnd());

    EXPECT_FALSE(car.path->LoadFailed);
    EXPECT_EQ(car.steps.back().result, "!");
    EXPECT_EQ(car.RowPoints().size(), 181u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 5) << "hours 10 to 14";
    // Rows from 11:00 to 11:59; the one at 12:00 belongs to the next hour. A full file shows that
    // the retry fetched the hour from its beginning.
    EXPECT_EQ(QFileInfo(folder + "/05_03_24_11").size(), 60 * 140);
}
