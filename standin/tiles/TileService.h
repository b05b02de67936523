#pragma once

#include "standin/tiles/RoadTiles.h"

#include <QHash>
#include <QHttpServerResponse>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>

class LoopbackHttpServer;

// The demo roads as tiles on the stand-in's HTTP server:
//   GET /tiles/<z>/<x>/<y>.png    the tile
//   GET /a/..., /b/...            the same tile, for a pattern with two {switch:} prefixes
//   GET /slow/...                 the same tile after the slow delay, which holds the server
//   GET /missing/...              404
//   GET /corrupt/...              200 with bytes that are no picture
//   GET /requests                 the number of tile requests so far, as text
// Every tile request of any route is counted, also those that fail. The
// counters may be read from any thread.
class TileService : public QObject {
    Q_OBJECT
public:
    TileService(const RoadTiles &tiles, LoopbackHttpServer &server, QObject *parent = nullptr);

    void SetSlowDelayMs(int ms) { slowDelayMs_ = ms; }
    int Requests() const;
    int RequestsOf(const QString &route) const;

private:
    QHttpServerResponse Answer(const QString &route, int zoom, int x, const QString &yFile);

    const RoadTiles &tiles_;
    std::atomic_int slowDelayMs_{2000};
    mutable QMutex countLock_;
    int requests_ = 0;
    QHash<QString, int> perRoute_;
};
