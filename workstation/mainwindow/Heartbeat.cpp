#include "workstation/mainwindow/Heartbeat.h"

#include "platform/debuglog/DebugLog.h"

#include <QScopeGuard>
#include <exception>

namespace {

// Ages in days: from the first the dispatcher is asked, past the second the
// update runs without asking.
constexpr int AskFromDays = 10;
constexpr int AskUpToDays = 30;
// A redraw needs this much time since the map's last one.
constexpr quint32 RedrawGapMs = 300;
constexpr TDateTime Minute = 1.0 / (24 * 60);
constexpr TDateTime SilenceLimit = 10 * Minute;

// Tests the counter on its value before the increment: true once it has
// passed the limit, and it starts over.
bool Due(qint32 &counter, qint32 limit) {
    if (counter++ > limit) {
        counter = 0;
        return true;
    }
    return false;
}

} // namespace

THeartbeat::THeartbeat(THeartbeatHost &host, THeartbeatClock clock) : host_(host), clock_(std::move(clock)) {}

void THeartbeat::Timer3Timer() {
    if (busy_)
        return;
    OfferUpdate();
    busy_ = true;
    const auto release = qScopeGuard([this] { busy_ = false; });
    HoldInView();
    if (host_.DatabaseLost())
        host_.ReconnectDatabase();
    else
        host_.ProbeDatabase();
    if (Due(iconCount_, 5))
        RefreshAndReopen();
    if (Due(saveCount_, 600))
        SavePeriodically();
    if (Due(keepAliveCount_, 3) && host_.LinkActive())
        host_.SendKeepAlive();
    ApplySilenceRule();
}

void THeartbeat::OfferUpdate() {
    const int age = host_.VersionAge();
    if (age <= 0)
        return;
    // Cleared first: a tick while the question is open finds nothing to offer.
    host_.ClearVersionAge();
    bool wanted = age > AskUpToDays;
    if (age >= AskFromDays && age <= AskUpToDays)
        wanted = host_.AskForUpdate();
    if (wanted)
        host_.RunUpdate();
}

void THeartbeat::HoldInView() {
    if (!host_.HoldInView())
        return;
    if (followCount_++ <= 3) {
        if (quint32(clock_.TickMs() - host_.MapRedrawStamp()) > RedrawGapMs)
            host_.RedrawMap();
        return;
    }
    followCount_ = 0;
    quint64 objectId = 0;
    if (host_.FollowTarget(objectId))
        host_.FollowObject(objectId);
}

void THeartbeat::RefreshAndReopen() {
    if (host_.KmlExportOn())
        host_.ExportObjectsToKML();
    host_.UpdateStateIcons();
    if (!host_.LinkActive()) {
        host_.CloseLink();
        host_.SetLinkSocketPort(host_.LinkPortOption());
        host_.ConnectServerLink();
    }
}

void THeartbeat::SavePeriodically() {
    // The next save rewrites the files; a failure only leaves a trace.
    try {
        if (host_.GroupsChanged())
            host_.SaveGroups();
        host_.SaveObjectStateFile();
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("Periodic save failed: ") + QString::fromUtf8(error.what()));
    }
}

void THeartbeat::ApplySilenceRule() {
    const TDateTime now = clock_.Now();
    if (host_.LastReceptionTime() + SilenceLimit >= now)
        return;
    // Fires again after nine more silent minutes.
    host_.SetLastReceptionTime(now - Minute);
    if (host_.LinkActive())
        host_.CloseLink();
    host_.ConnectServerLink();
}

void THeartbeat::Timer2Timer() {
    host_.CountDownPanels();
    if (Due(soundCount_, 5))
        host_.PlayEventSound();
}
