// Closing the main window and taking the workstation apart at its end.
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/folders/FolderTree.h"
#include "platform/http/SwinHttp.h"
#include "platform/signals/EndOnDisplayLoss.h"
#include "platform/signals/QuitOnSignals.h"
#include "platform/threads/WorkerThread.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/RouteLoader.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/map/geofences/ZonesListUnit.h"
#include "workstation/mainwindow/objecttree/ObjectTree.h"
#include "workstation/mainwindow/options/OptionsFrm.h"
#include "workstation/mainwindow/link/ServerLink.h"
#include "workstation/mainwindow/ModalCloser.h"
#include "workstation/mainwindow/ShutdownSequence.h"
#include "workstation/paths/Simulator.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QTimer>

class TMainFrm::ShutdownHost : public TShutdownHost {
public:
    // Without a display the windows, and the HTTP client that serves them,
    // stay as they are (their saves still run): freeing a window might wait
    // on the display, and a report window's build stands below that end,
    // never to go on.
    ShutdownHost(TMainFrm &frm, bool freeWindows) : f(frm), freeWindows_(freeWindows) {}

    void UnloadNavigator() override { f.UnloadNavigator(); }
    bool LinkConnected() const override { return f.LinkConnected(); }
    void SendGoodbye() override { f.SendLinkByte(true); }
    void FreeServerLink() override { Free(f.ServerLink); }
    bool GroupsChanged() const override { return f.GroupsNeedSaving(); }
    void SaveGroups() override { f.SaveGroupsFile(); }
    void FreeHttpClient() override { FreeWindow(f.HttpClient); }
    void FreeReportForm() override { FreeWindow(f.ReportForm); }
    void ForgetKmlNode() override {}
    void SaveObjectStateFile() override { f.SaveObjectStateFile(); }
    void RemoveCoordFolder() override { RemoveFolderTree(f.UserFolder + QStringLiteral("/Coord")); }
    void FreeSimForm() override { FreeWindow(SimForm); }
    void StopTimers() override {
        for (QTimer *timer : {f.Timer2, f.Timer3}) {
            timer->stop();
            timer->disconnect();
        }
    }
    void StopWorkers() override {
        if (f.RouteLoader) {
            f.RouteLoader->Terminate();
            f.RouteLoader->WaitFor();
        }
    }
    void FreeDataModule() override {
        Free(f.dm_);
        DM = nullptr;
    }
    void CloseZonesList() override {
        if (f.ZonesForm)
            f.ZonesForm->close();
    }
    void FreeMapWindow() override {
        if (!f.MapWindow)
            return;
        f.MapWindow->SaveViewOptions();
        FreeWindow(f.MapWindow);
    }
    void FreeOptions() override {
        if (!f.Options)
            return;
        f.Options->Apply();
        FreeWindow(f.Options);
    }

private:
    // The reference is cleared only once the object is gone.
    template <typename T> static void Free(T *&object) {
        delete object;
        object = nullptr;
    }
    template <typename T> void FreeWindow(T *&window) const {
        if (freeWindows_)
            Free(window);
    }

    TMainFrm &f;
    const bool freeWindows_;
};

bool TMainFrm::GroupsNeedSaving() const { return ObjectTreeOps && ObjectTreeOps->GroupsChanged; }

void TMainFrm::SaveGroupsFile() {
    const QString path = GroupsFilePath();
    if (!SaveGroups(path))
        throw EWorkstationError(tr("The file %1 could not be written.").arg(path));
}

void TMainFrm::SaveObjectStateFile() {
    if (!MapWindow || !dm_ || !ObjectTreeOps)
        return;
    if (!SaveObjectStates())
        throw EWorkstationError(tr("The file %1 could not be written.").arg(ObjectStateFilePath()));
}

void TMainFrm::FormClose(QCloseEvent *event) {
    if (Tag == 0 && !CloseWhenReportsIdle) {
        const bool yes = messenger_.Ask(tr("You really wish to close the program?"));
        // A close the system asked for while the question was open wins.
        if (!yes && Tag == 0) {
            event->ignore();
            return;
        }
        if (Tag == 0)
            SaveInterfaceSettings(PanelSettings());
    }
    // From here on the close is decided: a box or dialog still open, or one
    // that a report ending under this close opens, is left for nobody.
    if (!modalCloser_)
        modalCloser_ = new TModalCloser(this);
    modalCloser_->Start();
    // A report's build, print or export runs below this close in the same
    // thread, and the program could not end under it: a build is stopped,
    // and the window stays until the report window is idle again.
    if (ReportForm && ReportForm->IsBusy()) {
        CloseWhenReportsIdle = true;
        ReportForm->StopRunningBuild();
        event->ignore();
        return;
    }
    event->accept();
}

void TMainFrm::CloseOnSystemRequests(TQuitOnSignals &quitOnSignals) {
    const auto closeBySystem = [this] {
        Tag = SystemCloseTag;
        close();
    };
    connect(&quitOnSignals, &TQuitOnSignals::QuitRequested, this, closeBySystem);
    connect(qApp, &QGuiApplication::commitDataRequest, this, closeBySystem);
}

void TMainFrm::EndOnDisplayLoss(TEndOnDisplayLoss &displayLoss) {
    connect(&displayLoss, &TEndOnDisplayLoss::Lost, this, &TMainFrm::EndWithoutDisplay, Qt::DirectConnection);
}

// No event loop may run any more: the workers stop here, as the program's
// own end stops them, and no box opens.
void TMainFrm::EndWithoutDisplay() {
    if (shutdownBegun_)
        return;
    TWorkerThread::Shutdown(QDeadlineTimer(WorkerStopMs));
    RunShutdown(false);
}

void TMainFrm::FormDestroy() { RunShutdown(true); }

void TMainFrm::RunShutdown(bool freeWindows) {
    shutdownBegun_ = true;
    ShutdownHost host(*this, freeWindows);
    QStringList errors = TShutdownSequence(host).Run();
    // A box the close ended unread had something to say: the file keeps it.
    if (modalCloser_)
        for (const QString &text : modalCloser_->Unread())
            errors << QStringLiteral("Message closed unread at the end: ") + text;
    TShutdownSequence::WriteErrorFile(UserFolder, Now(), errors);
}

void TMainFrm::RemoveFolderTree(const QString &folder) { FolderTree::RemoveTree(folder); }
