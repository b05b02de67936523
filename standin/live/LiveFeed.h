#pragma once

#include "standin/live/LiveFleet.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class LinkServer;
class LiveStore;

// Keeps a recorded fleet live: first writes each object's rows from its
// newest stored row up to now, then on every tick sends and stores the rows
// and events whose time has come. Now and then a frame of a type the
// workstation does not know goes out too; it must skip it.
class LiveFeed : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<FleetClock()>;
    using LogSink = std::function<void(const QString &)>;

    LiveFeed(LiveStore &store, LinkServer &link, const FleetOptions &options, Clock clock, LogSink log,
             QObject *parent = nullptr);
    ~LiveFeed() override;

    // Generates the fleet, catches the database up and starts the ticks.
    void Start(int tickMs = 250);
    // Valid until the fleet is made again near the end of its tracks.
    const LiveFleet &Fleet() const { return *fleet_; }
    // Each object's newest position, for a session that just logged in.
    QByteArray NewestFrames(int group) const;

    // How far past now the tracks are made, and how long before that end
    // they are made again.
    static constexpr qint64 HorizonS = 24 * 3600, RemakeBeforeS = 3600;
    // One frame of an unknown type per this many ticks that sent anything.
    static constexpr int JunkEvery = 40;

signals:
    // The database failed; the feed has stopped.
    void Stopped(const QString &reason);

private:
    void Tick();
    void SendDue(FleetClock now);
    void CatchUp(FleetClock now);
    QByteArray JunkFrame();

    LiveStore &store_;
    LinkServer &link_;
    FleetOptions options_;
    Clock clock_;
    LogSink log_;
    std::unique_ptr<LiveFleet> fleet_;
    FleetClock sentUntil_ = 0;
    QTimer timer_;
    int sendingTicks_ = 0;
};
