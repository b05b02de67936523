#pragma once

#include "standin/generator/RoadNetwork.h"
#include "standin/generator/RoadShapefile.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/tiles/RoadTiles.h"
#include "standin/tiles/TileService.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

// The demo roads (written by the fleet generator's shapefile writer, read
// back through OGR) served as tiles on a free loopback port, one server per
// test on a thread of its own (the slow route holds it).
struct TileServerFixture : ::testing::Test {
    static constexpr int StandinProvider = 1100;
    static constexpr double DemoLongitude = 37.6173, DemoLatitude = 55.7558;

    static RoadTiles &Roads() {
        static RoadTiles roads = [] {
            static QTemporaryDir dir;
            const QString file = dir.filePath("roads.shp");
            const QString written = WriteRoadShapefile(RoadNetwork::Build({DemoLongitude, DemoLatitude}, 7), file);
            EXPECT_EQ(written, QString());
            std::vector<RoadLine> lines;
            EXPECT_EQ(ReadRoadLines(file, lines), QString());
            RoadTiles loaded;
            loaded.Load(lines);
            return loaded;
        }();
        return roads;
    }

    QTemporaryDir work;
    QThread serverThread;
    LoopbackHttpServer server;
    TileService service{Roads(), server};

    TileServerFixture() {
        server.Routes().moveToThread(&serverThread);
        serverThread.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            &server.Routes(), [&] { listening = server.Listen(0); }, Qt::BlockingQueuedConnection);
        EXPECT_TRUE(listening);
    }
    ~TileServerFixture() override {
        serverThread.quit();
        serverThread.wait();
    }

    QString Pattern(const QString &route) const {
        return QString("http://127.0.0.1:%1/%2/{zoom}/{x}/{y}.png").arg(server.Port()).arg(route);
    }
    QString DiskPath(const QString &name = "mwtiles.db3") const { return work.filePath(name); }
};
