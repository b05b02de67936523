#include "tests/workstation/core/TrackDatabase.h"
#include "workstation/core/RouteLoader.h"

#include <QPointer>
#include <QTest>

namespace {

// Every pass runs at 21:30 UTC on 5 March 2024: already 6 March in the
// fixture's local zone, UTC+3.
const TDateTime PassTime = EncodeDate(2024, 3, 5) + 21 * OneHour + 30 * OneMinute;
const QDate LocalToday(2024, 3, 6);

} // namespace

class RouteLoader : public TrackDatabase {
protected:
    QPointer<TRouteLoader> Start(int days, const QStringList &objects, const TRouteLoaderPauses &pauses,
                                 const std::function<void(TRouteLoader &)> &beforeStart = {}) {
        auto *loader = new TRouteLoader(Source(), days);
        if (beforeStart)
            beforeStart(*loader);
        loader->SetPauses(pauses);
        loader->SetClock([] { return PassTime; });
        loader->OnFillObjects = [objects](QStringList &ids) { ids = objects; };
        loader->Start();
        return loader;
    }

    static QStringList HourNames(qint64 first, qint64 end) {
        QStringList names;
        for (qint64 h = first; h < end; ++h)
            names << HourFileName(h);
        names.sort();
        return names;
    }
};

TEST_F(RouteLoader, PreloadsTheUtcHoursOfWholeLocalDays) {
    const auto hours = [](const QDate &today, int days) {
        const auto [first, end] = TRouteLoader::PreloadHours(today, days);
        return std::make_pair(HourStartOf(first), HourStartOf(end));
    };
    SetLocalTimeZone(QTimeZone(3 * 3600));
    // Local day D - 1 is 21:00 of D - 2 to 20:00 of D - 1 in UTC.
    EXPECT_EQ(hours(QDate(2024, 3, 6), 1),
              std::make_pair(EncodeDate(2024, 3, 4) + 21 * OneHour, EncodeDate(2024, 3, 5) + 21 * OneHour));
    EXPECT_EQ(TRouteLoader::PreloadHours(QDate(2024, 3, 6), 31).second -
                  TRouteLoader::PreloadHours(QDate(2024, 3, 6), 31).first,
              31 * 24);

    SetLocalTimeZone(QTimeZone("Europe/Berlin"));
    const auto [first, end] = TRouteLoader::PreloadHours(QDate(2024, 4, 1), 1);
    EXPECT_EQ(end - first, 23) << "the day the clocks went forward";
    EXPECT_EQ(HourStartOf(first), EncodeDate(2024, 3, 30) + 23 * OneHour);
}

TEST_F(RouteLoader, WritesEveryMissingHourOfTheLastDaysOnly) {
    const auto [first, end] = TRouteLoader::PreloadHours(LocalToday, 1);
    Insert(7, HourStartOf(first + 5) + 12 * OneMinute, 1);
    Insert(7, HourStartOf(first + 5) + 13 * OneMinute, 2);
    Insert(7, HourStartOf(end) + OneMinute, 3); // today: not pre-loaded
    ASSERT_TRUE(QDir().mkpath(ObjectFolder(7)));
    const QString existing = HourFilePath(ObjectFolder(7), first + 9);
    ASSERT_TRUE(WriteHourFile(existing, {}));

    QPointer<TRouteLoader> loader = Start(1, {"7", "8"}, {0, 0, 0});
    EXPECT_EQ(loader->priority(), QThread::IdlePriority);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.isNull(); }, ServerWaitMs));

    for (const quint64 object : {7, 8})
        EXPECT_EQ(QDir(ObjectFolder(object)).entryList(QDir::Files | QDir::Hidden, QDir::Name), HourNames(first, end));
    EXPECT_EQ(QFileInfo(HourFilePath(ObjectFolder(7), first + 5)).size(), 2 * 140);
    EXPECT_EQ(QFileInfo(HourFilePath(ObjectFolder(8), first + 5)).size(), 0) << "an hour without rows";
    EXPECT_EQ(LogCount("pre-loading stopped"), 0);

    // Every hour is on disk now: a second pass asks the server nothing, so
    // even a failing server goes unnoticed.
    SetServerDown(true);
    loader = Start(1, {"7", "8"}, {0, 0, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.isNull(); }, ServerWaitMs));
    EXPECT_EQ(LogCount("pre-loading stopped"), 0);
    EXPECT_EQ(QFileInfo(existing).size(), 0);
}

// A cache it cannot write to (here: a file where the object's folder
// belongs) leaves nothing behind, and each hour says so once.
TEST_F(RouteLoader, AnUnwritableCacheIsLoggedOncePerHour) {
    const auto [first, end] = TRouteLoader::PreloadHours(LocalToday, 1);
    Insert(7, HourStartOf(first + 5) + 12 * OneMinute, 1);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ObjectFolder(7)).path()));
    QFile blocker(ObjectFolder(7));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    std::atomic<int> unwritten = -1;
    // Read on the main thread, before the loader frees itself there: on its
    // own thread, as it finishes, the main thread may be deleting it already.
    QPointer<TRouteLoader> loader = Start(1, {"7"}, {0, 0, 0}, [&](TRouteLoader &started) {
        QObject::connect(&started, &QThread::finished, &started, [&] { unwritten = started.UnwrittenHours(); });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.isNull(); }, ServerWaitMs));
    EXPECT_EQ(unwritten, end - first);
    EXPECT_EQ(LogCount("hour file not written"), end - first);
    EXPECT_EQ(QFileInfo(ObjectFolder(7)).size(), 0);
}

TEST_F(RouteLoader, StopsPromptlyWhenTerminated) {
    QPointer<TRouteLoader> loader = Start(31, {"7", "8"}, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QDir(ObjectFolder(7)).isEmpty(); }, ServerWaitMs));
    loader->Terminate();
    // Far less than the whole pass, which takes minutes, but room for a
    // query that a loaded machine slows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader.isNull(); }, 20000));
    EXPECT_LT(QDir(ObjectFolder(7)).entryList(QDir::Files).size(), 31 * 24);
    EXPECT_FALSE(QFile::exists(ObjectFolder(8)));
}
