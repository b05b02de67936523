// The main window's service shortcuts, folder clearing, the state list's copy
// commands and the objects panel's layout rule, on an offline window.

#include "HourCacheFiles.h"
#include "MainWindowFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/Keyboard.h"
#include "tests/support/ReadOnlyFolder.h"
#include "workstation/core/DatabaseCaches.h"
#include "workstation/core/DataLists.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/ShellOpener.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

// Makes the parent folders too. A failed ASSERT leaves this function alone; the calling test goes
// on.
void Touch(const QString &path, bool readOnly = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // Permissions come last because the file has to be open for writing first. For the same reason
    // a second Touch of a read-only file would fail.
    if (readOnly)
        file.setPermissions(QFileDevice::ReadOwner);
}

// Nested folders, read-only files and folders, and a link to a folder outside.
void FillCache(const QString &folder, const QString &outside) {
    // The top level ends up with three entries: top.bin, 1001 and link. A test below counts them.
    Touch(folder + "/top.bin");
    Touch(folder + "/1001/2024_01_02_03.bin", true);
    Touch(folder + "/1001/deep/er/x.bin");
    // Set after the files are inside. An ordinary user cannot delete entries from a folder without
    // write permission, so clearing has to restore it first.
    QFile::setPermissions(folder + "/1001/deep", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Touch(outside + "/keep.txt");
    ASSERT_TRUE(QFile::link(outside, folder + "/link"));
}

// Hidden and system entries are included, so leftovers such as dot files or broken links are not
// overlooked.
QStringList Entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

using namespace HourCacheFiles;

class ServiceCommands : public MainWindowTest {
protected:
    ServiceCommands() { WriteSettings("127.0.0.1:None"); }

    std::unique_ptr<TMainFrm> Shown() {
        auto window = Start({});
        EXPECT_TRUE(window->Started());
        window->FormCreate();
        window->show();
        window->activateWindow();
        // Shortcuts reach the active window, so key presses sent before this wait ends could be
        // lost.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    QString Outside() const { return folder.filePath("outside"); }
};

// The folder itself stays and the link in it is removed, but the file behind the link must
// survive.
TEST_F(ServiceCommands, ClearingAFolderEmptiesItAndNeverFollowsALink) {
    const QString cache = folder.filePath("cache");
    FillCache(cache, Outside());
    TMainFrm::ClearFolderContents(cache);
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_EQ(Entries(cache), QStringList());
    EXPECT_TRUE(QFile::exists(Outside() + "/keep.txt"));
    // Qt takes an empty path for the current folder, so clearing without a check would empty the
    // working directory.
    TMainFrm::ClearFolderContents(QString()); // nothing to do
    EXPECT_TRUE(QFile::exists(Outside() + "/keep.txt"));
}

TEST_F(ServiceCommands, TheServiceShortcutsClearTheCachesAndShowTheUserFolder) {
    auto window = Shown();
    const QString routes = UserFolder() + "/RoutesCash6";
    const QString objects = UserFolder() + "/Objects";
    FillCache(routes, Outside());
    Touch(objects + "/1001.ini", true);

    // The first press is answered with no and must leave the three entries alone; the second,
    // answered with yes, empties the folder.
    messenger.answer = false;
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(messenger.questions.size(), 1);
    EXPECT_EQ(Entries(routes).size(), 3);
    messenger.answer = true;
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(messenger.questions.size(), 2);
    EXPECT_TRUE(QFileInfo(routes).isDir());
    EXPECT_EQ(Entries(routes), QStringList());
    EXPECT_TRUE(QFile::exists(Outside() + "/keep.txt"));

    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(messenger.questions.size(), 2) << "emptied unasked";
    EXPECT_EQ(Entries(objects), QStringList());

    std::vector<QUrl> opened;
    ShellOpener() = [&opened](const QUrl &url) { opened.push_back(url); };
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    // The lambda refers to the local list, so it must be taken out before the test ends.
    ShellOpener() = nullptr;
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(UserFolder())});
}

// "Empty the hour cache" over a large cache in a folder of its own, in a link
// to a folder elsewhere, and with no room to set it aside: the window answers
// while the old hours go; from the command on none is served, not even to a
// run that holds its folder open, and the hour that run writes next stays.
TEST_F(ServiceCommands, EmptyingALargeHourCacheLeavesTheWindowAnsweringAndServesNoOldHour) {
    auto window = Shown();
    messenger.answer = true;
    const QString routes = UserFolder() + "/RoutesCash6";
    const QString discarded = DatabaseCaches::DiscardedPath(UserFolder());
    const QString elsewhere = folder.filePath("elsewhere/RoutesCash6");
    // Filled in the third case and kept until the test ends, so the discard folder remains
    // read-only through that case's checks.
    std::optional<TReadOnlyFolder> readOnly;
    const struct {
        const char *name;
        std::function<void()> place;
    } cases[] = {
        {"a folder of its own", [&] { WriteHourCache(routes, 60); }},
        {"a link to a folder elsewhere",
         [&] {
             // The folder of the first case still holds the hour written last and has to go, since
             // a link cannot be made over an existing path.
             QDir(routes).removeRecursively();
             WriteHourCache(elsewhere, 60);
             EXPECT_TRUE(QFile::link(elsewhere, routes));
         }},
        {"no room to set it aside",
         [&] {
             // Removes the link and not the folder it leads to, so a real folder can take its
             // place.
             QFile::remove(routes);
             WriteHourCache(routes, 60);
             readOnly.emplace(discarded);
             EXPECT_TRUE(readOnly->Mounted());
         }},
    };
    int asked = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.place();
        const QString first = HourCacheFolder(routes, 5001);
        // Noted before the command, to check at the end that a link is still a link and was not
        // replaced by a folder.
        const bool linked = QFileInfo(routes).isSymLink();
        THourFileWriter running(first); // a report's run, its object's folder open
        // Both ways to the hour, by path and through the open folder, must work first; otherwise
        // the refusals after the command would prove nothing.
        ASSERT_TRUE(Served(first, FirstHour));
        ASSERT_TRUE(ServedThrough(running.Folder(), FirstHour));

        ASSERT_NE(Keyboard::Focused(), nullptr);
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_F);
        ASSERT_EQ(messenger.questions.size(), ++asked);
        // More than one file left right after the key press means that deletion goes on later. The
        // two folders are added up because the old hours may be in either.
        EXPECT_GT(FilesUnder(routes) + FilesUnder(discarded), 1) << "deleted by the command itself";
        EXPECT_FALSE(Served(first, FirstHour));
        EXPECT_FALSE(ServedThrough(running.Folder(), FirstHour + 1));
        const qint64 next = FirstHour + CachedHours;
        // Written after the command through the folder opened before it, so the deletion still
        // under way must tell this file from the old ones.
        ASSERT_TRUE(running.Write(HourFileName(next), RowsOf(next)));

        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        // An interval of zero fires on each turn of the event loop, so a tick counted during the
        // wait shows that the window could still handle events.
        tick.start(0);
        // The one file left is the hour just written.
        ASSERT_EVENTUALLY(FilesUnder(routes) + FilesUnder(discarded) == 1);
        EXPECT_GT(ticks, 0);
        EXPECT_TRUE(Served(first, next)) << "the hour written since went too";
        EXPECT_FALSE(Served(first, FirstHour + 2));
        EXPECT_EQ(QFileInfo(routes).isSymLink(), linked);
    }
}

TEST_F(ServiceCommands, ReloadingTheSettingsIsDisabledWhileTheObjectsLoadAndAsksFirst) {
    auto window = Shown();
    dm->Lists->LoadingObjects = true;
    // Calling the slot directly skips the disabled action, so the slot itself has to refuse; the
    // empty question list below covers this call and the shortcut.
    window->ActionUpdateLocalListExecute(); // a load that let the shortcut in
    // Opening the menu is what brings the action's state up to date.
    emit window->N8->aboutToShow();
    EXPECT_FALSE(window->ActionUpdateLocalList->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(messenger.questions.isEmpty());

    dm->Lists->LoadingObjects = false;
    // The end of loading enables the action again without the menu being opened.
    emit dm->ObjectsLoaded();
    ASSERT_EVENTUALLY(window->ActionUpdateLocalList->isEnabled());
    messenger.answer = false;
    QTest::keyClick(window.get(), Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(messenger.questions.size(), 1);
    EXPECT_EQ(messenger.questions[0], TMainFrm::tr("When updating a user's settings object (name, description, type) "
                                                   "will be\nreplaced by the setting of the server. To continue?"));
    // Declining the question must leave the groups unmarked.
    EXPECT_FALSE(window->ObjectTreeOps->GroupsChanged);
}

TEST_F(ServiceCommands, TheStateListCopiesTheObjectsIdentifierAndName) {
    auto window = Shown();
    window->StateList->setRowCount(0);
    window->PopupMenu2Popup();
    EXPECT_FALSE(window->N23->isEnabled());
    QApplication::clipboard()->setText("before");
    // Called directly although the item is disabled: with no rows, the clipboard must keep its old
    // text.
    window->N23Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    TSMovePoint object;
    object.MapText = "Самосвал 7";
    // The identifier is 2^53 + 1, which a double cannot hold; passing through one would copy
    // 9007199254740992.
    window->ShowObjectState(&object, 9007199254740993ull);
    window->PopupMenu2Popup();
    EXPECT_TRUE(window->N23->isEnabled());
    window->N23->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "9007199254740993");
    window->NameCopyItem->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Самосвал 7");
}

TEST_F(ServiceCommands, ASqueezedTreeGetsItsRoomBackFromTheStateList) {
    // The pairs fit the panel height less 92, but at least 10: 400 gives 308 and 103 gives 11,
    // while 100 would give 8 and is raised to 10.
    for (const auto &[panel, list] : std::vector<std::pair<int, int>>{{100, 10}, {50, 10}, {103, 11}, {400, 308}})
        EXPECT_EQ(TMainFrm::MobileStateListHeight(panel), list) << panel;

    auto window = Shown();
    auto *split = qobject_cast<QSplitter *>(window->StateList->parentWidget());
    // Gives the list the whole height. The check that follows makes sure that the tree really
    // starts below 30, or the last one would pass without any resizing.
    split->setSizes({0, split->height()});
    ASSERT_LT(window->ObjectsTree->height(), 30);
    window->MobilePanelResize();
    EXPECT_GE(window->ObjectsTree->height(), 30);
}

} // namespace
