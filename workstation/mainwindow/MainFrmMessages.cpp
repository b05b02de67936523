// The main window's messages for dispatchers: the form made at the start,
// which fetches at once and shows itself for unread messages, and the
// "Messages" command's temporary form listing every message.
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"
#include "workstation/core/DispDM.h"
#include "workstation/mainwindow/messages/MessageCache.h"
#include "workstation/mainwindow/messages/MessageForm.h"

#include <QAction>

void TMainFrm::CreateMessageForm() {
    // Offline there is no server to fetch from.
    if (dm_->Offline)
        return;
    messageCache_ = std::make_unique<TMessageCache>(UserFolder + QStringLiteral("/Messages/") +
                                                    QString::number(dm_->GroupId) + QStringLiteral(".msg"));
    messageCache_->Load();
    MessageForm = new TMessageForm(this, *messageCache_, dm_->GroupId, dm_->HesperBase->DatabaseName(),
                                   ServiceSettings::Load(services_.SettingsPath).Messages());
    ActionShowMessages->setEnabled(true);
}

void TMainFrm::ActionShowMessagesExecute() {
    if (!messageCache_)
        return;
    TMessageForm form(this, *messageCache_, dm_->GroupId, dm_->HesperBase->DatabaseName(),
                      ServiceSettings::Load(services_.SettingsPath).Messages());
    form.SetFiltered(false);
    form.exec();
    // Marks made there show in the window's own form at once.
    if (MessageForm)
        MessageForm->RefreshView();
}
