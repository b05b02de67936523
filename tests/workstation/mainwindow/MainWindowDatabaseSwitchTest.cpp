#include "HourCacheFiles.h"
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/ReadOnlyFolder.h"
#include "workstation/core/DatabaseCaches.h"

#include <QDir>
#include <QTimer>

#include <optional>

namespace {

using HourCacheFiles::FilesUnder;
using HourCacheFiles::MarkerText;
using HourCacheFiles::WriteMarker;

// The real window on the stand-in database, whose user folder held another
// database's hour cache, or what a run killed while it went left of it.
class MainWindowDatabaseSwitch : public MainWindowTest {
protected:
    MainWindowDatabaseSwitch()
        : database(FirebirdSandbox::Instance().ThroughServer(FirebirdSandbox::Instance().StandinDatabase())) {
        WriteSettings(database);
    }

    // An hour cache of `objects` objects of a week each under `root`.
    static int WriteHourCache(const QString &root, int objects) {
        int files = 0;
        for (int object = 0; object < objects; ++object) {
            const QString folder = QStringLiteral("%1/%2").arg(root).arg(5001 + object);
            EXPECT_TRUE(QDir().mkpath(folder));
            for (int hour = 0; hour < 7 * 24; ++hour, ++files) {
                QFile file(folder + QStringLiteral("/%1_12_26_%2")
                                        .arg(1 + hour / 24, 2, 10, QChar(u'0'))
                                        .arg(hour % 24, 2, 10, QChar(u'0')));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(140, 'x'));
            }
        }
        return files;
    }

    QString Discarded() const { return UserFolder() + "/DiscardedCaches"; }

    // Runs the loop until the old hour cache, left where it lies, is gone: a
    // timer ticks meanwhile, and the marker names this database alone, with
    // no moment of the claim, only once nothing of the old cache is left.
    void ExpectTheOldCacheGoesWhereItLiesWhileTheWindowAnswers(const QString &cache, int oldFiles) {
        EXPECT_EQ(FilesUnder(cache), oldFiles) << "the login deleted them itself";
        int ticksBeforeTheMarker = 0;
        int leftWhenMarked = -1;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (MarkerText(UserFolder()) != DatabaseCaches::DatabaseKey(database))
                ++ticksBeforeTheMarker;
            else if (leftWhenMarked < 0)
                leftWhenMarked = FilesUnder(cache);
        });
        tick.start(0);
        ASSERT_EVENTUALLY(leftWhenMarked >= 0);
        EXPECT_EQ(leftWhenMarked, 0);
        EXPECT_GT(ticksBeforeTheMarker, 0);
    }

    QString database;
};

// One old file is held, so that the deletion cannot end before the window
// has answered, whichever thread runs first.
TEST_F(MainWindowDatabaseSwitch, TheLoginAfterAChangeLeavesTheOldHourCacheToTheBackground) {
    WriteMarker(UserFolder(), "127.0.0.1:/srv/another.fdb");
    WriteHourCache(UserFolder() + "/RoutesCash6", 30);
    std::optional<TUndeletableFile> held(std::in_place, UserFolder() + "/RoutesCash6/5030/07_12_26_23");
    ASSERT_TRUE(held->Held());

    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    // The login moved the old cache aside whole.
    EXPECT_EQ(FilesUnder(UserFolder() + "/RoutesCash6"), 0);

    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(0);
    ASSERT_EVENTUALLY(FilesUnder(Discarded()) == 1 && ticks > 0); // all but the held one
    window->FormCreate();
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
    EXPECT_EQ(FilesUnder(UserFolder() + "/RoutesCash6"), 0);
    window.reset();

    held.reset();
    window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    ASSERT_EVENTUALLY(!QFileInfo::exists(Discarded()));
}

// One folder of what the killed run set aside is held, so that the deletion
// cannot end before the window has answered, whichever thread runs first;
// the next start finishes it.
TEST_F(MainWindowDatabaseSwitch, AStartAfterARunKilledWhileTheOldCacheWentFinishesIt) {
    WriteMarker(UserFolder(), database);
    const int ours = WriteHourCache(UserFolder() + "/RoutesCash6", 2);
    const QString killed = Discarded() + "/k1ll3d/RoutesCash6";
    WriteHourCache(killed, 10);
    std::optional<TFrozenFolder> held(std::in_place, killed + "/5010");
    ASSERT_TRUE(held->Frozen());

    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(0);
    ASSERT_EVENTUALLY(FilesUnder(Discarded()) == 7 * 24 && ticks > 0); // all but the held folder's
    window->FormCreate();
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
    EXPECT_EQ(FilesUnder(UserFolder() + "/RoutesCash6"), ours);
    window.reset();

    held.reset();
    window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    ASSERT_EVENTUALLY(!QFileInfo::exists(Discarded()));
    EXPECT_EQ(FilesUnder(UserFolder() + "/RoutesCash6"), ours);
}

TEST_F(MainWindowDatabaseSwitch, AnOldHourCacheThatIsALinkGoesWhereItLiesWhileTheWindowAnswers) {
    WriteMarker(UserFolder(), "127.0.0.1:/srv/another.fdb");
    const QString elsewhere = folder.filePath("elsewhere/RoutesCash6");
    const int oldFiles = WriteHourCache(elsewhere, 30);
    ASSERT_TRUE(QFile::link(elsewhere, UserFolder() + "/RoutesCash6"));

    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    ExpectTheOldCacheGoesWhereItLiesWhileTheWindowAnswers(UserFolder() + "/RoutesCash6", oldFiles);
    EXPECT_TRUE(QFileInfo(UserFolder() + "/RoutesCash6").isSymLink());
    window->FormCreate();
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
}

TEST_F(MainWindowDatabaseSwitch, WithNoRoomToSetItAsideTheOldHourCacheGoesWhereItLiesWhileTheWindowAnswers) {
    WriteMarker(UserFolder(), "127.0.0.1:/srv/another.fdb");
    const int oldFiles = WriteHourCache(UserFolder() + "/RoutesCash6", 30);
    const TReadOnlyFolder readOnly(Discarded());
    ASSERT_TRUE(readOnly.Mounted());

    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    ExpectTheOldCacheGoesWhereItLiesWhileTheWindowAnswers(UserFolder() + "/RoutesCash6", oldFiles);
    window->FormCreate();
    EXPECT_EQ(window->MapWindow->Objects.size(), 3u);
}

} // namespace
