// The object tree's pop-up menu of an offline main window: the commands of
// the selected object, sent to a small gateway of the test, and the moves
// between groups.

#include "MainWindowFixture.h"
#include "platform/db/ServiceSettings.h"
#include "platform/http/SwinHttp.h"
#include "tests/platform/http/TestHttpServer.h"
#include "tests/support/Eventually.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/Registration.h"
#include "workstation/mainwindow/commands/ComCoder.h"
#include "workstation/mainwindow/ObjectCommands.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/map/addresses/AddressSearch.h"
#include "workstation/map/MapWindow2.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTreeWidget>

using namespace ObjectTreeNodes;
using namespace DispatcherRights;

namespace {

// The part after the prefix is mark_object_command with each character moved up by the shift. With
// 17, "1" becomes B, "0" becomes A and "_" becomes p, so "1_1001_1" reads BpBAABpB.
TEST(ComCoder, TheKindMarksTheCommandAndOnlyThePartIsScrambled) {
    const TComCoder coder("KLOB", "1", 1, 17);
    EXPECT_EQ(coder.Prefix(), "A_1_KLOB_1_");
    struct Case {
        int kind;
        int command;
        quint64 object;
        const char *text;
    };
    // Kind 0 gives mark 1, kind 1 gives mark 0, and 7 stands for the other kinds, which give mark
    // 2. Its identifier is the largest 64-bit value, which must not pass through a signed or
    // floating type.
    for (const Case &c : {Case{0, 1, 1001, "A_1_KLOB_1_BpBAABpB"},                        // "1_1001_1"
                          Case{1, 12, 7, "A_1_KLOB_1_ApHpBC"},                             // "0_7_12"
                          Case{7, 3, 18446744073709551615ull, "A_1_KLOB_1_CpBIEEGHEEAHDHAJFFBGBFpD"}})
        EXPECT_EQ(coder.EncodeCommand(c.kind, c.command, c.object), c.text) << c.kind;
    // The digit in these names is the mark written into the text, not the kind: Encode1 matches
    // kind 0 and Encode0 matches kind 1.
    EXPECT_EQ(coder.Encode1(1, 1001), coder.EncodeCommand(0, 1, 1001));
    EXPECT_EQ(coder.Encode0(1, 1001), coder.EncodeCommand(1, 1, 1001));
    EXPECT_EQ(coder.Encode2(1, 1001), coder.EncodeCommand(2, 1, 1001));

    // A space and a carriage return both come out as a bar instead of being shifted; the rest
    // moves up by one, as "_" to "`" and "9" to ":".
    EXPECT_EQ(TComCoder("K B", "\r", 2, 1).ScrambleText(" a\r_9"), "|b|`:");
    EXPECT_TRUE(TComCoder("K B", "\r", 2, 1).Encode2(5, 4).startsWith("A_2_K B_\r_")) << "the prefix as it stands";
}

TEST(ComCoder, TheShiftIsTheDeploymentsSetting) {
    QTemporaryDir folder;
    // Opening for writing truncates the file, so each call tests its one line alone. The close
    // comes before Load, so that the text is on disk when it is read.
    const auto shiftIn = [&](const QByteArray &line) {
        QFile file(folder.filePath("defaults.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Common]\n" + line + "\n");
        file.close();
        return TComCoder::ShiftSetting(ServiceSettings::Load({}, file.fileName()));
    };
    EXPECT_EQ(shiftIn("CommandShift=5"), 5);
    // A value that is no number counts as absent, and neither case falls back to a default shift.
    EXPECT_EQ(shiftIn("CommandShift=five"), std::nullopt);
    EXPECT_EQ(shiftIn("LinkUser=USER"), std::nullopt);
    // A command is only offered with a shift and a text of its own.
    const TCommandInfo stop{"Стоп", 0, 1, 10};
    // Moved back by 17 the text reads "2_1001_1". The mark is 2, so the 0 in the command is not
    // the kind that EncodeCommand takes, which would give mark 1.
    EXPECT_EQ(TObjectCommands::CommandText(stop, 1001, 17), "A_1_KLOB_1_CpBAABpB");
    // Without a shift the text is empty, and the menu disables a command whose text is empty.
    EXPECT_EQ(TObjectCommands::CommandText(stop, 1001, std::nullopt), "");
    EXPECT_EQ(TObjectCommands::CommandText({"Опрос", 2, 1, 10}, 1001, 17), "");
}

// The expected command texts below contain this identifier, so changing it means working them out
// again.
constexpr quint64 kVan = 1001;

class ObjectMenu : public MainWindowTest {
protected:
    ObjectMenu() { WriteSettings("127.0.0.1:None"); }

    // Groups and the van are added after FormCreate, because the node of group 0 is taken from the
    // tree that the window has built by then.
    void SetUp() override {
        window = Start({});
        ASSERT_TRUE(window->Started());
        window->FormCreate();
        dm->Rights = Monitoring | Editing | Commands;
        TObjectTree &tree = *window->ObjectTreeOps;
        groups[0] = tree.Groups.at(0).TreeNode;
        for (int number : {1, 2, 3}) {
            groups[number] = tree.AddGroupNode(QString("Группа %1").arg(number), number, true);
            tree.Groups[number].TreeNode = groups[number];
        }
        TSMovePoint &van = window->MapWindow->Objects[kVan];
        van.Name = "Фургон";
        // The first command has a text and can be sent; the second has none, so the menu shows it
        // disabled.
        van.Commands[0] = {"Заглушить", 0, 1, 10};
        van.Commands[1] = {"Опрос", 2, 2, 1};
        vanNode = tree.AddObjectNode(groups[3], van.Name, kVan, 2);
        // Has to agree with the parent node given above: the van hangs under group 3 in the tree
        // and is recorded there too.
        tree.ObjectGroups[kVan] = {3, true};
        // An item under a collapsed parent has no rectangle on screen, and OpenMenu needs one to
        // aim at.
        window->ObjectsTree->expandAll();
        window->show();
    }
    void TearDown() override {
        // TearDown runs even if SetUp stopped early, so the window may be missing.
        if (window)
            window->ListPopupMenu->hide();
    }

    // A right click on the node.
    void OpenMenu(QTreeWidgetItem *node) {
        // Hiding the earlier pop-up first makes its visibility afterwards speak for this click
        // alone.
        window->ListPopupMenu->hide();
        QTreeWidget *tree = window->ObjectsTree;
        // The signal is emitted directly, with the point in the viewport coordinates that
        // visualItemRect gives.
        emit tree->customContextMenuRequested(tree->visualItemRect(node).center());
    }

    // A helper that returns a value cannot use ASSERT, so a missing caption is recorded as a
    // failure and null is returned; check the result before using it.
    QAction *Item(QMenu *menu, const QString &caption) {
        for (QAction *action : menu->actions())
            if (action->text() == caption)
                return action;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    // Sends the van's command and waits for the gateway's answer to be handled.
    void SendStop() {
        // The menu is filled when it opens, so the action has to be looked up afterwards.
        OpenMenu(vanNode);
        QAction *stop = Item(window->ObjectCommands->ControlMenu(), "Заглушить");
        ASSERT_TRUE(stop);
        stop->trigger();
        TSwinHttp &client = *window->HttpClient;
        ASSERT_TRUE(client.OnWorkEnd) << "the command set its end event";
        // The answer arrives through the event loop. The bound is far above the delays and the
        // client timeout used in these tests, so a slow machine does not fail them.
        ASSERT_EVENTUALLY_WITHIN(client.RunningRequests() == 0, 20000);
    }

    std::unique_ptr<TMainFrm> window;
    QTreeWidgetItem *groups[4] = {};
    QTreeWidgetItem *vanNode = nullptr;
};

// The group the object is in is left out of the list. Captions are sorted because their order in
// the menu is not part of the rule.
TEST_F(ObjectMenu, AnObjectOfGroupThreeMovesToAnyOtherGroup) {
    OpenMenu(vanNode);
    EXPECT_EQ(window->ObjectsTree->currentItem(), vanNode) << "the right click selects";
    ASSERT_TRUE(window->MoveMenu->isVisible());
    QStringList captions;
    for (const QAction *item : window->ObjectCommands->MoveToMenu()->actions())
        captions << item->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Группа 1", "Группа 2", groups[0]->text(0)}));

    Item(window->ObjectCommands->MoveToMenu(), "Группа 1")->trigger();
    // The moved node is found through the current item, so the checks do not rely on the old node
    // surviving the move.
    ASSERT_EQ(window->ObjectsTree->currentItem()->parent(), groups[1]);
    EXPECT_EQ(NodeId(*window->ObjectsTree->currentItem()), kVan);
    EXPECT_EQ(groups[3]->childCount(), 0);
    // The recorded group must follow the node, or the tree and the record would disagree about
    // where the van is.
    EXPECT_EQ(window->ObjectTreeOps->ObjectGroups[kVan].Group, 1);
    OpenMenu(window->ObjectsTree->currentItem());
    EXPECT_NE(Item(window->ObjectCommands->MoveToMenu(), "Группа 3"), nullptr) << "back where it came from";
}

// Groups and objects both use plain numbers as identifiers. Object 3 is given a command here so
// that a lookup by number alone, without regard to the node's type, would show it for group 3.
TEST_F(ObjectMenu, AGroupNodeGetsNeitherCommandsNorMoves) {
    // An object whose identifier is the group's number has commands.
    window->MapWindow->Objects[3].Commands[0] = {"Заглушить", 0, 1, 10};
    OpenMenu(groups[3]);
    EXPECT_TRUE(window->ListPopupMenu->isVisible());
    EXPECT_FALSE(window->ControloftheobjectMenu->isVisible());
    EXPECT_TRUE(window->ObjectCommands->ControlMenu()->isEmpty());
    EXPECT_FALSE(window->MoveMenu->isVisible());
    EXPECT_TRUE(window->ObjectCommands->MoveToMenu()->isEmpty());
}

TEST_F(ObjectMenu, CommandsNeedTheCommandRightAndMovesTheEditingRight) {
    struct Case {
        int rights;
        bool control;
        bool move;
    };
    for (const Case &c : {Case{Monitoring | Editing | Commands, true, true}, Case{Monitoring | Editing, false, true},
                          Case{Monitoring | Commands, true, false}}) {
        // Rights are changed with no restart in between, so the menu has to read them each time it
        // opens.
        dm->Rights = c.rights;
        OpenMenu(vanNode);
        EXPECT_EQ(window->ControloftheobjectMenu->isVisible(), c.control) << c.rights;
        EXPECT_EQ(window->MoveMenu->isVisible(), c.move) << c.rights;
    }
    // Still the menu of the loop's last case, which had the command right.
    const QList<QAction *> commands = window->ObjectCommands->ControlMenu()->actions();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_TRUE(commands[0]->isEnabled());
    EXPECT_FALSE(commands[1]->isEnabled()) << "a command without text is not offered";

    // The right is still there; the empty command list alone hides the submenu.
    window->MapWindow->Objects[kVan].Commands.clear();
    OpenMenu(vanNode);
    EXPECT_FALSE(window->ControloftheobjectMenu->isVisible()) << "nothing to control";
}

// Only a success of two bytes is silent: a gateway (or a server in front of
// it) that fails with a short page of its own did not take the command.
TEST_F(ObjectMenu, OnlyATwoByteSuccessOfTheGatewayIsSilent) {
    TTestHttpServer gateway;
    window->GatewayUrl = QUrl(gateway.Url("/"));
    // With status 200 the body length is tried at 0, 1 and 3 around the accepted 2. Then two-byte
    // bodies come with 500, 404 and 302, where the status must decide; 202 passes like 200.
    const struct {
        int status;
        QByteArray body;
        bool done;
    } answers[] = {
        {200, "OK", true}, {200, "", false},  {200, "O", false},  {200, "OK!", false},
        {202, "OK", true}, {500, "OK", false}, {404, "no", false}, {302, "OK", false},
    };
    for (const auto &answer : answers) {
        gateway.SetAnswer("/DoCommand", {answer.status, answer.body});
        messenger.messages.clear();
        SendStop();
        const QStringList expected =
            answer.done ? QStringList() : QStringList{TObjectCommands::tr("It was not possible to execute command!")};
        EXPECT_EQ(messenger.messages, expected) << answer.status << " " << answer.body.toStdString();
    }
    const QList<TRecordedRequest> requests = gateway.Requests();
    // One request for each answer: a failure is reported and not retried.
    ASSERT_EQ(requests.size(), qsizetype(std::size(answers)));
    EXPECT_EQ(requests[0].Target, "/DoCommand?cmd=A_1_KLOB_1_CpBAABpB");

    // Listening and closing again yields a port that refuses connections. Its number is read
    // before the close, since a closed server reports port 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    window->GatewayUrl = QUrl(QString("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    messenger.messages.clear();
    SendStop();
    // A refused connection cannot have delivered the command, so it gets the plain failure text
    // and not the one about a missing answer.
    EXPECT_EQ(messenger.messages, QStringList{TObjectCommands::tr("It was not possible to execute command!")});
}

// A gateway that takes the command and drops the connection, or holds its
// answer past the client's bound: the command went out once, and the box
// does not claim it failed, since it may run.
TEST_F(ObjectMenu, ACommandWithoutAnswerWentOutOnceAndMayRun) {
    TTestHttpServer gateway;
    window->GatewayUrl = QUrl(gateway.Url("/"));
    // Shortens the case in which the gateway stays silent, which ends only by this timeout.
    window->HttpClient->TimeoutMs = 500;
    for (const TAnswer::Send how : {TAnswer::Send::Drop, TAnswer::Send::Nothing}) {
        gateway.SetAnswer("/DoCommand", {200, "OK", how});
        // The gateway keeps its requests over both rounds, so the count is compared with the one
        // before.
        const qsizetype before = gateway.Requests().size();
        messenger.messages.clear();
        SendStop();
        EXPECT_EQ(gateway.Requests().size(), before + 1) << "sent once";
        EXPECT_EQ(messenger.messages,
                  QStringList{TObjectCommands::tr("No answer to the command was received: it may be executed.")});
    }
}

// A deployment whose shift turns the command part into characters a URL reserves.
class ObjectMenuShifted : public ObjectMenu {
protected:
    // The base constructor has already run, and opening for writing truncates the file, so
    // BaseName is given again. Being in a constructor, this comes before SetUp starts the window.
    ObjectMenuShifted() {
        QFile file(folder.filePath("settings.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Common]\nBaseName=127.0.0.1:None\nCommandShift=-10\n");
    }
};

TEST_F(ObjectMenuShifted, TheCommandTextIsPercentEncoded) {
    TTestHttpServer gateway;
    gateway.SetAnswer("/DoCommand", {200, "OK"});
    window->GatewayUrl = QUrl(gateway.Url("/"));
    SendStop();
    EXPECT_TRUE(messenger.messages.isEmpty());
    ASSERT_EQ(gateway.Requests().size(), 1);
    // "2_1001_1" shifted by -10 is "(U'&&'U'".
    EXPECT_EQ(gateway.Requests()[0].Target, "/DoCommand?cmd=A_1_KLOB_1_%28U%27%26%26%27U%27");
}

// The address search and a command share the window's client: whichever
// answer comes first, each reaches its own handler, and a failed command is
// reported as such.
TEST_F(ObjectMenu, ASearchAndACommandInFlightEachGetTheirOwnAnswer) {
    TTestHttpServer server;
    window->GatewayUrl = QUrl(server.Url("/"));
    TIMapShowForm *map = window->MapWindow;
    // Sends the address search to the same test server, so one object controls the timing of both
    // answers.
    map->GeocoderOptions = [&server] {
        TGeocoderSettings settings;
        settings.NominatimServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
        return settings;
    };
    const QString commandFailed = TObjectCommands::tr("It was not possible to execute command!");
    const QString notFound = TAddressSearch::tr("The specified address is not found!");
    for (const bool commandFirst : {true, false})
        for (const bool succeed : {true, false}) {
            SCOPED_TRACE(std::string(commandFirst ? "command first" : "search first") + (succeed ? ", success" : ", failure"));
            // The first request is answered last.
            const int commandDelay = commandFirst ? 300 : 0, searchDelay = commandFirst ? 0 : 300;
            server.SetAnswer("/DoCommand", succeed ? TAnswer{200, "OK", TAnswer::Send::Whole, false, commandDelay}
                                                   : TAnswer{500, "gateway fault", TAnswer::Send::Whole, false, commandDelay});
            server.SetAnswer("/search", succeed ? TAnswer{200, "<searchresults><place lat='55.1' lon='61.2'/></searchresults>",
                                                          TAnswer::Send::Whole, false, searchDelay}
                                                : TAnswer{500, {}, TAnswer::Send::Whole, false, searchDelay});
            messenger.messages.clear();
            // Clears the marker of an earlier successful round; otherwise a failed search would
            // seem to have shown one.
            map->HideMarker();
            map->FindEdit->setText(QStringLiteral("Lenina 5"));
            // Opened before either request goes out, so the two can be started back to back in
            // both orders.
            OpenMenu(vanNode);
            QAction *stop = Item(window->ObjectCommands->ControlMenu(), "Заглушить");
            ASSERT_TRUE(stop);
            if (commandFirst)
                stop->trigger();
            map->FindButton->click();
            if (!commandFirst)
                stop->trigger();
            // Zero means that both requests have ended, so the messages below are complete.
            ASSERT_EVENTUALLY_WITHIN(window->HttpClient->RunningRequests() == 0, 20000);
            QStringList expected;
            if (!succeed)
                expected = commandFirst ? QStringList{notFound, commandFailed} : QStringList{commandFailed, notFound};
            EXPECT_EQ(messenger.messages, expected);
            EXPECT_EQ(map->Marker.Shown, succeed);
            if (succeed) {
                EXPECT_DOUBLE_EQ(map->Marker.Y, 55.1);
            }
        }
}

} // namespace
