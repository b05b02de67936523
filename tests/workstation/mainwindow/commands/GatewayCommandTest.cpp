// A dispatcher of the stand-in database sends an object's command to the
// stand-in's command gateway on loopback.

#include "tests/workstation/mainwindow/MainWindowFixture.h"
#include "platform/http/SwinHttp.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/ObjectCommands.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>

#include <signal.h>

namespace {

constexpr int kWaitMs = 30000;

class GatewayCommand : public MainWindowTest {
protected:
    GatewayCommand() : database(FirebirdSandbox::Instance().StandinDatabase()) {
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(database));
    }
    ~GatewayCommand() override {
        if (gateway.state() != QProcess::NotRunning) {
            ::kill(pid_t(gateway.processId()), SIGCONT);
            gateway.terminate();
            gateway.waitForFinished(kWaitMs);
        }
    }

    // The gateway's port.
    int StartGateway() {
        gateway.start(STANDIN_LINK_PROGRAM, {"--database", FirebirdSandbox::Instance().ThroughServer(database),
                                             "--port", "0", "--http-port", "0"});
        if (!Printed("ready in"))
            return 0;
        static const QRegularExpression port("command gateway on 127\\.0\\.0\\.1:(\\d+)");
        return port.match(output).captured(1).toInt();
    }

    // Waits for the gateway's output to hold the text that many times.
    bool Printed(const QString &text, qsizetype times = 1) {
        return QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(gateway.readAllStandardOutput());
                return output.count(text) >= times;
            },
            kWaitMs);
    }

    // The dispatcher's window, with the stand-in's gateway as its command gateway.
    void StartWindowAndGateway() {
        window = Start({TLogin{{"north", "Север-1"}}});
        ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
        window->FormCreate();
        window->show();
        const int port = StartGateway();
        ASSERT_NE(port, 0) << output.toStdString();
        window->GatewayUrl = QUrl(QString("http://127.0.0.1:%1/").arg(port));
    }

    // The van's two commands from its node's pop-up menu.
    QList<QAction *> VanCommands(TMainFrm &window) {
        QTreeWidgetItem *van = nullptr;
        for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*window.ObjectsTree))
            if (ObjectTreeNodes::NodeId(*node) == 1001)
                van = node;
        if (!van)
            return {};
        QTreeWidget *tree = window.ObjectsTree;
        tree->expandAll();
        emit tree->customContextMenuRequested(tree->visualItemRect(van).center());
        return window.ObjectCommands->ControlMenu()->actions();
    }

    QString database;
    QProcess gateway;
    QString output;
    std::unique_ptr<TMainFrm> window;
};

TEST_F(GatewayCommand, TheGatewayTakesTheObjectsCommand) {
    ASSERT_NO_FATAL_FAILURE(StartWindowAndGateway());
    const QList<QAction *> commands = VanCommands(*window);
    ASSERT_TRUE(window->ControloftheobjectMenu->isVisible());
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands[0]->text(), "Заглушить двигатель");
    ASSERT_TRUE(commands[0]->isEnabled() && commands[1]->isEnabled());
    commands[0]->trigger();
    EXPECT_TRUE(Printed("DoCommand: 2_1001_1: done")) << output.toStdString();
    ASSERT_EVENTUALLY_WITHIN(window->HttpClient->RunningRequests() == 0, kWaitMs);
    commands[1]->trigger();
    EXPECT_TRUE(Printed("DoCommand: 2_1001_2: done")) << output.toStdString();
    ASSERT_EVENTUALLY_WITHIN(window->HttpClient->RunningRequests() == 0, kWaitMs);
    window->ListPopupMenu->hide();
    EXPECT_TRUE(messenger.messages.isEmpty()) << messenger.messages.join('|').toStdString();
}

// The gateway frozen while a command is sent, past the client's bound, then
// thawed: the command runs once, and the box said that its answer did not
// come, not that it failed.
TEST_F(GatewayCommand, AFrozenGatewayRunsTheCommandOnceAndTheBoxSaysItMayRun) {
    ASSERT_NO_FATAL_FAILURE(StartWindowAndGateway());
    const QList<QAction *> commands = VanCommands(*window);
    ASSERT_EQ(commands.size(), 2);
    // A command before, so that a kept connection would be there to reuse.
    commands[1]->trigger();
    ASSERT_TRUE(Printed("DoCommand: 2_1001_2: done")) << output.toStdString();
    ASSERT_EVENTUALLY_WITHIN(window->HttpClient->RunningRequests() == 0, kWaitMs);

    window->HttpClient->TimeoutMs = 1000;
    ASSERT_EQ(::kill(pid_t(gateway.processId()), SIGSTOP), 0);
    commands[0]->trigger();
    ASSERT_EVENTUALLY_WITHIN(!messenger.messages.isEmpty(), kWaitMs);
    ASSERT_EQ(::kill(pid_t(gateway.processId()), SIGCONT), 0);
    EXPECT_EQ(messenger.messages,
              QStringList{TObjectCommands::tr("No answer to the command was received: it may be executed.")});
    ASSERT_TRUE(Printed("DoCommand: 2_1001_1: done")) << output.toStdString();
    // A later command is taken after anything the frozen gateway had waiting.
    commands[1]->trigger();
    ASSERT_TRUE(Printed("DoCommand: 2_1001_2: done", 2)) << output.toStdString();
    EXPECT_EQ(output.count("DoCommand: 2_1001_1:"), 1) << output.toStdString();
    window->ListPopupMenu->hide();
}

} // namespace
