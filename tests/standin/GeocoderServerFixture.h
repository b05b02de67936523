#pragma once

#include "standin/generator/RoadNetwork.h"
#include "standin/generator/RoadShapefile.h"
#include "standin/geocoder/GeocoderService.h"
#include "standin/geocoder/NamedLines.h"
#include "standin/http/LoopbackHttpServer.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// The geocoder of the demo streets (the network written to a shapefile by
// the fleet generator and read back through OGR) on a free loopback port, on
// a server thread of its own (the slow mode holds it).
struct GeocoderServer {
    static constexpr double DemoLongitude = 61.4, DemoLatitude = 55.16;

    static const std::vector<NamedLine> &Lines() {
        static const std::vector<NamedLine> lines = [] {
            static QTemporaryDir dir;
            const QString file = dir.filePath("roads.shp");
            EXPECT_EQ(WriteRoadShapefile(RoadNetwork::Build({DemoLongitude, DemoLatitude}, 7), file), QString());
            std::vector<RoadLine> read;
            EXPECT_EQ(ReadRoadLines(file, read), QString());
            return NamedLinesOf(read);
        }();
        return lines;
    }
    static const StreetIndex &Streets() {
        static const StreetIndex streets(Lines());
        return streets;
    }

    QThread serverThread;
    LoopbackHttpServer server;
    GeocoderService service{Streets(), server};

    GeocoderServer() {
        server.Routes().moveToThread(&serverThread);
        serverThread.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            &server.Routes(), [&] { listening = server.Listen(0); }, Qt::BlockingQueuedConnection);
        EXPECT_TRUE(listening);
    }
    ~GeocoderServer() {
        serverThread.quit();
        serverThread.wait();
    }
    QString HostAndPort() const { return QString("127.0.0.1:%1").arg(server.Port()); }
};
