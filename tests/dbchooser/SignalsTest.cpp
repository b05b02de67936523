/*
 * Runs a connection test from the chooser's form against a sandboxed Firebird server, then raises
 * termination signals in its own process and expects the form to disappear after each. The quit
 * object is created first and tied to the form before the button is clicked.
 */
#include "tests/support/Eventually.h"
#include "dbchooser/FirebirdLogin.h"
#include "dbchooser/Main.h"
#include "platform/db/ServiceSettings.h"
#include "platform/signals/QuitOnSignals.h"
#include "tests/dbchooser/FakeLogin.h"
#include "tests/support/FirebirdSandbox.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

// The chooser as its program wires it: the signals are taken before the
// first attachment, which the connection test makes; a termination request
// afterwards still ends it.
TEST(ChooserSignals, ATerminationRequestEndsTheChooserAfterAConnectionTest) {
    TQuitOnSignals quit;
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const QString database = sandbox.StandinDatabase();
    const QString server = QStringLiteral("127.0.0.1/%1").arg(sandbox.ServerPort());
    QTcpServer live;
    const quint16 livePort = ListeningPort(live);
    QTemporaryDir dir;
    QStringList messages;
    TForm1 form({}, dir.filePath(QStringLiteral("settings.ini")),
                std::make_shared<ConnectionCheck>(
                    std::make_shared<FirebirdLogin>(ServiceSettings::Load().Workstation()), livePort),
                [&messages](QWidget *, const QString &text) { messages << text; });
    KeepQuitOnSignals(form, quit);
    form.show();
    form.RadioButton2->click();
    form.Edit1->setCurrentText(server);
    form.ComboBox2->setCurrentText(database);
    QSignalSpy finished(&form, &TForm1::TestFinished);
    form.Button1->click();
    // wait() counts only a signal that arrives while it runs, here for at most 60 s.
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(messages.size(), 1);

    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // The signal before has hidden the form; without showing it again the check below would
        // pass at once.
        form.show();
        // Unhandled, each of these signals would end the test process itself.
        ASSERT_EQ(std::raise(signal), 0);
        ASSERT_EVENTUALLY(!form.isVisible());
    }
}
