/*
 * Registers one rule per tile route and one for the request total, and sends every tile request
 * through Answer. That method counts the request first, then parses the file name, renders the
 * tile and applies what the route name asks for. The mutex guards the counters alone and is
 * released before the rendering, so a slow answer does not hold up a reader of the counts.
 */
#include "standin/tiles/TileService.h"

#include "standin/http/LoopbackHttpServer.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

namespace {

const QStringList Routes = {"tiles", "a", "b", "slow", "missing", "corrupt"};

QHttpServerResponse NotFound() {
    return QHttpServerResponse("text/plain", "no such tile\n", QHttpServerResponse::StatusCode::NotFound);
}

} // namespace

TileService::TileService(const RoadTiles &tiles, LoopbackHttpServer &server, QObject *parent)
    : QObject(parent), tiles_(tiles) {
    // One rule per route, so that the other services of the server keep their paths.
    for (const QString &route : Routes)
        server.Routes().route("/" + route + "/<arg>/<arg>/<arg>", [this, route](int zoom, int x, const QString &y) {
            return Answer(route, zoom, x, y);
        });
    server.Routes().route("/requests", [this] { return QString::number(Requests()) + "\n"; });
}

int TileService::Requests() const {
    QMutexLocker locked(&countLock_);
    return requests_;
}

int TileService::RequestsOf(const QString &route) const {
    QMutexLocker locked(&countLock_);
    return perRoute_.value(route);
}

QHttpServerResponse TileService::Answer(const QString &route, int zoom, int x, const QString &yFile) {
    // The name must be one to eight digits followed by .png. Eight digits fit an int, so toInt
    // cannot overflow: 12.png gives 12, while -1.png leaves the picture empty and is answered with
    // 404.
    static const QRegularExpression pngName("^(\\d{1,8})\\.png$");
    {
        QMutexLocker locked(&countLock_);
        ++requests_;
        ++perRoute_[route];
    }
    const QRegularExpressionMatch name = pngName.match(yFile);
    const QByteArray png = name.hasMatch() ? tiles_.RenderPng(zoom, x, name.captured(1).toInt()) : QByteArray();
    if (route == "missing" || png.isEmpty())
        return NotFound();
    if (route == "corrupt")
        return QHttpServerResponse("image/png", png.left(8) + QByteArray(200, '\x5a'));
    if (route == "slow")
        QThread::msleep(ulong(slowDelayMs_.load()));
    return QHttpServerResponse("image/png", png);
}
