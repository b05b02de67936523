// The tile drawing and the program standin-tiles end to end.

#include "tests/standin/TileServerFixture.h"

#include "platform/mapcontrol/TileImage.h"

#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>

namespace {

// Counts the pixels that have exactly the background colour. A 256 by 256 tile without roads gives
// 65536, and anything drawn lowers the count.
int LandPixels(const QImage &image) {
    int land = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            land += image.pixelColor(x, y) == TileServerFixture::Land;
    return land;
}

} // namespace

// Compares two renderings byte by byte, then tells a tile with roads from an empty one by its
// background pixels.
TEST(RoadTiles, TilesAreDeterministicPngsWithRoadsWhereTheNetworkIs) {
    const RoadTiles &roads = TileServerFixture::Roads();
    ASSERT_GT(roads.RoadCount(), 50);
    // The tile under the demo centre at level 14, and one far out at sea.
    const QByteArray centre = roads.RenderPng(14, 9905, 5122);
    EXPECT_EQ(centre, roads.RenderPng(14, 9905, 5122));
    const QImage image = TileImage::Decode(centre);
    ASSERT_EQ(image.size(), QSize(256, 256));
    // More than 500 of the 65536 pixels must differ from the background, so a few stray ones do
    // not count as roads.
    EXPECT_LT(LandPixels(image), 256 * 256 - 500);
    EXPECT_EQ(LandPixels(TileImage::Decode(roads.RenderPng(14, 100, 100))), 256 * 256);
    // Tiles outside the grid give an empty array. Level 3 has 8 columns, 0 to 7, so x = 8 is the
    // first one beyond the edge.
    for (const auto &[z, x, y] : {std::tuple{-1, 0, 0}, {3, 8, 0}, {3, 0, -1}, {25, 0, 0}})
        EXPECT_TRUE(roads.RenderPng(z, x, y).isEmpty()) << z << "/" << x << "/" << y;
}

TEST(TileProgram, ServesTilesOnLoopbackOnly) {
    QTemporaryDir dir;
    const QString shapefile = dir.filePath("roads.shp");
    ASSERT_EQ(WriteRoadShapefile(RoadNetwork::Build({37.6173, 55.7558}, 7), shapefile), QString());
    QProcess program;
    // Port 0 lets the system choose a free port, so the real number has to be read from the line
    // the program prints once it is ready.
    program.start(STANDIN_TILES_PROGRAM, {"--roads", shapefile, "--port", "0"});
    ASSERT_TRUE(program.waitForReadyRead(60000)) << program.readAllStandardError().toStdString();
    const QString line = QString::fromUtf8(program.readLine());
    const QRegularExpressionMatch ready = QRegularExpression("on http://127\\.0\\.0\\.1:(\\d+)/").match(line);
    ASSERT_TRUE(ready.hasMatch()) << line.toStdString();
    const quint16 port = quint16(ready.captured(1).toUInt());

    QNetworkAccessManager http;
    QNetworkReply *tile = http.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/tiles/14/9905/5122.png").arg(port))));
    QSignalSpy done(tile, &QNetworkReply::finished);
    // The reply is asked first because a spy misses a signal sent before it was attached.
    ASSERT_TRUE(tile->isFinished() || done.wait(20000));
    EXPECT_EQ(tile->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(TileImage::Decode(tile->readAll()).size(), QSize(256, 256));

    // No other address of this machine answers on the port.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Only the machine's outward IPv4 addresses are probed; on loopback the port is meant to
        // answer.
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket probe;
        probe.connectToHost(address, port);
        EXPECT_FALSE(probe.waitForConnected(2000)) << address.toString().toStdString();
    }
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(20000));
}
