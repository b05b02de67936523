// The main window's timers: the heartbeat and the panel timer over the
// window's data module, map window, tree and server link.
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/debuglog/DebugLog.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/mainwindow/Heartbeat.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/link/ServerLink.h"
#include "workstation/paths/Simulator.h"

#include <QToolButton>
#include <QAction>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>

namespace {

// The monotonic millisecond count the map window stamps its redraws with.
quint32 TickCount() {
    // Cast to 32 bits, the count wraps after about 49.7 days, so an age must be taken by unsigned
    // subtraction: a stamp of 4294967290 and a count of 5 give 11 ms, right across the wrap.
    return quint32(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

// Adapter through which THeartbeat reads and drives the window. Being nested in TMainFrm, it can
// reach the private members. It holds a plain reference, so it must not outlive the window.
class TMainFrm::HeartbeatHost : public THeartbeatHost {
public:
    explicit HeartbeatHost(TMainFrm &frm) : f(frm) {}

    // -1 stands for a missing data module. ClearVersionAge dereferences dm_ without a check, so it
    // may follow only an answer of 0 or more.
    int VersionAge() const override { return f.dm_ ? f.dm_->VersionAge : -1; }
    void ClearVersionAge() override {
        f.UpdateWanted = false;
        f.dm_->VersionAge = 0;
    }
    bool AskForUpdate() override {
        return f.messenger_.Ask(TMainFrm::tr("There is a new version for the program, to execute updating?"));
    }
    void RunUpdate() override {
        // Set before the trigger, because trigger() runs UpdateItemExecute at once, through the
        // connection made in BuildMenus. The flag is therefore already up when that slot starts.
        f.UpdateWanted = true;
        f.UpdateItem->trigger();
    }

    // True implies that the map window exists. MapRedrawStamp, RedrawMap and FollowObject
    // dereference it unchecked and depend on that.
    bool HoldInView() const override { return f.MapWindow && f.ActionHold->isChecked(); }
    quint32 MapRedrawStamp() const override { return f.MapWindow->LastRedrawTick; }
    void RedrawMap() override { f.MapWindow->RedrawMap(); }
    // Writes objectId only when it returns true. With no current node, a group node, or the
    // simulator form on screen, there is nothing to follow.
    bool FollowTarget(quint64 &objectId) const override {
        const QTreeWidgetItem *node = f.ObjectsTree->currentItem();
        if (!node || ObjectTreeNodes::Kind(*node) != ObjectTreeNodes::TNodeKind::Object)
            return false;
        if (SimForm && SimForm->isVisible())
            return false;
        objectId = f.SelectedObjectId();
        return true;
    }
    void FollowObject(quint64 objectId) override { f.MapWindow->FollowObject(objectId); }

    // False without a data module, so a true answer also makes the unchecked dm_ in
    // ReconnectDatabase valid.
    bool DatabaseLost() const override { return f.dm_ && f.dm_->LinkLost(); }
    void ReconnectDatabase() override { f.dm_->Reconnect(f.dm_->HesperBase); }
    void ProbeDatabase() override {
        if (f.dm_)
            f.dm_->CheckLink();
    }

    bool KmlExportOn() const override { return f.ShowInButton->isChecked(); }
    void ExportObjectsToKML() override { f.RefreshObjectsKml(); }
    void UpdateStateIcons() override { f.UpdateStateIcons(true); }
    bool LinkActive() const override { return f.ServerLink && f.ServerLink->Active(); }
    void CloseLink() override { f.CloseLink(); }
    // Text that is no number comes out of toInt() as 0.
    int LinkPortOption() const override { return f.optionsModel_->Values().LinkPort.toInt(); }
    void SetLinkSocketPort(int port) override { f.SetLinkSocketPort(port); }
    void ConnectServerLink() override { f.ConnectServerLink(); }
    // The argument is the goodbye flag, so false sends the byte that does not announce a farewell.
    void SendKeepAlive() override { f.SendLinkByte(false); }
    TDateTime LastReceptionTime() const override { return f.LastReceptionTime; }
    void SetLastReceptionTime(TDateTime time) override { f.LastReceptionTime = time; }

    bool GroupsChanged() const override { return f.GroupsNeedSaving(); }
    void SaveGroups() override { f.SaveGroupsFile(); }
    void SaveObjectStateFile() override { f.SaveObjectStateFile(); }

    void CountDownPanels() override {
        f.ShowPanel->CountDown();
        f.DrvPanel->CountDown();
    }
    void PlayEventSound() override { f.PlayEventSound(); }

private:
    TMainFrm &f;
};

void TMainFrm::CreateTimers() {
    // The host comes first, since the heartbeat is built on a reference to it and needs it for as
    // long as it runs.
    heartbeatHost_ = std::make_unique<HeartbeatHost>(*this);
    heartbeat_ = std::make_unique<THeartbeat>(*heartbeatHost_, THeartbeatClock{&Now, &TickCount});
    // Both timers get an interval and a slot here but are not started. The window is their parent
    // and deletes them.
    Timer2 = new QTimer(this);
    Timer2->setInterval(THeartbeat::PanelTimerMs);
    connect(Timer2, &QTimer::timeout, this, &TMainFrm::Timer2Timer);
    Timer3 = new QTimer(this);
    Timer3->setInterval(THeartbeat::HeartbeatMs);
    connect(Timer3, &QTimer::timeout, this, &TMainFrm::Timer3Timer);
}

void TMainFrm::Timer3Timer() {
    // An error ends this tick only; a box every three seconds would bury the
    // dispatcher, so it leaves a trace instead.
    try {
        heartbeat_->Timer3Timer();
    } catch (const EWorkstationError &error) {
        DebugLog(QStringLiteral("Heartbeat: ") + error.Message());
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("Heartbeat: ") + QString::fromUtf8(error.what()));
    }
}

void TMainFrm::Timer2Timer() { heartbeat_->Timer2Timer(); }
