// The main window's small dialogs and service commands: the about box, the
// problem report, reloading the objects' settings, the service shortcuts,
// the state list's copy commands, the tree's columns and two layout rules.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/folders/FolderTree.h"
#include "workstation/core/CacheSweeper.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/DatabaseCaches.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/AboutBox.h"
#include "workstation/mainwindow/eventlog/MessageWindow.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/commands/ProblemForm.h"
#include "workstation/mainwindow/ShellOpener.h"
#include "workstation/mainwindow/objecttree/TreeColumns.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Runs a handler after each resize of a widget.
class TResizeWatcher : public QObject {
public:
    // The watched widget is the parent and deletes the watcher with itself, so callers keep no
    // pointer. What the handler captures must live as long as the widget.
    TResizeWatcher(QWidget *watched, std::function<void()> onResize)
        : QObject(watched), onResize_(std::move(onResize)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            onResize_();
        // False lets the widget handle its own resize as well; true would swallow the event.
        return false;
    }

private:
    std::function<void()> onResize_;
};

// The owner deletes the action. The text is left empty for RetranslateSmallCommands, and an empty
// key sequence means no shortcut.
QAction *NewAction(QObject *owner, const char *name, const QKeySequence &shortcut = {}) {
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

// Makes the actions and menus without texts, so RetranslateSmallCommands has to follow. The File
// menu must already hold ActionExit with a separator before it, and the panels, lists and theme
// used here must exist.
void TMainFrm::CreateSmallCommands() {
    ReportsPopupMenu = new QMenu(this);
    ReportsPopupMenu->setObjectName(QStringLiteral("ReportsPopupMenu"));
    connect(ToolButton39, &QToolButton::clicked, this, &TMainFrm::ToolButton14Click);

    ActionShowAbout = NewAction(this, "ActionShowAbout");
    HelpMenu = menuBar()->addMenu(QString());
    HelpMenu->addAction(ActionShowAbout);
    connect(ActionShowAbout, &QAction::triggered, this, &TMainFrm::ActionShowAboutExecute);

    ActionSayAboutTrouble = NewAction(this, "ActionSayAboutTrouble");
    Groups1->addAction(ActionSayAboutTrouble);
    ListPopupMenu->addAction(ActionSayAboutTrouble);
    connect(ActionSayAboutTrouble, &QAction::triggered, this, &TMainFrm::ActionSayAboutTroubleExecute);
    connect(ObjectsTree, &QTreeWidget::currentItemChanged, this, &TMainFrm::ActionSayAboutTroubleUpdate);
    // Sets the first state by hand, since no change of the current item has been reported yet.
    ActionSayAboutTroubleUpdate();

    // File: "Refresh", then the hidden "Service" reached by its shortcuts only.
    QAction *exitSeparator = N8->actions().at(N8->actions().indexOf(ActionExit) - 1);
    RefreshMenu = new QMenu(N8);
    // insertMenu puts a menu in front of the given action. Both menus go before the same
    // separator, so they stand in the order of insertion: with the exit action at index 5 and the
    // separator at 4, Refresh takes 4 and Service then takes 5, ahead of the separator, now at 6.
    N8->insertMenu(exitSeparator, RefreshMenu);
    ActionUpdateLocalList = NewAction(this, "ActionUpdateLocalList", Qt::SHIFT | Qt::Key_F3);
    RefreshMenu->addAction(ActionUpdateLocalList);
    connect(ActionUpdateLocalList, &QAction::triggered, this, &TMainFrm::ActionUpdateLocalListExecute);
    // A disabled action takes no shortcut: the state follows the menus and the end of each load.
    for (QMenu *menu : {N8, RefreshMenu})
        connect(menu, &QMenu::aboutToShow, this, &TMainFrm::ActionUpdateLocalListUpdate);
    ServiceMenu = new QMenu(N8);
    // insertMenu returns the submenu's action, and hiding that action hides the whole entry.
    N8->insertMenu(exitSeparator, ServiceMenu)->setVisible(false);
    ActionShowTempFolder = NewAction(this, "ActionShowTempFolder", Qt::CTRL | Qt::Key_D);
    ActionClearTempObj = NewAction(this, "ActionClearTempObj", Qt::CTRL | Qt::Key_E);
    ActionClearRoutes = NewAction(this, "ActionClearRoutes", Qt::CTRL | Qt::SHIFT | Qt::Key_F);
    ServiceMenu->addActions({ActionShowTempFolder, ActionClearTempObj, ActionClearRoutes});
    // A hidden menu's shortcuts reach nothing: the window holds them too.
    addActions({ActionUpdateLocalList, ActionShowTempFolder, ActionClearTempObj, ActionClearRoutes});
    connect(ActionShowTempFolder, &QAction::triggered, this, &TMainFrm::ActionShowTempFolderExecute);
    connect(ActionClearTempObj, &QAction::triggered, this, &TMainFrm::ActionClearTempObjExecute);
    connect(ActionClearRoutes, &QAction::triggered, this, &TMainFrm::ActionClearRoutesExecute);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N23 = NewAction(PopupMenu2, "N23");
    NameCopyItem = NewAction(PopupMenu2, "NameCopyItem");
    PopupMenu2->addActions({N23, NameCopyItem});
    connect(N23, &QAction::triggered, this, &TMainFrm::N23Click);
    connect(NameCopyItem, &QAction::triggered, this, &TMainFrm::DoNameCopy);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TMainFrm::PopupMenu2Popup);
    // With this policy the table emits a signal for a context menu request instead of handling it
    // itself.
    StateList->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a table the point is given in the viewport's coordinates, so the viewport maps it;
    // mapping by the table would shift the menu by the size of the headers.
    connect(StateList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(StateList->viewport()->mapToGlobal(at)); });

    // The lookup goes through ObjectTreeOps, which must be there by the time the columns first
    // call it.
    treeColumns_ = new TTreeColumns(*ObjectsTree, *theme_,
                                    [this](const QTreeWidgetItem *node) { return FindObjectOfNode(node); });
    // Both watchers belong to their panels, so nothing is kept or deleted here.
    new TResizeWatcher(MSGPanel, [this] { MSGPanelResize(); });
    new TResizeWatcher(MobilePanel, [this] { MobilePanelResize(); });
}

// Sets every text anew at each change of language. It runs only after CreateSmallCommands, since
// the pointers are used unchecked; the chart legend's action is made elsewhere and must exist too.
void TMainFrm::RetranslateSmallCommands() {
    HelpMenu->setTitle(QStringLiteral("?"));
    ActionShowAbout->setText(tr("About..."));
    ActionShowChartLegend->setText(tr("Display the legend for the chart"));
    ActionSayAboutTrouble->setText(tr("Report a problem"));
    RefreshMenu->setTitle(tr("Refresh"));
    ActionUpdateLocalList->setText(tr("Settings and descriptions"));
    ActionUpdateLocalList->setToolTip(tr("Load settings from server"));
    ServiceMenu->setTitle(tr("Service"));
    ActionShowTempFolder->setText(tr("Показать папку со временными данными"));
    ActionClearTempObj->setText(tr("Очистить кэш состояний объектов"));
    ActionClearRoutes->setText(tr("Очистить кэш истории по всем объектам"));
    N23->setText(tr("Copy the object's ID"));
    NameCopyItem->setText(tr("Copy the object's name"));
    treeColumns_->Retranslate();
}

void TMainFrm::ActionShowAboutExecute() {
    TAboutBox box(this);
    box.exec();
}

void TMainFrm::ActionSayAboutTroubleUpdate() {
    // A group is no object to report about.
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    ActionSayAboutTrouble->setEnabled(node && ObjectTreeNodes::Kind(*node) == ObjectTreeNodes::TNodeKind::Object);
}

void TMainFrm::ActionSayAboutTroubleExecute() {
    // The state is worked out again here, so an outdated one does not count. Enabled also means
    // that there is a current item, which the call below relies on.
    ActionSayAboutTroubleUpdate();
    if (!ActionSayAboutTrouble->isEnabled() || !dm_)
        return;
    TProblemForm::Run(this, ObjectsTree->currentItem()->text(0), SelectedObjectId(), *dm_);
}

void TMainFrm::ActionUpdateLocalListUpdate() {
    // One load at a time: the command is off while objects are loading and while there is no data
    // module.
    ActionUpdateLocalList->setEnabled(dm_ && !dm_->Lists->LoadingObjects);
}

void TMainFrm::ActionUpdateLocalListExecute() {
    // Asked again because the action's state is only as fresh as its last update, and a shortcut
    // can arrive in between.
    if (!dm_ || dm_->Lists->LoadingObjects)
        return;
    if (!messenger_.Ask(tr("When updating a user's settings object (name, description, type) will be\n"
                           "replaced by the setting of the server. To continue?")))
        return;
    // Other events are handled while the question is open, so the data module is tested once more
    // before use.
    if (dm_)
        dm_->Lists->LoadObjects(true);
    // Makes shutdown write the group file, through GroupsNeedSaving.
    ObjectTreeOps->GroupsChanged = true;
}

void TMainFrm::ActionShowTempFolderExecute() { ShellOpener()(QUrl::fromLocalFile(UserFolder)); }

// The state file named by ObjectStateFilePath lies in this folder too. Shutdown writes that file
// again through SaveObjectStateFile.
void TMainFrm::ActionClearTempObjExecute() { ClearFolderContents(UserFolder + QStringLiteral("/Objects")); }

void TMainFrm::ActionClearRoutesExecute() {
    // The data module is tested after the answer, not before, because it may go away while the
    // question is open.
    if (messenger_.Ask(tr("Удалить кэш истории перемещений? С диска будут удалены ранее загруженные данные\n"
                          "(их всегда можно загрузить с сервера, если они понадобятся). Операция удаления может\n"
                          "занять длительное время. Продолжить?")) &&
        dm_) {
        // Set aside at once; its files go in the background.
        TCacheSweeper &sweeper = dm_->CacheSweeper();
        sweeper.Add(DatabaseCaches::EmptyHourCache(UserFolder));
        sweeper.Start();
    }
}

void TMainFrm::ClearFolderContents(const QString &folder) {
    // QDir takes an empty path for the working directory, so an empty one is turned away here.
    if (!folder.isEmpty())
        FolderTree::RemoveContents(folder);
}

// The value stands in column 1. A missing row or an empty cell leaves the clipboard as it was:
// with one row in the list, a request for row 1 fails the test and copies nothing.
void TMainFrm::CopyStateValue(int row) {
    if (row < StateList->rowCount())
        if (const QTableWidgetItem *value = StateList->item(row, 1))
            QGuiApplication::clipboard()->setText(value->text());
}

// The copy commands rely on the list's order: the ID in row 0 and the name in row 1.
void TMainFrm::N23Click() { CopyStateValue(0); }

void TMainFrm::DoNameCopy() { CopyStateValue(1); }

// Only the ID command is switched off for an empty list; the name command stays enabled and then
// copies nothing.
void TMainFrm::PopupMenu2Popup() { N23->setEnabled(StateList->rowCount() > 0); }

void TMainFrm::MSGPanelResize() {
    // The panel can be resized while there is no message window.
    if (MessageFrm)
        MessageFrm->Panel1Resize();
}

// Leaves 92 pixels of the panel to the rest but never goes below 10: a panel of 300 gives 208, and
// one of 95 gives 10 instead of 3.
int TMainFrm::MobileStateListHeight(int objectsPanelHeight) { return qMax(objectsPanelHeight - 92, 10); }

void TMainFrm::MobilePanelResize() {
    // A tree squeezed out of sight gets its room back from the state list.
    auto *split = qobject_cast<QSplitter *>(StateList->parentWidget());
    // A tree of 30 pixels or more is left alone, so the user's own splitter position survives
    // ordinary resizing.
    if (!split || ObjectsTree->height() >= 30)
        return;
    const int state = MobileStateListHeight(MobilePanel->height());
    // The tree comes first in the splitter. A panel of 400 gives the list 308, and a splitter of
    // 380 leaves the tree 72. With a splitter of 320 the tree would get 12 and is raised to 30;
    // the sum of 338 is then too large, and QSplitter scales both to fit.
    split->setSizes({qMax(split->height() - state, 30), state});
}
