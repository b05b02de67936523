// The tile loader against a tile server of the test's own on loopback.

#include "platform/mapcontrol/TileDiskCache.h"
#include "platform/mapcontrol/TileLoader.h"
#include "tests/platform/http/TestHttpServer.h"
#include "tests/support/Eventually.h"

#include <QBuffer>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QByteArray PngTile() {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray PathOf(const TTileKey &key) { return QByteArray("/tiles/") + QByteArray::number(key.x) + ".png"; }

} // namespace

// A server that sends a byte now and then (each one starts the transfer
// time-out again) holds no request past the whole bound: the slots it held
// serve the other tiles, and its tiles fail and are asked for again after
// the retry delay.
TEST(TileLoader, ATricklingServerHoldsNoTileSlotPastTheWholeBound) {
    TTestHttpServer server;
    // A body of a tile's size that never comes whole.
    const TAnswer trickle{200, QByteArray(64 * 1024, 't'), TAnswer::Send::TrickleBody};
    const TAnswer tile{200, PngTile()};
    QList<TTileRequest> wanted, trickled;
    for (int x = 0; x < 6; ++x) {
        TTileRequest request;
        request.key = TTileKey{1100, 3, x, 2};
        request.url = QUrl(server.Url(QString::fromLatin1(PathOf(request.key))));
        request.readDisk = request.storeDisk = false;
        // The first two take both slots before any other tile is asked for.
        server.SetAnswer(PathOf(request.key), x < 2 ? trickle : tile);
        wanted << request;
        if (x < 2)
            trickled << request;
    }

    TTileDiskCache noDisk;
    TTileFetchLimits limits;
    limits.parallel = 2;
    limits.totalMs = 300;
    limits.retryMs = 100;
    TTileLoader loader(noDisk, limits);
    QSet<int> arrived, failed;
    QObject::connect(&loader, &TTileLoader::Arrived, [&](TTileKey key, QImage) { arrived << key.x; });
    QObject::connect(&loader, &TTileLoader::Missed, [&](TTileKey key, bool hasFailed) {
        if (hasFailed)
            failed << key.x;
    });
    loader.Want(wanted);
    ASSERT_EVENTUALLY(arrived.size() == 4 && failed.size() == 2);
    EXPECT_EQ(arrived, (QSet<int>{2, 3, 4, 5}));
    EXPECT_EQ(failed, (QSet<int>{0, 1}));

    // The view keeps asking for what it shows: the stalled tiles go out again.
    const auto requestsOf = [&server](const TTileKey &key) {
        int count = 0;
        for (const TRecordedRequest &request : server.Requests())
            count += request.Path() == PathOf(key);
        return count;
    };
    ASSERT_EVENTUALLY((loader.Want(trickled), requestsOf(trickled[0].key) >= 2 && requestsOf(trickled[1].key) >= 2));
}
