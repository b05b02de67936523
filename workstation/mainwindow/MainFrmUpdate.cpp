// The program update: the "Upgrade" command, the notice strip and the
// unattended update the heartbeat asks for.
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/db/DbError.h"
#include "platform/debuglog/DebugLog.h"
#include "workstation/core/DispDM.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/ShellOpener.h"
#include "workstation/mainwindow/update/UpdateForm.h"

#include <QAction>
#include <QPushButton>

void TMainFrm::UpdateItemExecute() {
    TUpdateForm form(this, *HttpClient, messenger_);
    form.CommonFolder = CommonFolder;
    form.UpdateServer = optionsModel_->GetUpdateServer();
    form.CloseMainWindow = [this] {
        Tag = 1;
        close();
    };
    form.Open = [](const QUrl &url) { ShellOpener()(url); };
    std::optional<TUpdateRelease> release;
    if (dm_ && !dm_->Offline) {
        try {
            release = ReadNewestRelease(*dm_->HesperBase);
        } catch (const EDbError &error) {
            // Shown as no release: the dialog has nothing to get.
            DebugLog(QStringLiteral("newest release not read: ") + QString::fromUtf8(error.what()));
        }
    }
    form.FormCreate(release);
    if (UpdateWanted) {
        UpdateWanted = false;
        form.SetTimer2Step(&TUpdateForm::AutoStart);
    }
    form.exec();
}

void TMainFrm::UpdateNotifyPanelClick() {
    UpdateNotifyPanel->hide();
    UpdateItem->trigger();
}
