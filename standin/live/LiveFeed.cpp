/*
 * Moves the stored history and the live link along one clock. Start makes the fleet, writes the
 * rows missing up to now and starts the timer; each Tick then stores and sends the stretch from
 * sentUntil_ to the current time. sentUntil_ is the shared boundary: NewestFrames answers up to
 * it, so a new session begins where the next tick goes on.
 */
#include "standin/live/LiveFeed.h"

#include "standin/live/LinkFrames.h"
#include "standin/live/LinkServer.h"
#include "standin/live/LiveStore.h"

#include "platform/db/DbError.h"

#include <QElapsedTimer>

LiveFeed::LiveFeed(LiveStore &store, LinkServer &link, const FleetOptions &options, Clock clock, LogSink log,
                   QObject *parent)
    : QObject(parent), store_(store), link_(link), options_(options), clock_(std::move(clock)), log_(std::move(log)) {
    connect(&timer_, &QTimer::timeout, this, &LiveFeed::Tick);
}

LiveFeed::~LiveFeed() = default;

void LiveFeed::Start(int tickMs) {
    QElapsedTimer made;
    made.start();
    const FleetClock now = clock_();
    fleet_ = std::make_unique<LiveFleet>(options_, now + HorizonS);
    log_(QString("fleet of %1 objects made up to %2 h past now in %3 s")
             .arg(fleet_->Size()).arg(HorizonS / 3600).arg(made.elapsed() / 1000.0, 0, 'f', 1));
    CatchUp(now);
    // The same `now` that CatchUp used, not a fresh reading: the time spent catching up falls to
    // the first tick, with no gap between.
    sentUntil_ = now;
    timer_.start(tickMs);
}

void LiveFeed::CatchUp(FleetClock now) {
    qint64 rows = 0;
    for (std::size_t i = 0; i < fleet_->Size(); ++i) {
        const quint64 id = fleet_->Object(i).Id;
        const FleetClock last = store_.LastStored(id);
        // The lower bound is a time already written. With no stored row (a negative time) it is
        // one second before the model's start, so that the start itself lies inside the range.
        const auto missing = fleet_->RowsBetween(i, last < 0 ? DateTimeToClock(fleet_->Model().From()) - 1 : last, now);
        store_.Store(id, missing);
        rows += qint64(missing.size());
    }
    store_.Commit();
    log_(QString("caught up: %1 rows written up to now").arg(rows));
}

QByteArray LiveFeed::NewestFrames(int group) const { return fleet_ ? fleet_->NewestFrames(group, sentUntil_) : QByteArray(); }

QByteArray LiveFeed::JunkFrame() {
    // Markers inside the payload, as a careless sender might put there.
    static const quint16 types[] = {2, 5, 9};
    // Junk goes out at counts JunkEvery - 1, 2 * JunkEvery - 1 and so on, so the quotient runs 0,
    // 1, 2 and the types 2, 5, 9 take turns, none of them a LinkFrameType. The payload ends in as
    // many ">" as the type number.
    const quint16 type = types[(sendingTicks_ / JunkEvery) % 3];
    return LinkFrames::Frame(type, quint64(sendingTicks_), QByteArrayLiteral("<<\x01>>\xff junk <") + QByteArray(type, '>'));
}

void LiveFeed::Tick() {
    const FleetClock now = clock_();
    // After a clock set back, nothing is stored or sent until it passes the old boundary again.
    if (now <= sentUntil_)
        return;
    try {
        SendDue(now);
    } catch (const EDbError &error) {
        // Rows the link sent but could not store would be missing from later paths.
        timer_.stop();
        log_("database: " + error.Error().Message() + "; the live feed stops");
        emit Stopped(error.Error().Message());
    }
}

void LiveFeed::SendDue(FleetClock now) {
    // Made again while up to RemakeBeforeS seconds are left, so that ordinary ticks do not reach
    // the end of the fleet's time.
    if (now > fleet_->Horizon() - RemakeBeforeS) {
        fleet_ = std::make_unique<LiveFleet>(options_, now + HorizonS);
        log_(QString("fleet made again up to %1 h past now").arg(HorizonS / 3600));
    }
    bool sent = false;
    for (std::size_t i = 0; i < fleet_->Size(); ++i)
        store_.Store(fleet_->Object(i).Id, fleet_->RowsBetween(i, sentUntil_, now));
    // Committed before anything is sent: a database error leaves by exception, with nothing of
    // this stretch on the link and sentUntil_ unmoved.
    store_.Commit();
    const auto frames = fleet_->FramesBetween(sentUntil_, now);
    for (auto group = frames.begin(); group != frames.end(); ++group) {
        if (group.value().isEmpty())
            continue;
        QByteArray bytes = group.value();
        // The counter moves after the loop and only if something was sent, so on a junk tick each
        // group with frames gets the same junk frame.
        if (sendingTicks_ % JunkEvery == JunkEvery - 1)
            bytes += JunkFrame();
        link_.Send(group.key(), bytes);
        sent = true;
    }
    sentUntil_ = now;
    if (sent)
        ++sendingTicks_;
}
