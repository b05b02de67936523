// The map control's tiles against the stand-in tile server on loopback.

#include "tests/support/Eventually.h"
#include "tests/platform/mapcontrol/MapWidgetEvents.h"
#include "tests/standin/TileServerFixture.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/mapcontrol/TileKey.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

// Drives the map control against an HTTP tile server and judges it by painted pixels, tile files
// on disk and the server's request counts. NewMap builds a control with a fixed view, and SetMode
// chooses which of memory, disk and server it may use. Controls made one after another on the same
// disk path find the files that earlier ones left. The server answers from the test thread's event
// loop, so a prefetch runs on a worker thread and Finish keeps that loop turning until it is done.
const QColor EmptyFill(0xEE, 0xEC, 0xE7), EmptyLines(0xDD, 0xDA, 0xD3);

// Pixels of roads: neither land nor the empty tile's pattern.
int RoadPixels(const QImage &image) {
    int roads = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison is exact, so a blended pixel at the edge of a road counts as well.
            // The result is a measure to hold against a threshold, not an exact area.
            roads += c != TileServerFixture::Land && c != EmptyFill && c != EmptyLines;
        }
    return roads;
}

// Stops at the first pixel that fails; an image without pixels passes.
bool AllPixels(const QImage &image, const std::function<bool(QColor)> &test) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!test(image.pixelColor(x, y)))
                return false;
    return true;
}

bool AllPixels(const QImage &image, QColor colour) {
    return AllPixels(image, [&](QColor c) { return c == colour; });
}

bool AllEmptyTiles(const QImage &image) {
    return AllPixels(image, [](QColor c) { return c == EmptyFill || c == EmptyLines; });
}

// The debug lines written while it lives.
struct DebugLines {
    QMutex lock;
    QStringList lines;
    // The destructor puts this sink back, so nested instances must end in the reverse order of
    // their creation.
    DebugLogSink previous;
    DebugLines() {
        // The sink holds this object's address and may be called from another thread while the
        // test reads, hence the lock on both sides.
        previous = SetDebugLogSink([this](const QString &line) {
            QMutexLocker locked(&lock);
            lines << line;
        });
    }
    ~DebugLines() { SetDebugLogSink(previous); }
    // Hands out a copy taken under the lock, so the caller can walk through it while further lines
    // arrive.
    QStringList Lines() {
        QMutexLocker locked(&lock);
        return lines;
    }
};

struct MapTiles : TileServerFixture {
    std::unique_ptr<TMapWinMap> NewMap(const QString &pattern, const QString &diskPath) {
        auto map = std::make_unique<TMapWinMap>();
        map->resize(512, 384);
        // The two bars would paint colours of their own, which RoadPixels would take for roads.
        map->SetShowZoomBar(false);
        map->SetScalebarVisible(false);
        // Without animation and inertia the view does not drift on after a change, so a frame
        // shows the final position.
        map->SetAnimationOnZooming(TMapWinMap::asOff);
        map->SetInertiaOnPanning(TMapWinMap::asOff);
        // The last two numbers are the provider's first and last zoom level, 0 and 19. The
        // provider must be added before SetTileProvider can select it by its number.
        EXPECT_TRUE(map->Tiles().Providers().Add(StandinProvider, "Stand-in", pattern, 0, 0, 19, "demo"));
        map->SetTileProvider(StandinProvider);
        map->Tiles().SetDiskCacheFilename(diskPath);
        map->SetLongitude(DemoLongitude);
        map->SetLatitude(DemoLatitude);
        map->SetCurrentZoom(14);
        return map;
    }

    // The modes of the map window's source table: 0 cache, 1 internet, 2 both.
    static void SetMode(TMapTiles &tiles, int mode) {
        tiles.SetUseCache(TMapTiles::tctRamCache, true);
        // Reading and writing are set apart. Mode 0 reads both caches and writes neither, mode 1
        // leaves the disk out and fills memory, mode 2 reads and fills both. Reading from memory
        // is on in each of them.
        tiles.SetUseCache(TMapTiles::tctDiskCache, mode != 1);
        tiles.SetUseServer(mode != 0);
        tiles.SetDoCaching(TMapTiles::tctRamCache, mode != 0);
        tiles.SetDoCaching(TMapTiles::tctDiskCache, mode == 2);
    }

    // Prefetch on a worker thread while this thread's event loop runs the server.
    static QFuture<int> StartPrefetch(TMapTiles &tiles, int zoom, const std::atomic_bool *stop = nullptr) {
        // The worker uses the tiles by reference and the flag by pointer, so the map and the flag
        // must live until the future has finished.
        return QtConcurrent::run([&tiles, zoom, stop] {
            return tiles.Prefetch(Box.minLat, Box.maxLat, Box.minLng, Box.maxLng, zoom, StandinProvider, stop);
        });
    }
    static int Finish(QFuture<int> future) {
        // Waiting with result() alone would block this thread's event loop and with it the server,
        // and the prefetch would wait for answers that never come.
        QFutureWatcher<int> watcher;
        QEventLoop loop;
        // Connected before setFuture, so that the signal cannot be missed if the work ends
        // quickly.
        QObject::connect(&watcher, &QFutureWatcher<int>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
        return future.result();
    }

    struct GeoBox {
        double minLat, maxLat, minLng, maxLng;
    };
    // At zoom 14 a tile spans 360 / 16384, about 0.022 degrees of longitude, so this box, 0.035
    // degrees wide, needs more than one column. Each further level has roughly four times as many
    // tiles.
    static constexpr GeoBox Box{55.745, 55.765, 37.60, 37.635};
    static long long TilesOfBox(int zoom) {
        return TileGeometry::RangeOfGeoBox(Box.minLat, Box.maxLat, Box.minLng, Box.maxLng, zoom).Count();
    }

    int StoredTiles(const QString &folder, int zoom = -1) const {
        int count = 0;
        QDirIterator files(folder, {"*.tile"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // A negative zoom counts every tile file. Otherwise the provider and zoom folders must
            // match whole, since the slashes keep zoom 1 from matching 14.
            count += zoom < 0 || file.contains(QString("/%1/%2/").arg(StandinProvider).arg(zoom));
        }
        return count;
    }
};

} // namespace

TEST_F(MapTiles, RoadsComeFromTheServerThenFromMemoryThenFromDisk) {
    auto map = NewMap(Pattern("tiles"), DiskPath());
    // The number of level 14 tiles that the current view touches, which is the exact number of
    // downloads to expect.
    const int visible = int(TileGeometry::RangeOfBox(map->Extents().xMin, map->Extents().yMin, map->Extents().xMax,
                                                     map->Extents().yMax, 14).Count());
    // Roads show before the last tile is in: wait for all of them. The
    // downloads are counted where they arrive: the HTTP client may send a
    // request again when the server drops a kept-alive connection, and the
    // server then counts it twice.
    ASSERT_EVENTUALLY_WITHIN(RoadPixels(map->PaintFrame()) > 2000 && map->Tiles().DownloadedTiles() == visible, 20000);
    const int fetched = service.Requests();
    EXPECT_GE(fetched, visible);
    EXPECT_GT(map->Tiles().DownloadedBytes(), 1000 * visible);
    ASSERT_EVENTUALLY_EQ(StoredTiles(DiskPath()), visible);

    // Caches only: the second display comes from memory at once.
    map->Tiles().SetUseServer(false);
    EXPECT_GT(RoadPixels(map->PaintFrame()), 2000);
    EXPECT_EQ(service.Requests(), fetched);

    // A new control reads the disk cache; a damaged tile file is fetched again.
    QDirIterator files(DiskPath(), {"*.tile"}, QDir::Files, QDirIterator::Subdirectories);
    // Taking the first file without asking hasNext relies on the count of stored files checked
    // above.
    QFile damaged(files.next());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    // The new control starts with an empty memory cache and a download count of zero, so a count
    // of 1 stands for the damaged tile alone.
    map = NewMap(Pattern("tiles"), DiskPath());
    ASSERT_EVENTUALLY_WITHIN(RoadPixels(map->PaintFrame()) > 2000 && map->Tiles().DownloadedTiles() == 1, 20000);
    EXPECT_GT(service.Requests(), fetched);
    ASSERT_EVENTUALLY_EQ(StoredTiles(DiskPath()), visible);
    EXPECT_EQ(map->Tiles().DownloadedTiles(), 1) << "the others came from the disk";
}

TEST_F(MapTiles, EachSourceModeUsesWhatItMay) {
    // Half of the view's tiles are on disk beforehand.
    auto map = NewMap(Pattern("tiles"), DiskPath());
    // Mode 0 keeps the display from asking the server, but Prefetch still fetches and stores, as
    // the next check requires. The control is never painted, so the request count is the
    // prefetch's own.
    SetMode(map->Tiles(), 0);
    ASSERT_GT(Finish(StartPrefetch(map->Tiles(), 14)), 0);
    const int prefetched = service.Requests();
    const int onDisk = StoredTiles(DiskPath());

    // Mode 0: the disk's tiles show, the rest stay empty, nothing is requested.
    map = NewMap(Pattern("tiles"), DiskPath());
    SetMode(map->Tiles(), 0);
    ASSERT_EVENTUALLY_WITHIN(RoadPixels(map->PaintFrame()) > 500, 20000);
    map->Redraw();
    // Kept as the measure for the next two modes, which have to show at least as many roads.
    const QImage cacheOnly = map->PaintFrame();
    EXPECT_FALSE(AllEmptyTiles(cacheOnly));
    EXPECT_EQ(service.Requests(), prefetched);
    // In mode 0 tiles read from disk are not copied into memory either.
    EXPECT_EQ(map->Tiles().MemoryCache().Count(), 0);

    // Mode 1: everything from the server, nothing written to disk.
    map = NewMap(Pattern("tiles"), DiskPath());
    SetMode(map->Tiles(), 1);
    ASSERT_EVENTUALLY_WITHIN(RoadPixels(map->PaintFrame()) > RoadPixels(cacheOnly), 20000);
    // More downloads than there are files on disk, while the count of files must stay as it was.
    ASSERT_EVENTUALLY(map->Tiles().DownloadedTiles() > onDisk);
    EXPECT_EQ(StoredTiles(DiskPath()), onDisk);
    EXPECT_GT(map->Tiles().MemoryCache().Count(), 0);

    // Mode 2: the disk's tiles are read, the others fetched and stored. The
    // same provider on a route of its own, so requests the last control left
    // in flight are not counted here.
    map = NewMap(Pattern("a"), DiskPath());
    SetMode(map->Tiles(), 2);
    // The conditions must hold in the same poll. With 6 tiles on disk and 3 downloaded, there must
    // be 9 files and 3 requests: a request for a tile already on disk would break the balance. The
    // check for more than 0 downloads is needed because the sums also agree before anything has
    // arrived.
    ASSERT_EVENTUALLY_WITHIN(RoadPixels(map->PaintFrame()) >= RoadPixels(cacheOnly) &&
                                 StoredTiles(DiskPath()) == int(map->Tiles().DownloadedTiles()) + onDisk &&
                                 service.RequestsOf("a") == int(map->Tiles().DownloadedTiles()) &&
                                 map->Tiles().DownloadedTiles() > 0,
                             20000);
}

TEST_F(MapTiles, SwitchAlternativesTakeTurns) {
    auto map = NewMap(QString("http://127.0.0.1:%1/{switch:a,b}/{zoom}/{x}/{y}.png").arg(server.Port()), DiskPath());
    ASSERT_EVENTUALLY_WITHIN(RoadPixels(map->PaintFrame()) > 2000, 20000);
    EXPECT_GT(service.RequestsOf("a"), 1);
    // Strict turns leave a difference of at most one: 9 requests split into 5 and 4.
    EXPECT_LE(std::abs(service.RequestsOf("a") - service.RequestsOf("b")), 1);
    EXPECT_EQ(service.RequestsOf("tiles"), 0);
}

TEST_F(MapTiles, FailedTilesAreEmptyAndNothingIsCached) {
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Once the listener is closed, connects to that port
    // are refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString downPattern = QString("http://127.0.0.1:%1/tiles/{zoom}/{x}/{y}.png").arg(closed.serverPort());
    closed.close();
    // Longer than the 150 ms limit set below, so the slow route runs into the time-out.
    service.SetSlowDelayMs(400);
    const struct {
        const char *what;
        QString pattern;
    } cases[] = {
        {"server down", downPattern},
        {"404", Pattern("missing") + "?key={here_app_id}"},
        {"corrupt bytes", Pattern("corrupt")},
        {"time-out", Pattern("slow")}, // last: the slow answers hold the server
    };
    // The 404 pattern contains the placeholder for the id, so a log line that wrote out the full
    // request address would show SECRET and fail the check below.
    TMapGlobalSettings().SetHereMapsApiKey("SECRET-ID", "SECRET-CODE");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DebugLines log;
        const QString folder = DiskPath(c.what);
        auto map = NewMap(c.pattern, folder);
        TTileFetchLimits limits;
        limits.timeoutMs = 150;
        map->Tiles().SetFetchLimits(limits);
        // The wait below does not paint, so the window has to be on screen for the control to
        // paint and request tiles by itself. The limits are set before that, so they already apply
        // to the first requests.
        map->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(map.get()));
        ASSERT_EVENTUALLY_WITHIN(log.Lines().size() >= 6, 20000);
        EXPECT_TRUE(AllEmptyTiles(map->PaintFrame()));
        for (const QString &line : log.Lines()) {
            EXPECT_TRUE(line.startsWith("MAROB:tile 1100/14/")) << line.toStdString();
            EXPECT_FALSE(line.contains("SECRET")) << line.toStdString();
        }
        EXPECT_EQ(StoredTiles(folder), 0);
        EXPECT_EQ(map->Tiles().MemoryCache().Count(), 0);
        EXPECT_EQ(map->Tiles().DownloadedTiles(), 0);
        const double longitude = map->Longitude();
        // Dragging 100 pixels to the left moves the centre east, so the longitude must grow: the
        // map stays usable without tiles.
        MapEvents::Press(map.get(), {200, 200});
        MapEvents::Move(map.get(), {100, 200});
        MapEvents::Release(map.get(), {100, 200});
        EXPECT_GT(map->Longitude(), longitude);
        map->PaintFrame();
    }
    // The keys are global and would otherwise carry over into later tests.
    TMapGlobalSettings::Reset();
}

TEST_F(MapTiles, AFailedTileIsAskedForAgainAfterTheDelay) {
    auto map = NewMap(Pattern("missing"), DiskPath());
    map->resize(200, 200);
    TTileFetchLimits limits;
    limits.retryMs = 100;
    map->Tiles().SetFetchLimits(limits);
    // The comma expression paints a frame on each poll, since painting is what makes the control
    // ask for tiles.
    ASSERT_EVENTUALLY((map->PaintFrame(), service.RequestsOf("missing") > 0));
    const int first = service.RequestsOf("missing");
    ASSERT_EVENTUALLY_WITHIN((map->PaintFrame(), service.RequestsOf("missing") >= 2 * first), 20000);
}

TEST_F(MapTiles, PrefetchStoresTheBoxOnce) {
    auto map = NewMap(Pattern("tiles"), DiskPath());
    long long total = 0;
    for (int zoom = 12; zoom <= 14; ++zoom) {
        // Prefetch returns how many tiles it stored in this call: the whole box the first time,
        // and 0 in the second round, when the files are already there. The control is never
        // painted, so the counts hold nothing else.
        EXPECT_EQ(Finish(StartPrefetch(map->Tiles(), zoom)), TilesOfBox(zoom));
        EXPECT_EQ(StoredTiles(DiskPath(), zoom), TilesOfBox(zoom));
        total += TilesOfBox(zoom);
    }
    EXPECT_EQ(service.Requests(), total);
    EXPECT_EQ(map->Tiles().DownloadedTiles(), total);
    for (int zoom = 12; zoom <= 14; ++zoom)
        EXPECT_EQ(Finish(StartPrefetch(map->Tiles(), zoom)), 0);
    EXPECT_EQ(service.Requests(), total);
}

TEST_F(MapTiles, AStoppedPrefetchEndsBeforeTheRestOfTheBox) {
    auto map = NewMap(Pattern("slow"), DiskPath());
    service.SetSlowDelayMs(500);
    TTileFetchLimits limits;
    // With two downloads at a time and answers held back for 500 ms, at most two requests are out
    // when the flag is raised.
    limits.parallel = 2;
    map->Tiles().SetFetchLimits(limits);
    std::atomic_bool stop{false};
    QFuture<int> prefetch = StartPrefetch(map->Tiles(), 16, &stop);
    // Waits for a first request, so the stop reaches a prefetch that is already running.
    ASSERT_EVENTUALLY(service.Requests() >= 1);
    stop = true;
    const int stored = Finish(prefetch);
    EXPECT_LE(stored, 2);
    EXPECT_LE(service.Requests(), 2);
    // Shows that ending at two tiles really was early: the box holds more than 20 at this level.
    EXPECT_GT(TilesOfBox(16), 20);
}

TEST_F(MapTiles, RequestsGoThroughTheProxy) {
    // A bare listener is enough as the proxy, because the test reads the request and never answers
    // it.
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
    auto map = NewMap(Pattern("tiles"), DiskPath());
    ASSERT_TRUE(map->Tiles().SetProxy("127.0.0.1", proxy.serverPort()));
    map->Tiles().SetProxyAuthentication("dispatcher", "secret", "");
    map->PaintFrame();
    ASSERT_EVENTUALLY_WITHIN(proxy.hasPendingConnections(), 20000);
    QTcpSocket *client = proxy.nextPendingConnection();
    // peek leaves the bytes in the socket until the blank line that ends the header has come;
    // readAll then takes the request in one piece.
    ASSERT_EVENTUALLY(client->bytesAvailable() > 0 && client->peek(4096).contains("\r\n\r\n"));
    const QByteArray request = client->readAll();
    // A client talking to a proxy puts the full address into the request line, whereas a direct
    // request would start with the path.
    EXPECT_TRUE(request.startsWith(QString("GET http://127.0.0.1:%1/tiles/14/").arg(server.Port()).toUtf8()))
        << request.toStdString();
    EXPECT_EQ(service.Requests(), 0);
}

TEST_F(MapTiles, AboveTheProvidersLastLevelItsTilesAreEnlarged) {
    auto map = NewMap(Pattern("tiles"), DiskPath());
    // Adding the same provider number again replaces its entry, now with levels 10 to 13, while
    // the view stays at 14. One tile of level 13 covers two by two of level 14.
    ASSERT_TRUE(map->Tiles().Providers().Add(StandinProvider, "Stand-in", Pattern("tiles"), 0, 10, 13, "demo"));
    map->Redraw();
    EXPECT_EQ(map->Tiles().MaxZoom(), 13);
    ASSERT_EVENTUALLY_WITHIN(RoadPixels(map->PaintFrame()) > 1000, 20000);
    ASSERT_EVENTUALLY(StoredTiles(DiskPath(), 13) > 0);
    EXPECT_EQ(StoredTiles(DiskPath(), 14), 0);
    // Waits until every request has become a file, so that no late one disturbs the count taken
    // next.
    ASSERT_EVENTUALLY_EQ(StoredTiles(DiskPath()), service.Requests());
    // Below its first level there is nothing to show and nothing is asked for.
    const int requests = service.Requests();
    map->SetCurrentZoom(9);
    // This plain colour differs from both colours of the empty tile, so not even that pattern may
    // be drawn.
    EXPECT_TRUE(AllPixels(map->PaintFrame(), QColor(0xE8, 0xE6, 0xE1)));
    EXPECT_EQ(service.Requests(), requests);
}
