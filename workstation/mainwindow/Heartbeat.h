#pragma once

#include "platform/datetime/DateTime.h"

#include <QtGlobal>
#include <functional>

// What the heartbeat and the panel timer act on. The main window implements
// it over its data module, map window, tree and server link; tests use fakes.
class THeartbeatHost {
public:
    virtual ~THeartbeatHost() = default;

    // The update offer. The age is 0 or less when nothing newer is known, and
    // negative when there is no data module.
    virtual int VersionAge() const = 0;
    virtual void ClearVersionAge() = 0;
    virtual bool AskForUpdate() = 0; // Yes/No, true for Yes
    virtual void RunUpdate() = 0;

    // Hold in view.
    virtual bool HoldInView() const = 0; // the map window exists and the action is checked
    virtual quint32 MapRedrawStamp() const = 0; // tick of the map's last redraw, ms (wraps)
    virtual void RedrawMap() = 0;
    // The object to centre on: a selected object node while the playback
    // form is not on show; false when there is none.
    virtual bool FollowTarget(quint64 &objectId) const = 0;
    virtual void FollowObject(quint64 objectId) = 0;

    // The database connection.
    virtual bool DatabaseLost() const = 0;
    virtual void ReconnectDatabase() = 0;
    virtual void ProbeDatabase() = 0;

    // The tree, the position file and the server link.
    virtual bool KmlExportOn() const = 0;
    virtual void ExportObjectsToKML() = 0;
    virtual void UpdateStateIcons() = 0;
    virtual bool LinkActive() const = 0;
    virtual void CloseLink() = 0;
    virtual int LinkPortOption() const = 0; // the LinkPort option, 0 when not a number
    virtual void SetLinkSocketPort(int port) = 0;
    virtual void ConnectServerLink() = 0;
    virtual void SendKeepAlive() = 0;
    virtual TDateTime LastReceptionTime() const = 0;
    virtual void SetLastReceptionTime(TDateTime time) = 0;

    // The periodic saves.
    virtual bool GroupsChanged() const = 0;
    virtual void SaveGroups() = 0;
    virtual void SaveObjectStateFile() = 0;

    // The panel timer.
    virtual void CountDownPanels() = 0;
    virtual void PlayEventSound() = 0;
};

// The clocks the heartbeat reads: local time and a millisecond tick.
struct THeartbeatClock {
    std::function<TDateTime()> Now;
    std::function<quint32()> TickMs; // a wrapping millisecond count
};

// The periodic work of the live workstation: the 3-second heartbeat and the
// 1-second panel timer, with their tick counters kept for the program's life.
class THeartbeat {
public:
    static constexpr int HeartbeatMs = 3000;
    static constexpr int PanelTimerMs = 1000;

    THeartbeat(THeartbeatHost &host, THeartbeatClock clock);

    // One heartbeat tick. A step that throws ends the tick and the error
    // goes to the caller; the next tick runs normally. A tick that comes
    // while a step lets the event loop run does nothing past the update offer.
    void Timer3Timer();
    // One panel-timer tick.
    void Timer2Timer();

private:
    void OfferUpdate();
    void HoldInView();
    void RefreshAndReopen();
    void SavePeriodically();
    void ApplySilenceRule();

    THeartbeatHost &host_;
    THeartbeatClock clock_;
    bool busy_ = false;
    qint32 followCount_ = 0;
    qint32 iconCount_ = 6; // the first tick already refreshes
    qint32 saveCount_ = 0;
    qint32 keepAliveCount_ = 0;
    qint32 soundCount_ = 0;
};
