#pragma once

#include "tests/standin/DemoRoads.h"
#include "tests/standin/ServerThread.h"

#include "standin/geocoder/GeocoderService.h"
#include "standin/geocoder/NamedLines.h"

#include <gtest/gtest.h>

// The geocoder of the demo streets (the network written to a shapefile by
// the fleet generator and read back through OGR) on a free loopback port, on
// a server thread of its own (the slow mode holds it).
struct GeocoderServer {
    static constexpr double DemoLongitude = 61.4, DemoLatitude = 55.16;

    static const std::vector<NamedLine> &Lines() {
        static const std::vector<NamedLine> lines = [] {
            const std::vector<RoadLine> read = RoadLinesThroughShapefile(RoadNetwork::Build({DemoLongitude, DemoLatitude}, 7));
            EXPECT_FALSE(read.empty());
            return NamedLinesOf(read);
        }();
        return lines;
    }
    static const StreetIndex &Streets() {
        static const StreetIndex streets(Lines());
        return streets;
    }

    LoopbackHttpServer server;
    GeocoderService service{Streets(), server};
    TServerThread served{server};

    GeocoderServer() { EXPECT_TRUE(served.Listening()); }
    QString HostAndPort() const { return QString("127.0.0.1:%1").arg(server.Port()); }
};
