/*
 * Checks what the main window's state list shows and that a second copy of the program is refused.
 * The fixture gives the window a map that answers address questions from the coordinates and
 * counts them, so a test sees both the text and how often it was asked for. The tests select tree
 * nodes, refresh the list, change the language or start a second window, then read back cells,
 * node images, messages or the size of the event log file.
 */
#include "MainWindowFixture.h"
#include "platform/i18n/Translation.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Counts the address questions of the state list.
class TCountingAddressMap : public TIMapShowForm {
public:
    using TIMapShowForm::TIMapShowForm;
    // The expectations run inside the call, so a question with another pattern or flag fails the
    // test that caused it. Longitude comes first in the answer: X 30.5 and Y 59.25 give "Main
    // street at 30.5 59.25".
    std::optional<QString> AddressTextNow(const QString &pattern, bool coordinatesWhenEmpty, double lat,
                                          double lon) override {
        ++calls;
        EXPECT_EQ(pattern, "%ADDR%");
        EXPECT_TRUE(coordinatesWhenEmpty);
        return QStringLiteral("Main street at %1 %2").arg(lon).arg(lat);
    }
    int calls = 0;
};

class MainWindowState : public MainWindowTest {
protected:
    // The hook is set before a test calls Start, because the window's map is made during the
    // start; map stays null until then.
    MainWindowState() {
        WriteSettings("127.0.0.1:None");
        newMapWindow = [this](QWidget *owner, QMenu *menu) {
            map = new TCountingAddressMap(owner, menu);
            map->TileCacheFolders = {CommonFolder()};
            return map;
        };
    }
    QString Cell(const TMainFrm &window, const QString &caption) const {
        for (int row = 0; row < window.StateList->rowCount(); ++row)
            if (window.StateList->item(row, 0)->text() == caption)
                return window.StateList->item(row, 1)->text();
        return QStringLiteral("<none>");
    }

    TCountingAddressMap *map = nullptr;
};

QString Tr(const char *text) { return QCoreApplication::translate("StateRows", text); }

} // namespace

// The columns of the Russian program's state list: a parameter and its value,
// not a volume as the fuel forms' columns are.
TEST_F(MainWindowState, TheStateListsColumnsInRussian) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    // Puts English back on every way out, a failed ASSERT included, so that later tests in the
    // process don't read Russian texts.
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    // Delivers the posted language events now; no event loop runs here that would bring them to
    // the widgets before the headers are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(window->StateList->horizontalHeaderItem(0)->text(), QString::fromUtf8("Параметр"));
    EXPECT_EQ(window->StateList->horizontalHeaderItem(1)->text(), QString::fromUtf8("Значение"));
}

TEST_F(MainWindowState, TheSelectedObjectsStateAsksItsAddressOnceAMinuteAndMarksItsNode) {
    auto window = Start({});
    ASSERT_TRUE(window->Started());
    TSMovePoint &van = window->MapWindow->Objects[31];
    van.MapText = QStringLiteral("Van 31");
    van.X = 30.5;
    van.Y = 59.25;
    van.ShowOnMap = true;
    auto *group = new QTreeWidgetItem(window->ObjectsTree);
    ObjectTreeNodes::SetGroupNode(*group, 1, true);
    group->setText(0, QStringLiteral("Vans"));
    auto *node = new QTreeWidgetItem(group);
    ObjectTreeNodes::SetObjectNode(*node, 31, 1);
    // The link goes both ways: the node carries the id 31, and the object points back at the node.
    van.TreeNode = node;

    window->ObjectsTree->setCurrentItem(node);
    EXPECT_EQ(Cell(*window, Tr("DisplayName")), "Van 31");
    EXPECT_EQ(Cell(*window, Tr("Address")), "Main street at 30.5 59.25");
    EXPECT_EQ(Cell(*window, Tr("Time")), "-") << "never received";
    EXPECT_EQ(ObjectTreeNodes::StateImage(*node), 6) << "the rebuild: not valid, shown";
    // Comes right after the selection, which already asked for the address, so the count stays at
    // 1.
    window->RefreshSelectedState(31);
    window->RefreshSelectedState(32); // no such object: nothing
    EXPECT_EQ(map->calls, 1);
    window->UpdateStateIcons(true);
    EXPECT_EQ(ObjectTreeNodes::StateImage(*node), 4) << "the icon refresh: timed out, shown";

    window->ObjectsTree->setCurrentItem(group);
    EXPECT_EQ(window->StateList->rowCount(), 2);
    EXPECT_EQ(Cell(*window, Tr("Number of objects")), "1");
}

TEST_F(MainWindowState, ASecondWindowOfTheSameGroupAndFolderIsRefused) {
    auto first = Start({});
    ASSERT_TRUE(first->Started());
    ASSERT_NE(MessageFrm, nullptr);
    auto second = Start({});
    EXPECT_FALSE(second->Started());
    const QString running = QCoreApplication::translate(
        "TMessageFrm", "It seems that a copy of a program with the user (or the other, but who are in the same "
                       "class)\nis already running. Close all client programs and try to connect again.");
    EXPECT_TRUE(messenger.messages.join('|').contains(running)) << messenger.messages.join('|').toStdString();
    // The refused window is destroyed first, so the event below shows that the first window's log
    // still works after that teardown.
    second.reset();
    TEventLogRec event;
    event.ObjectId = 5;
    first->AddEvent(event);
    // One event makes the file 32 bytes long; a lost event would give 0, the size QFileInfo
    // reports for a missing file.
    EXPECT_EQ(QFileInfo(EventLogFiles::DayPath(first->UserFolder, QStringLiteral("0"), Now())).size(), 32);
}
