#pragma once

// The program in a process of its own, so that it can be killed or closed
// as a dispatcher's would: this test program runs one of its own tests (the
// program's side) on the parent's data folder, stores and database, and
// tells each step on its output at once.

#include "MainWindowFixture.h"
#include "platform/signals/QuitOnSignals.h"
#include "tests/support/Eventually.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <cstdio>

namespace ChildProgram {

inline void Tell(const QString &line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The program's side: the main window as the program sets it up, on the
// parent's folders, stores and database.
class TProgramSide : public MainWindowTest {
protected:
    // Takes the parent's folders and stores; false when the test runs by itself.
    bool RunByParent() {
        const QString data = qEnvironmentVariable("KALVISTO_CHILD_DATA");
        if (data.isEmpty())
            return false;
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_CONFIG_HOME", qgetenv("KALVISTO_CHILD_CONFIG_HOME"));
        qputenv("XDG_CONFIG_DIRS", qgetenv("KALVISTO_CHILD_CONFIG_DIRS"));
        WriteSettings(qEnvironmentVariable("KALVISTO_CHILD_DATABASE"));
        return true;
    }

    // The window logged in, made and shown; it closes on the system's requests.
    void StartWindow() {
        window = Start({North});
        ASSERT_TRUE(window->Started()) << (messenger.messages + messenger.errors).join('|').toStdString();
        window->FormCreate();
        window->CloseOnSystemRequests(quitOnSignals);
        quitOnSignals.Arm();
        window->show();
    }

    // Runs until the window is closed, then tells it.
    void RunUntilClosed() {
        while (window->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.reset();
        Tell("closed");
    }

    TQuitOnSignals quitOnSignals;
    std::unique_ptr<TMainFrm> window;
};

// The test's side.
class TChild {
public:
    // Runs the test `program` ("Suite.Name") on `database`, with `more` in its environment.
    TChild(const QString &program, const QString &dataHome, const QString &database,
           const QProcessEnvironment &more = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KALVISTO_CHILD_DATA", dataHome);
        environment.insert("KALVISTO_CHILD_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
        environment.insert("KALVISTO_CHILD_CONFIG_DIRS", qEnvironmentVariable("XDG_CONFIG_DIRS"));
        environment.insert("KALVISTO_CHILD_DATABASE", database);
        environment.insert(more);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + program});
    }
    ~TChild() {
        process.kill();
        process.waitForFinished();
    }
    TChild(const TChild &) = delete;
    TChild &operator=(const TChild &) = delete;

    // Waits until the program has told `text`.
    bool Told(const QString &text) {
        return QTest::qWaitFor(
            [&] {
                told += QString::fromUtf8(process.readAllStandardOutput());
                return told.contains(text);
            },
            EventuallyMs);
    }

    QProcess process;
    QString told;
};

} // namespace ChildProgram
