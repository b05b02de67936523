#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/mainwindow/commands/ComCoder.h"

#include <QObject>
#include <optional>

class QAction;
class QMenu;
class TMainFrm;
class TSwinHttp;

// The object tree's pop-up menu: the commands of the selected object under
// "Control of the object", sent to the server's command gateway, and the
// groups it can be moved to under "Move to group...".
class TObjectCommands : public QObject {
    Q_OBJECT

public:
    // shift: the gateway's scramble shift; without one no command can be sent.
    TObjectCommands(TMainFrm &window, std::optional<int> shift);

    QMenu *ControlMenu() const { return controlMenu_; }
    QMenu *MoveToMenu() const { return moveMenu_; }

    void ListPopupMenuPopup();
    void AddCommandItem(const TCommandInfo &command, quint64 objectId);
    void MCommandClick(const QAction &item);
    void OnCommandDone(TSwinHttp &client);
    void MoveToGrClick(const QAction &item);

    // The command text of a command of an object; empty when the command has
    // none (its kind is not 0) or the shift is unknown.
    static QString CommandText(const TCommandInfo &command, quint64 objectId, std::optional<int> shift);

private:
    void AddMoveItems(int ownGroup);

    TMainFrm &window_;
    std::optional<int> shift_;
    QMenu *controlMenu_;
    QMenu *moveMenu_;
};
