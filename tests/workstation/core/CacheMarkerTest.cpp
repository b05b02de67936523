// The marker beside the user folder's copies names the database whose copies
// the folders may serve and the moment before which nothing there is read,
// whatever a close, a kill or a damaged disk left of a change of database or
// of an emptying of the hour cache.

#include "CacheFolderFiles.h"
#include "tests/support/ReadOnlyFolder.h"
#include "workstation/core/HourCacheFile.h"

#include <QTemporaryDir>

#include <optional>

namespace {

using namespace CacheFolderFiles;

// The marker's lines, its key last.
QStringList MarkerLines(const QString &userFolder) {
    return MarkerText(userFolder).split(u'\n');
}

// Database B claims A's copies where they cannot be set aside; the run ends
// before the old copies are gone (closed: the sweep stopped at once; killed:
// never started), having written B's own hour and list copy; the next start
// is on A again or on B: each sees only its own copies, and once the sweep
// has ended nothing of the other database is left.
TEST(CacheMarker, AChangeOfDatabaseWhoseCopiesStayNamesTheNewDatabaseAtOnce) {
    const QString bHour = "RoutesCash6/1001/31_12_26_23_b";
    const QString bList = "Objects/2_b";
    for (const bool linked : {true, false})
        for (const bool closed : {true, false})
            for (const QString &next : {DatabaseA, DatabaseB}) {
                SCOPED_TRACE(std::string(linked ? "the hour cache a link" : "no room to set copies aside") +
                             (closed ? ", closed" : ", killed") + ", next start on " + next.toStdString());
                QTemporaryDir folder;
                QTemporaryDir elsewhere;
                const QString user = folder.path();
                const QString routes = user + "/RoutesCash6";
                const QStringList old = CacheOf("a", 3, 24);
                WriteFiles(user, old.filter(QRegularExpression("^(Objects|Sensors)/")));
                WriteFiles(linked ? elsewhere.path() : user, old.filter(QRegularExpression("^RoutesCash6/")));
                if (linked)
                    ASSERT_TRUE(QFile::link(elsewhere.path() + "/RoutesCash6", routes));
                std::optional<TReadOnlyFolder> noRoom;
                if (!linked) {
                    noRoom.emplace(DatabaseCaches::DiscardedPath(user));
                    ASSERT_TRUE(noRoom->Mounted());
                }
                WriteMarker(user, DatabaseA);

                TInPlaceSweep left = DatabaseCaches::Claim(user, DatabaseB);
                ASSERT_FALSE(left.IsEmpty());
                const QStringList marker = MarkerLines(user);
                EXPECT_EQ(marker.last(), DatabaseCaches::DatabaseKey(DatabaseB)) << "names B before B writes";
                EXPECT_GT(marker.size(), 1) << "with the moment before which nothing is read";
                ASSERT_TRUE(WriteHourFile(user + u'/' + bHour, std::vector<TTrackCacheRec>(1)));
                WriteFile(user + u'/' + bList);
                if (closed) {
                    TCacheSweeper sweeper(user);
                    sweeper.Add(std::move(left));
                    sweeper.Start();
                } // stopped at once

                const bool same = next == DatabaseB;
                SweepToTheEnd(user, DatabaseCaches::Claim(user, next));
                EXPECT_EQ(FilesOf(routes, "a"), QStringList());
                EXPECT_FALSE(QFile::exists(user + "/Objects/1.tmp"));
                EXPECT_EQ(QFile::exists(user + u'/' + bHour), same)
                    << "B's hour under " << next.toStdString();
                EXPECT_EQ(QFile::exists(user + u'/' + bList), same)
                    << "B's list under " << next.toStdString();
                EXPECT_EQ(MarkerText(user), DatabaseCaches::DatabaseKey(next));
            }
}

// A folder that was set aside but cannot be made again (its name taken by a
// link to nowhere): the claim leaves a marker that names no database, so
// the copies the run writes into the other folders are claimed anew at the
// next start, whichever database it is on.
TEST(CacheMarker, AClaimThatCannotMakeAFolderAgainNamesNoDatabase) {
    for (const QString &next : {DatabaseA, DatabaseB}) {
        SCOPED_TRACE("next start on " + next.toStdString());
        QTemporaryDir folder;
        const QString user = folder.path();
        WriteFile(user + "/Objects/1.tmp");
        ASSERT_TRUE(QFile::link(user + "/nowhere", user + "/Drivers"));
        WriteMarker(user, DatabaseA);

        DatabaseCaches::Claim(user, DatabaseB);
        EXPECT_NE(MarkerLines(user).last(), DatabaseCaches::DatabaseKey(DatabaseA));
        EXPECT_NE(MarkerLines(user).last(), DatabaseCaches::DatabaseKey(DatabaseB));
        WriteFile(user + "/Objects/2_b"); // the run's own copy
        ASSERT_TRUE(QFile::remove(user + "/Drivers"));

        DatabaseCaches::Claim(user, next);
        EXPECT_FALSE(QFile::exists(user + "/Objects/2_b")) << "claimed anew";
        EXPECT_TRUE(QFileInfo(user + "/Drivers").isDir()) << "made at last";
        EXPECT_EQ(MarkerText(user), DatabaseCaches::DatabaseKey(next));
    }
}

// The marker an emptying of the hour cache left where it lies, as a kill
// during its deletion leaves it: read whole, the next start goes on from its
// moment; cut short anywhere, its moment unreadable or in the earlier
// layout (the key first), it names no database, so the start claims the
// folders anew from a moment of its own. Either way no old hour is left.
TEST(CacheMarker, AMarkerThatCannotBeReadWholeNamesNoDatabase) {
    const QStringList oldHours = CacheOf("a", 2, 5).filter(QRegularExpression("^RoutesCash6/"));
    const QString newHour = "RoutesCash6/1001/31_12_26_23";
    // One user folder as the killed run left it; its marker's text.
    const auto leftByAKill = [&](QTemporaryDir &folder, QTemporaryDir &elsewhere, qint64 &emptiedAt) {
        const QString user = folder.path();
        WriteFile(user + "/Objects/1.tmp");
        WriteFiles(elsewhere.path(), oldHours);
        EXPECT_TRUE(QFile::link(elsewhere.path() + "/RoutesCash6", user + "/RoutesCash6"));
        WriteMarker(user, DatabaseA);
        EXPECT_TRUE(DatabaseCaches::Claim(user, DatabaseA).IsEmpty());
        emptiedAt = DatabaseCaches::EmptyHourCache(user).StaleBeforeNsecs;
        EXPECT_TRUE(WriteHourFile(user + u'/' + newHour, std::vector<TTrackCacheRec>(1)));
        QFile marker(DatabaseCaches::MarkerPath(user));
        EXPECT_TRUE(marker.open(QIODevice::ReadOnly));
        return marker.readAll();
    };
    QByteArray whole;
    {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        qint64 emptiedAt = 0;
        whole = leftByAKill(folder, elsewhere, emptiedAt);
    }
    ASSERT_TRUE(whole.endsWith('\n'));
    struct TCase {
        std::string name;
        std::function<QByteArray(const QByteArray &)> damage;
    };
    std::vector<TCase> cases{
        {"read whole", [](const QByteArray &text) { return text; }},
        {"its moment unreadable",
         [](QByteArray text) { return text.insert(text.indexOf('\n', text.indexOf('=')), 'x'); }},
        {"in the earlier layout", [](const QByteArray &text) {
             const QList<QByteArray> lines = text.trimmed().split('\n');
             return lines.last() + '\n' + lines.first() + '\n';
         }}};
    for (qsizetype size = 0; size < whole.size(); ++size)
        cases.push_back({"cut to " + std::to_string(size) + " bytes",
                         [size](const QByteArray &text) { return text.left(size); }});
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString user = folder.path();
        qint64 emptiedAt = 0;
        const QByteArray text = leftByAKill(folder, elsewhere, emptiedAt);
        {
            QFile marker(DatabaseCaches::MarkerPath(user));
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.write(c.damage(text));
        }
        const bool read = c.name == "read whole";

        TInPlaceSweep next = DatabaseCaches::Claim(user, DatabaseA);
        EXPECT_TRUE(next.Folders.contains(user + "/RoutesCash6"));
        EXPECT_EQ(next.StaleBeforeNsecs == emptiedAt, read) << "the emptying's own moment";
        EXPECT_GE(next.StaleBeforeNsecs, emptiedAt);
        EXPECT_EQ(QFile::exists(user + "/Objects/1.tmp"), read) << "claimed anew";
        EXPECT_EQ(MarkerLines(user).last(), DatabaseCaches::DatabaseKey(DatabaseA));
        SweepToTheEnd(user, std::move(next));
        EXPECT_EQ(FilesOf(user + "/RoutesCash6", "a"), QStringList()) << "the deletion went on";
        EXPECT_EQ(QFile::exists(user + u'/' + newHour), read);
        EXPECT_EQ(MarkerText(user), DatabaseCaches::DatabaseKey(DatabaseA));
    }
}

} // namespace
