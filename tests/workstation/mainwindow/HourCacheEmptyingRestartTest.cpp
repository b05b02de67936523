// "Empty the hour cache" in a program that is killed or closed before the
// deletion ends, then started again: the start goes on deleting, and no hour
// from before the command is served meanwhile, while the hours written since
// are. The program runs in a process of its own, on the stand-in database.
// A marker that the kill left, or a disk then damaged, so that it cannot be
// read whole names no database: the start claims the folders anew, and no
// hour from before it is served.

#include "ChildProgram.h"
#include "HourCacheFiles.h"
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/Keyboard.h"
#include "workstation/core/DatabaseCaches.h"
#include "workstation/mainwindow/messages/MessageForm.h"

#include <QApplication>
#include <QTimer>

#include <csignal>

namespace {

using namespace HourCacheFiles;

// The hour the program writes after the command, into the first object's folder.
constexpr qint64 NewHour = FirstHour + CachedHours;

class HourCacheEmptyingProgram : public ChildProgram::TProgramSide {};

TEST_F(HourCacheEmptyingProgram, EmptiesTheHourCacheAndRunsUntilItEnds) {
    if (!RunByParent())
        GTEST_SKIP() << "run by HourCacheEmptyingRestart";
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    // The messages form shows itself once its fetch finds unread messages;
    // the dispatcher closes it.
    ASSERT_NE(window->MessageForm, nullptr);
    ASSERT_EVENTUALLY(window->MessageForm->Fetch.isNull());
    window->MessageForm->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    messenger.answer = true;
    Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_F);
    ASSERT_EQ(messenger.questions.size(), 1);
    ASSERT_TRUE(WriteHour(window->UserFolder + "/RoutesCash6", FirstObject, NewHour));
    ChildProgram::Tell("emptying");
    RunUntilClosed();
}

// The test's side.
class HourCacheEmptyingRestart : public MainWindowTest {
protected:
    HourCacheEmptyingRestart()
        : database(FirebirdSandbox::Instance().ThroughServer(FirebirdSandbox::Instance().StandinDatabase())) {
        WriteSettings(database);
    }

    QString database;
};

enum class TDamage { None, MomentUnreadable, CutAfterTheFirstLine, CutInTheMiddle, Emptied };

// What the kill left of the marker, damaged as a disk or a hand might.
void Damage(const QString &path, TDamage damage) {
    QFile marker(path);
    ASSERT_TRUE(marker.open(QIODevice::ReadWrite));
    QByteArray text = marker.readAll();
    ASSERT_TRUE(text.contains("=")) << "no moment in the marker: " << text.toStdString();
    switch (damage) {
    case TDamage::None:
        return;
    case TDamage::MomentUnreadable:
        text.insert(text.indexOf('\n', text.indexOf('=')), 'x');
        break;
    case TDamage::CutAfterTheFirstLine:
        text.truncate(text.indexOf('\n') + 1);
        break;
    case TDamage::CutInTheMiddle:
        text.truncate(text.size() / 2);
        break;
    case TDamage::Emptied:
        text.clear();
        break;
    }
    ASSERT_TRUE(marker.resize(0));
    ASSERT_TRUE(marker.seek(0));
    ASSERT_EQ(marker.write(text), text.size());
}

TEST_F(HourCacheEmptyingRestart, TheNextStartGoesOnDeletingAndServesNoHourFromBeforeTheCommand) {
    const struct {
        const char *name;
        bool linked; // else a folder of its own with no room to set it aside
        int signal;
        TDamage damage = TDamage::None;
    } cases[] = {
        {"the cache a link, the program killed", true, SIGKILL},
        {"the cache a link, the program closed", true, SIGTERM},
        {"no room to set the cache aside, the program killed", false, SIGKILL},
        {"the cache a link, killed, the marker's moment made unreadable", true, SIGKILL,
         TDamage::MomentUnreadable},
        {"no room, killed, the marker cut after its first line", false, SIGKILL,
         TDamage::CutAfterTheFirstLine},
        {"the cache a link, closed, the marker cut in the middle", true, SIGTERM, TDamage::CutInTheMiddle},
        {"the cache a link, killed, the marker emptied", true, SIGKILL, TDamage::Emptied},
    };
    constexpr int Objects = 12;
    const QString routes = UserFolder() + "/RoutesCash6";
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TUnmovableHourCache cache(UserFolder(), c.linked,
                                  folder.filePath(QString("elsewhere%1/RoutesCash6").arg(++round)), Objects);
        ASSERT_TRUE(cache.Ready());
        const QString &root = cache.Root();
        // The last object's hours are the ones the deletion has not reached
        // when the program ends, however fast it deletes the others.
        const QString unreached = HourCacheFolder(routes, FirstObject + Objects - 1);
        ASSERT_NO_FATAL_FAILURE(WriteMarker(UserFolder(), database));

        ChildProgram::TChild program("HourCacheEmptyingProgram.EmptiesTheHourCacheAndRunsUntilItEnds",
                                     dataHome.path(), database);
        ASSERT_TRUE(program.Told("emptying")) << program.told.toStdString();
        // One old hour at least gone, the new one written.
        ASSERT_EVENTUALLY(FilesUnder(root) <= cache.Files());
        ::kill(pid_t(program.process.processId()), c.signal);
        ASSERT_TRUE(program.process.waitForFinished(EventuallyMs));
        if (c.signal == SIGTERM)
            EXPECT_TRUE(program.Told("closed")) << program.told.toStdString();
        cache.Thaw();
        ASSERT_GT(FilesUnder(root), CachedHours) << "the deletion ended before the program did";
        ASSERT_NO_FATAL_FAILURE(Damage(DatabaseCaches::MarkerPath(UserFolder()), c.damage));
        // A marker read whole keeps the hours written since the command;
        // one that is not claims the folders anew, from the start's moment.
        const bool whole = c.damage == TDamage::None;

        auto window = Start({North});
        ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
        for (qint64 hour = FirstHour; hour < FirstHour + CachedHours; hour += 23)
            EXPECT_FALSE(Served(unreached, hour)) << hour;
        EXPECT_EQ(Served(HourCacheFolder(routes, FirstObject), NewHour), whole)
            << "an hour written after the command";
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(0);
        // On a loaded machine the deletion may end before the first look:
        // the window has answered once the timer ticked, whichever came first.
        ASSERT_EVENTUALLY(FilesUnder(root) == (whole ? 1 : 0) && ticks > 0);
        EXPECT_EQ(Served(HourCacheFolder(routes, FirstObject), NewHour), whole);
        ASSERT_EVENTUALLY(MarkerText(UserFolder()) == DatabaseCaches::DatabaseKey(database))
            << MarkerText(UserFolder()).toStdString();
    }
}

} // namespace
