// The display going away under the program (the X server ends, or the
// connection to it breaks), idle or while a report builds or exports: the
// program ends as after a close, as far as it can without a display. The
// program runs in a process of its own on an X server of the test's own.

#include "MainWindowLinkFixture.h"
#include "platform/signals/EndOnDisplayLoss.h"
#include "platform/signals/QuitOnSignals.h"
#include "tests/support/FileText.h"
#include "tests/workstation/reports/framework/RecordingReport.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QApplication>
#include <QStandardPaths>

#include <climits>
#include <csignal>
#include <cstdio>

namespace {

constexpr int EndlessReportEntry = 1; // of the built-in reports list

// Tells the test a step of the program's side, at once.
void Tell(const QString &line) {
    // Standard output is a pipe here and would be buffered in blocks; without the flush the test
    // would wait for a line the program had already printed.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// An unset variable gives an empty string, which is how the program's side knows it was not
// started by the test.
QString Setting(const char *name) { return qEnvironmentVariable(name); }

// The program's side: the main window set up as the program sets it up, on
// the test's folders, stores, database and link.
class MainWindowOnADisplay : public MainWindowTest {
protected:
    // A report that builds, or exports once built, until the program ends,
    // letting the message loop run as reports do.
    void StartReportForever(TMainFrm &window, bool exporting) {
        // The report window has to exist before its factory can take the report.
        window.ShowReportWindow(-1);
        window.ReportForm->Factory.Register(
            EndlessReportEntry,
            ReportCreator::Trips([this, exporting](QWidget *owner, DbConnection *, TReportPreview *preview,
                                                   const QString &file, TProgressEvent progress,
                                                   TStatusCallback status, bool, QTreeWidget *, DbQuery *,
                                                   DbTransaction *, TIMapShowForm *, const QString &,
                                                   const TShiftMinutes &, const TShiftMinutes &, bool) {
                auto *form = new TRecordingReport(owner, progress, preview, file, status, log);
                // When exporting, three rows let the build finish, and row 5 is never reached, so
                // "building" is not told. Otherwise the build is practically endless, and
                // "building" is told at row 5, when it is well under way.
                form->Rows = exporting ? 3 : INT_MAX;
                form->OnRow = [](int row) {
                    if (row == 5)
                        Tell("building");
                };
                form->OnExport = [] {
                    Tell("exporting");
                    // Sleeps until events come and handles them, without end: the export stops
                    // when the process does.
                    for (;;)
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                };
                return form;
            }));
        if (exporting)
            QObject::connect(
                window.ReportForm, &TReportForm::Idle, &window,
                [&window] {
                    // Queued so that the export starts after the Idle signal has been handled, not
                    // inside it. The connection is single-shot, so a later Idle does not start a
                    // second export.
                    QTimer::singleShot(0, window.ReportForm, [&window] { window.ReportForm->ActionExport->trigger(); });
                },
                Qt::SingleShotConnection);
        // Queued so that the report starts inside the event loop run by the test below.
        QTimer::singleShot(0, &window, [&window] { window.ShowReportWindow(EndlessReportEntry); });
    }

    QStringList log;
};

// Not a test on its own: an ordinary run skips it, and MainWindowDisplayLoss starts this same
// executable again with the variables set and a filter that picks it.
TEST_F(MainWindowOnADisplay, RunsUntilItEnds) {
    const QString state = Setting("KALVISTO_DISPLAY_STATE");
    if (state.isEmpty())
        GTEST_SKIP() << "run by MainWindowDisplayLoss";
    // Points this process at the folders of the test that started it, so that test can look at
    // what is written here. This must come before the settings are written and the window starts.
    qputenv("XDG_DATA_HOME", Setting("KALVISTO_DISPLAY_DATA").toUtf8());
    qputenv("XDG_CONFIG_HOME", Setting("KALVISTO_DISPLAY_CONFIG_HOME").toUtf8());
    qputenv("XDG_CONFIG_DIRS", Setting("KALVISTO_DISPLAY_CONFIG_DIRS").toUtf8());
    WriteSettings(Setting("KALVISTO_DISPLAY_DATABASE"));
    // Both objects are declared before the window that is handed them, so they outlive it.
    TQuitOnSignals quitOnSignals;
    TEndOnDisplayLoss displayLoss;
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->CloseOnSystemRequests(quitOnSignals);
    window->EndOnDisplayLoss(displayLoss);
    window->FormCreate();
    quitOnSignals.Arm();
    const int port = Setting("KALVISTO_DISPLAY_LINK").toInt();
    window->OptionsModel().Values().LinkPort = QString::number(port);
    window->SetLinkSocketPort(port);
    window->ShowAsLeft();
    window->ConnectServerLink();
    // The link must be up before a state is told, or there would be no login to count and no
    // goodbye to expect.
    ASSERT_EVENTUALLY(window->LinkConnected());
    // Watches for the dispatcher's unregistration, which the test expects to read after the
    // display has gone.
    dm->HesperBase->OnStatement = [](const QString &sql) {
        if (sql.contains("UNREGISTER_DISP"))
            Tell("unregistered");
    };
    // Told before the state, so the path has already arrived when the test sees the state it waits
    // for.
    Tell("states: " + window->ObjectStateFilePath());
    if (state != "idle")
        StartReportForever(*window, state == "exporting");
    else
        QTimer::singleShot(0, window.get(), [] { Tell("idle"); });
    QApplication::exec();
    // Reached if the event loop returns. The test expects this line to be absent, because the
    // process has to end from within the loop.
    Tell("the event loop ended");
}

// The test's side.
class MainWindowDisplayLoss : public MainWindowLink {
protected:
    // An X server on a display number of its own.
    bool StartDisplay(QProcess &server, const QString &xvfb) {
        // With -displayfd the server picks a free display number itself and writes it to the given
        // descriptor, here standard output, once it is ready. A line "7" becomes the display ":7".
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        if (!QTest::qWaitFor([&] { return server.canReadLine(); }, kWaitMs))
            return false;
        display = ':' + QString::fromLatin1(server.readLine()).trimmed();
        return true;
    }

    // The child gets the test's folders, database and link port through its environment. Its error
    // output is forwarded to the test's own, which leaves standard output for the told lines.
    void StartProgram(QProcess &program, const QString &state, int port) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("KALVISTO_DISPLAY_STATE", state);
        environment.insert("KALVISTO_DISPLAY_DATA", dataHome.path());
        environment.insert("KALVISTO_DISPLAY_CONFIG_HOME", qEnvironmentVariable("XDG_CONFIG_HOME"));
        environment.insert("KALVISTO_DISPLAY_CONFIG_DIRS", qEnvironmentVariable("XDG_CONFIG_DIRS"));
        environment.insert("KALVISTO_DISPLAY_DATABASE", FirebirdSandbox::Instance().ThroughServer(database));
        environment.insert("KALVISTO_DISPLAY_LINK", QString::number(port));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MainWindowOnADisplay.*"});
    }

    // Output comes in pieces, so it is gathered in told and searched as a whole; earlier lines
    // stay available to later checks.
    bool ProgramTold(QProcess &program, const QString &text) {
        return QTest::qWaitFor(
            [&] {
                told += QString::fromUtf8(program.readAllStandardOutput());
                return told.contains(text);
            },
            kWaitMs);
    }

    // Empty when there is no error file or the files are empty, so a failed check prints the
    // errors themselves.
    QString ErrorFilesText() const {
        QString text;
        const QDir user(UserFolder());
        for (const QString &name : user.entryList({"*_OutErrors.txt"}, QDir::Files))
            text += QString::fromUtf8(FileText(user.filePath(name)));
        return text;
    }

    QString display;
    QString told;
};

TEST_F(MainWindowDisplayLoss, TheProgramEndsAsAfterACloseWithoutCrashing) {
    struct Case {
        const char *state; // "idle", "building" or "exporting"
        int serverEnd;     // how the X server goes
    };
    // SIGTERM lets the X server shut itself down; SIGKILL ends it with no chance to, and the
    // connection simply breaks.
    const Case cases[] = {{"idle", SIGTERM}, {"idle", SIGKILL}, {"building", SIGTERM}, {"building", SIGKILL},
                          {"exporting", SIGKILL}};
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no X server to run the program on (Xvfb)";
    const int port = StartLink("silent\n");
    ASSERT_NE(port, 0) << output.toStdString();
    // One link serves all cases and its output is not cleared, so the counts add up: the third
    // case waits for three logins and three goodbyes.
    int logins = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1, the X server ended by signal %2").arg(c.state).arg(c.serverEnd).toStdString());
        QProcess server;
        ASSERT_TRUE(StartDisplay(server, xvfb)) << server.readAllStandardError().toStdString();
        {
            // Removes the value left by an earlier case, so finding it afterwards proves that this
            // run wrote it. The block closes the key before the program starts.
            TRegistry maps(HKEY_CURRENT_USER);
            if (maps.OpenKey(OptionsBaseKey + "\\Maps", false))
                maps.DeleteValue("Zoom");
        }
        told.clear();
        QProcess program;
        StartProgram(program, c.state, port);
        ASSERT_TRUE(ProgramTold(program, c.state)) << told.toStdString();
        ASSERT_TRUE(PrintedTimes("login: ", ++logins)) << output.toStdString();
        // Takes what follows "states: " up to the end of that line: "states: /a/b" followed by
        // "idle" on the next line gives "/a/b".
        const QString states = told.section("states: ", 1).section('\n', 0, 0);
        ASSERT_FALSE(states.isEmpty()) << told.toStdString();
        // Removed while the program runs, so the file found later was written after this point.
        QFile::remove(states);

        ::kill(pid_t(server.processId()), c.serverEnd);
        // The last lines, the unregistration among them, are printed while the program ends, so
        // the rest of its output is read after it has finished.
        ASSERT_TRUE(program.waitForFinished(kWaitMs)) << told.toStdString();
        told += QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed\n" << told.toStdString();
        // The code tells an end on display loss from an ordinary one, which a normal exit status
        // alone would not.
        EXPECT_EQ(program.exitCode(), TEndOnDisplayLoss::ExitCode) << told.toStdString();
        EXPECT_FALSE(told.contains("the event loop ended")) << "no event loop runs without a display";
        EXPECT_TRUE(QFileInfo(states).size() > 0) << "the object states";
        EXPECT_TRUE(UserValueExists("\\Maps", "Zoom")) << "the map's options";
        EXPECT_TRUE(PrintedTimes("goodbye: ", logins)) << "the link's goodbye\n" << output.toStdString();
        EXPECT_TRUE(told.contains("unregistered")) << "the dispatcher's unregistration\n" << told.toStdString();
        EXPECT_EQ(ErrorFilesText(), QString()) << "every step of the end succeeded";
        // Lets the server process finish before its QProcess is destroyed and the next case starts
        // another.
        server.waitForFinished(kWaitMs);
    }
}

} // namespace
