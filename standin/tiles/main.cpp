// The stand-in's tile server: the demo road network as map tiles on
// 127.0.0.1, for the map of the workstation and its tests, with the
// geocoding services of the demo streets on the same server.

#include "standin/geocoder/GeocoderService.h"
#include "standin/geocoder/NamedLines.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/tiles/TileService.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv) {
    // Tiles are drawn into images; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while the application object is built, so the variable has to
    // be set before this line.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Map tiles of the demo roads on 127.0.0.1.");
    parser.addHelpOption();
    parser.addOptions({
        {"roads", "Shapefile of the road network, as standin-fleet writes it.", "FILE"},
        {"port", "Port on 127.0.0.1; 0 picks a free one.", "N", "8081"},
        {"slow-ms", "Delay of the /slow/ route in milliseconds.", "N", "2000"},
    });
    parser.process(app);
    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "standin-tiles: %s\n", qPrintable(message));
        return 1;
    };
    if (!parser.isSet("roads"))
        return fail("--roads is needed");
    // A text that is no number converts to 0, and 0 is a valid value for both options, so only
    // these flags tell the two apart.
    bool portOk = false, delayOk = false;
    const uint port = parser.value("port").toUInt(&portOk);
    const int delay = parser.value("slow-ms").toInt(&delayOk);
    if (!portOk || port > 65535 || !delayOk || delay < 0)
        return fail("--port must be 0 to 65535 and --slow-ms a whole number of milliseconds");

    std::vector<RoadLine> lines;
    if (const QString error = ReadRoadLines(parser.value("roads"), lines); !error.isEmpty())
        return fail(error);
    // The tile service keeps a reference to the roads. Locals are destroyed in reverse order, so
    // the roads have to be declared before it.
    RoadTiles roads;
    roads.Load(lines);
    const StreetIndex streets(NamedLinesOf(lines));
    LoopbackHttpServer server;
    TileService tiles(roads, server);
    GeocoderService geocoder(streets, server);
    tiles.SetSlowDelayMs(delay);
    if (!server.Listen(quint16(port)))
        return fail(QString("cannot listen on 127.0.0.1:%1").arg(port));
    // With --port 0 the system picks the port, so the line prints what the server reports and not
    // the number asked for.
    std::printf("tiles of %d roads on http://127.0.0.1:%d/tiles/{zoom}/{x}/{y}.png\n", roads.RoadCount(),
                server.Port());
    std::printf("geocoder of the demo streets on 127.0.0.1:%d\n", server.Port());
    // Output to a pipe is buffered in blocks and exec blocks while the server runs, so a parent
    // process waiting for these lines would not see them without the flush.
    std::fflush(stdout);
    return app.exec();
}
