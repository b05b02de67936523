// "Empty the hour cache" in a program that is killed or closed before the
// deletion ends, then started again: the start goes on deleting, and no hour
// from before the command is served meanwhile, while the hours written since
// are. The program runs in a process of its own, on the stand-in database.

#include "HourCacheFiles.h"
#include "MainWindowFixture.h"
#include "platform/signals/QuitOnSignals.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/Keyboard.h"
#include "tests/support/ReadOnlyFolder.h"
#include "workstation/core/DatabaseCaches.h"
#include "workstation/mainwindow/messages/MessageForm.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

using namespace HourCacheFiles;

// The hour the program writes after the command, into the first object's folder.
constexpr qint64 NewHour = FirstHour + CachedHours;

// Tells the test a step of the program's side, at once.
void Tell(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The program's side: the main window as the program sets it up, on the
// test's folders, stores and database.
class HourCacheEmptyingProgram : public MainWindowTest {};

TEST_F(HourCacheEmptyingProgram, EmptiesTheHourCacheAndRunsUntilItEnds) {
    const QString data = qEnvironmentVariable("KALVISTO_EMPTYING_DATA");
    if (data.isEmpty())
        GTEST_SKIP() << "run by HourCacheEmptyingRestart";
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", qgetenv("KALVISTO_EMPTYING_CONFIG_HOME"));
    qputenv("XDG_CONFIG_DIRS", qgetenv("KALVISTO_EMPTYING_CONFIG_DIRS"));
    WriteSettings(qEnvironmentVariable("KALVISTO_EMPTYING_DATABASE"));
    TQuitOnSignals quitOnSignals;
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
    window->FormCreate();
    window->CloseOnSystemRequests(quitOnSignals);
    quitOnSignals.Arm();
    window->show();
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
    THourFileWriter writer(HourCacheFolder(window->UserFolder + "/RoutesCash6", FirstObject));
    ASSERT_TRUE(writer.Write(HourFileName(NewHour), RowsOf(NewHour)));
    Tell("emptying");
    while (window->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.reset();
    Tell("closed");
}

// The test's side.
class HourCacheEmptyingRestart : public MainWindowTest {
protected:
    HourCacheEmptyingRestart()
        : database(FirebirdSandbox::Instance().ThroughServer(FirebirdSandbox::Instance().StandinDatabase())) {
        WriteSettings(database);
    }

    void StartProgram(QProcess &program) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KALVISTO_EMPTYING_DATA", dataHome.path());
        environment.insert("KALVISTO_EMPTYING_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
        environment.insert("KALVISTO_EMPTYING_CONFIG_DIRS", qEnvironmentVariable("XDG_CONFIG_DIRS"));
        environment.insert("KALVISTO_EMPTYING_DATABASE", database);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=HourCacheEmptyingProgram.EmptiesTheHourCacheAndRunsUntilItEnds"});
    }

    bool ProgramTold(QProcess &program, const QString &text) {
        return QTest::qWaitFor(
            [&] {
                told += QString::fromUtf8(program.readAllStandardOutput());
                return told.contains(text);
            },
            EventuallyMs);
    }

    void WriteMarker() {
        QFile marker(DatabaseCaches::MarkerPath(UserFolder()));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write(DatabaseCaches::DatabaseKey(database).toUtf8() + '\n');
    }

    QString MarkerText() const {
        QFile marker(DatabaseCaches::MarkerPath(UserFolder()));
        return marker.open(QIODevice::ReadOnly) ? QString::fromUtf8(marker.readAll()).trimmed() : QString();
    }

    QString database;
    QString told;
};

TEST_F(HourCacheEmptyingRestart, TheNextStartGoesOnDeletingAndServesNoHourFromBeforeTheCommand) {
    const struct {
        const char *name;
        bool linked; // else a folder of its own with no room to set it aside
        int signal;
    } cases[] = {
        {"the cache a link, the program killed", true, SIGKILL},
        {"the cache a link, the program closed", true, SIGTERM},
        {"no room to set the cache aside, the program killed", false, SIGKILL},
    };
    constexpr int Objects = 12;
    const QString routes = UserFolder() + "/RoutesCash6";
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = c.linked ? folder.filePath(QString("elsewhere%1/RoutesCash6").arg(++round)) : routes;
        const int old = WriteHourCache(root, Objects);
        // The last object's hours are the ones the deletion has not reached
        // when the program ends, however fast it deletes the others.
        const QString unreached = HourCacheFolder(routes, FirstObject + Objects - 1);
        TFrozenFolder frozen(HourCacheFolder(root, FirstObject + Objects - 1));
        ASSERT_TRUE(frozen.Frozen());
        std::optional<TReadOnlyFolder> noRoom;
        ASSERT_TRUE(QDir().mkpath(UserFolder()));
        if (c.linked) {
            ASSERT_TRUE(QFile::link(root, routes));
        } else {
            noRoom.emplace(UserFolder() + "/DiscardedCaches");
            ASSERT_TRUE(noRoom->Mounted());
        }
        WriteMarker();

        told.clear();
        QProcess program;
        StartProgram(program);
        ASSERT_TRUE(ProgramTold(program, "emptying")) << told.toStdString();
        ASSERT_EVENTUALLY(FilesUnder(root) <= old); // one old hour at least gone, the new one written
        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(EventuallyMs));
        if (c.signal == SIGTERM)
            EXPECT_TRUE(ProgramTold(program, "closed")) << told.toStdString();
        frozen.Thaw();
        ASSERT_GT(FilesUnder(root), CachedHours) << "the deletion ended before the program did";

        auto window = Start({North});
        ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
        for (qint64 hour = FirstHour; hour < FirstHour + CachedHours; hour += 23)
            EXPECT_FALSE(Served(unreached, hour)) << hour;
        EXPECT_TRUE(Served(HourCacheFolder(routes, FirstObject), NewHour)) << "an hour written after the command";
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(0);
        ASSERT_EVENTUALLY(FilesUnder(root) == 1);
        EXPECT_GT(ticks, 0);
        EXPECT_TRUE(Served(HourCacheFolder(routes, FirstObject), NewHour));
        ASSERT_EVENTUALLY(MarkerText() == DatabaseCaches::DatabaseKey(database)) << MarkerText().toStdString();
        window.reset();

        QFile::remove(routes);
        QDir(routes).removeRecursively();
    }
}

} // namespace
