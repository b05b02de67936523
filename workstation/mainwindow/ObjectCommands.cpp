#include "workstation/mainwindow/ObjectCommands.h"

#include "platform/http/SwinHttp.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/Registration.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/DispMainForm.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QUrl>

using namespace ObjectTreeNodes;

namespace {

// A command's reply: the gateway answers exactly two bytes when it took the command.
constexpr qint64 DoneReplySize = 2;
// The gateway answers a word; anything longer is no success either.
constexpr qint64 GatewayAnswerLimit = 4096;

// Two bytes of a failure (a short error page of the gateway or of a server
// in front of it) are no command taken.
bool CommandTaken(const THttpResult &result) {
    return result.StatusCode >= 200 && result.StatusCode < 300 && result.Content.size() == DoneReplySize;
}

bool HasRight(int right) { return DM && (DM->Rights & right) == right; }

} // namespace

TObjectCommands::TObjectCommands(TMainFrm &window, std::optional<int> shift)
    : QObject(&window), window_(window), shift_(shift), controlMenu_(new QMenu(window.ListPopupMenu)),
      moveMenu_(new QMenu(window.ListPopupMenu)) {
    controlMenu_->setObjectName(QStringLiteral("ControlSubMenu"));
    moveMenu_->setObjectName(QStringLiteral("MoveSubMenu"));
    window.ControloftheobjectMenu->setMenu(controlMenu_);
    window.MoveMenu->setMenu(moveMenu_);
    connect(window.ListPopupMenu, &QMenu::aboutToShow, this, &TObjectCommands::ListPopupMenuPopup);
    QTreeWidget *tree = window.ObjectsTree;
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](QPoint pos) {
        if (QTreeWidgetItem *node = tree->itemAt(pos))
            tree->setCurrentItem(node);
        window_.ListPopupMenu->popup(tree->viewport()->mapToGlobal(pos));
    });
}

void TObjectCommands::ListPopupMenuPopup() {
    window_.ControloftheobjectMenu->setVisible(false);
    controlMenu_->clear();
    const QTreeWidgetItem *node = window_.ObjectsTree->currentItem();
    if (!node || !window_.MapWindow)
        return;
    const quint64 id = window_.SelectedObjectId();
    const bool isObject = Kind(*node) == TNodeKind::Object;
    const TSMovePointSet &objects = window_.MapWindow->Objects;
    if (const auto found = objects.find(id); isObject && found != objects.end()) {
        for (const auto &entry : found->second.Commands)
            AddCommandItem(entry.second, id);
        window_.ControloftheobjectMenu->setVisible(!found->second.Commands.empty() &&
                                                   HasRight(DispatcherRights::Commands));
    }

    moveMenu_->clear();
    if (!isObject) {
        window_.MoveMenu->setVisible(false);
        return;
    }
    AddMoveItems(static_cast<int>(NodeData(*node->parent())));
}

void TObjectCommands::AddMoveItems(int ownGroup) {
    const QTreeWidget &tree = *window_.ObjectsTree;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem &group = *tree.topLevelItem(i);
        const int number = static_cast<int>(NodeData(group));
        if (number == ownGroup)
            continue;
        QAction *item = moveMenu_->addAction(group.text(0));
        item->setData(number);
        connect(item, &QAction::triggered, this, [this, item] { MoveToGrClick(*item); });
    }
    // Moving objects is editing: without that right the menu stays hidden.
    window_.MoveMenu->setVisible(!moveMenu_->isEmpty() && HasRight(DispatcherRights::Editing));
}

void TObjectCommands::AddCommandItem(const TCommandInfo &command, quint64 objectId) {
    QAction *item = controlMenu_->addAction(command.Name);
    const QString text = CommandText(command, objectId, shift_);
    item->setData(text);
    // A command without text would reach the gateway empty: it is not offered.
    item->setEnabled(!text.isEmpty());
    connect(item, &QAction::triggered, this, [this, item] { MCommandClick(*item); });
}

QString TObjectCommands::CommandText(const TCommandInfo &command, quint64 objectId, std::optional<int> shift) {
    if (command.SType != 0 || !shift)
        return {};
    return TComCoder(QStringLiteral("KLOB"), QStringLiteral("1"), 1, *shift)
        .EncodeCommand(command.Command, command.Id, objectId);
}

void TObjectCommands::MCommandClick(const QAction &item) {
    TSwinHttp *client = window_.HttpClient;
    const QString text = item.data().toString();
    if (!client || text.isEmpty())
        return;
    client->OnWorkEnd = [this](TSwinHttp *sender) { OnCommandDone(*sender); };
    client->OnWork = nullptr;
    client->OnWorkBegin = nullptr;
    client->MaxBodyBytes = GatewayAnswerLimit;
    // Once: a command sent again would run twice.
    client->GetOnce(window_.GatewayUrl.toString() + QStringLiteral("DoCommand?cmd=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(text)));
}

void TObjectCommands::OnCommandDone(TSwinHttp &client) {
    const THttpResult &result = client.Result();
    if (CommandTaken(result))
        return;
    // Without an answer a command that reached the gateway may still run:
    // only a refusal or a gateway never reached is a failure.
    window_.ObjectTreeOps->Messenger().ShowMessage(
        !result.Answered() && !result.Unsent ? tr("No answer to the command was received: it may be executed.")
                                             : tr("It was not possible to execute command!"));
}

void TObjectCommands::MoveToGrClick(const QAction &item) {
    const TGroupInfo &group = window_.ObjectTreeOps->Groups[item.data().toInt()];
    if (group.TreeNode)
        window_.MoveSelectedToGroup(group.TreeNode);
}
