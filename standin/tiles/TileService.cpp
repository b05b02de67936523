#include "standin/tiles/TileService.h"

#include "standin/http/LoopbackHttpServer.h"

#include <QFuture>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace {

const QStringList Routes = {"tiles", "a", "b", "slow", "missing", "corrupt"};

QHttpServerResponse NotFound() {
    return QHttpServerResponse("text/plain", "no such tile\n", QHttpServerResponse::StatusCode::NotFound);
}

QFuture<QHttpServerResponse> Now(QHttpServerResponse &&response) {
    QPromise<QHttpServerResponse> promise;
    promise.start();
    promise.addResult(std::move(response));
    promise.finish();
    return promise.future();
}

} // namespace

TileService::TileService(const RoadTiles &tiles, LoopbackHttpServer &server, QObject *parent)
    : QObject(parent), tiles_(tiles) {
    server.Routes().route("/<arg>/<arg>/<arg>/<arg>", [this](const QString &route, int zoom, int x, const QString &y) {
        return Answer(route, zoom, x, y);
    });
    server.Routes().route("/requests", [this] { return QString::number(Requests()) + "\n"; });
}

int TileService::RequestsOf(const QString &route) const { return perRoute_.value(route); }

QFuture<QHttpServerResponse> TileService::Answer(const QString &route, int zoom, int x, const QString &yFile) {
    static const QRegularExpression pngName("^(\\d{1,8})\\.png$");
    if (!Routes.contains(route))
        return Now(NotFound());
    ++requests_;
    ++perRoute_[route];
    const QRegularExpressionMatch name = pngName.match(yFile);
    const QByteArray png = name.hasMatch() ? tiles_.RenderPng(zoom, x, name.captured(1).toInt()) : QByteArray();
    if (route == "missing" || png.isEmpty())
        return Now(NotFound());
    if (route == "corrupt")
        return Now(QHttpServerResponse("image/png", png.left(8) + QByteArray(200, '\x5a')));
    if (route != "slow")
        return Now(QHttpServerResponse("image/png", png));
    // Answered later from the event loop, so that other requests go on meanwhile.
    const auto promise = std::make_shared<QPromise<QHttpServerResponse>>();
    promise->start();
    QTimer::singleShot(slowDelayMs_, this, [promise, png] {
        promise->addResult(QHttpServerResponse("image/png", png));
        promise->finish();
    });
    return promise->future();
}
