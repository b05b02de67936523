#pragma once

#include "tests/standin/DemoRoads.h"
#include "tests/standin/ServerThread.h"

#include "standin/tiles/RoadTiles.h"
#include "standin/tiles/TileService.h"

#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The demo roads (written by the fleet generator's shapefile writer, read
// back through OGR) served as tiles on a free loopback port, one server per
// test on a thread of its own (the slow route holds it).
struct TileServerFixture : ::testing::Test {
    static constexpr int StandinProvider = 1100;
    static constexpr double DemoLongitude = 37.6173, DemoLatitude = 55.7558;
    static inline const QColor Land{0xF2, 0xEF, 0xE9}; // where no road is drawn

    static RoadTiles &Roads() {
        static RoadTiles roads = [] {
            const std::vector<RoadLine> lines = RoadLinesThroughShapefile(RoadNetwork::Build({DemoLongitude, DemoLatitude}, 7));
            EXPECT_FALSE(lines.empty());
            RoadTiles loaded;
            loaded.Load(lines);
            return loaded;
        }();
        return roads;
    }

    QTemporaryDir work;
    LoopbackHttpServer server;
    TileService service{Roads(), server};
    TServerThread served{server};

    TileServerFixture() { EXPECT_TRUE(served.Listening()); }

    QString Pattern(const QString &route) const {
        return QString("http://127.0.0.1:%1/%2/{zoom}/{x}/{y}.png").arg(server.Port()).arg(route);
    }
    QString DiskPath(const QString &name = "mwtiles.db3") const { return work.filePath(name); }
};
