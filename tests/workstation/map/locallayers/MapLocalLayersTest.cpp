// The map window's local layers: read from the local layers file, styled,
// replaced on reload, and the demo roads over the stand-in's road tiles.

#include "tests/platform/mapcontrol/LayerFixtures.h"
#include "tests/standin/ServerThread.h"
#include "tests/support/Eventually.h"
#include "tests/workstation/map/MapWindowFixture.h"

#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/TileKey.h"
#include "platform/mapcontrol/VectorLayer.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/RoadShapefile.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/roads/RoadLines.h"
#include "standin/tiles/RoadTiles.h"
#include "standin/tiles/TileService.h"

#include <QMenu>
#include <QTemporaryDir>

namespace {

constexpr int RedIndex = 113;
// The start of each message; the tests append the file's path and compare the whole text.
const QString CannotOpen = QStringLiteral("Не удалось открыть файл:");
const QString Mismatch = QStringLiteral("Layer projection doesn't match the projection of the map: ");

// Writes layers files into a temporary folder for the map window under test to load.
class MapLocalLayersTest : public MapSourcesFixture {
protected:
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // The local layers file: one section per (name, file, further keys).
    QString WriteLayersFile(const std::vector<std::tuple<QString, QString, QByteArray>> &layers,
                            const QString &path = QString()) {
        const QString file = path.isEmpty() ? Path("LMaps.ini") : path;
        QByteArray text = "[LocalMaps]\n";
        // The names are all listed first, because the sections must come after the complete
        // [LocalMaps] section.
        for (const auto &[name, map, keys] : layers)
            text += name.toUtf8() + "=" + name.toUtf8() + "\n";
        // The further keys are copied as they are and must end with a line break, or the next
        // section's header would run into the last key.
        for (const auto &[name, map, keys] : layers)
            text += "[" + name.toUtf8() + "]\nFileName=" + map.toUtf8() + "\n" + keys;
        QFile out(file);
        // EXPECT is used because ASSERT returns without a value and can't stand in a function that
        // returns a string.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        return file;
    }

    QTemporaryDir m_dir;
};

// Loads four entries twice, one of them missing, beside a layer opened directly, and checks which
// layers, styles and messages result.
TEST_F(MapLocalLayersTest, EachFileOpensByItsKindWithItsStyleOnceAcrossReloads) {
    // The shape file named as on a system that ignores case.
    WriteLayerFile("ESRI Shapefile", Path("roads.shp"), 4326, {{"LINESTRING (37.6 55.7, 37.7 55.8)", 1, "Ring"}});
    // A shape file is a set of files found by their common name, so all four parts are renamed
    // together.
    for (const QString part : {"shp", "shx", "dbf", "prj"})
        ASSERT_TRUE(QFile::rename(Path("roads." + part), Path("ROADS." + part.toUpper())));
    WriteLayerFile("KML", Path("stops.kml"), 4326, {{"POINT (30.3 59.9)", 7, "Stop"}});
    WriteLayerFile("GeoJSON", Path("areas"), 4326, {{"POLYGON ((30 60, 31 60, 31 61, 30 60))", 3, "Area"}});
    const QString file = WriteLayersFile({{"1", Path("ROADS.SHP"), "Line.Color=113\nLabel=[NAME]\n"},
                                          {"2", Path("stops.kml"), "Label=\n"},
                                          {"3", Path("missing.kml"), ""},
                                          {"4", Path("areas"), "Line.Width=0x10\n"}});
    auto window = NewWindow();
    TMapLayers &layers = window->MapWindow->Layers();
    // The provider layer beside the program is not a local layer.
    WriteLayerFile("KML", Path("prov.kml"), 4326, {{"POINT (37 55)", 9, "Provider"}});
    bool ogr = false;
    // Opened directly and not through the layers file, so the reloads below must neither remove it
    // nor list it.
    const int provider = window->OpenLayer(Path("prov.kml"), ogr);
    ASSERT_GE(provider, 0);
    EXPECT_TRUE(ogr);

    // The kind goes by the extension in any case.
    EXPECT_EQ(window->OpenLayer(Path("none.ShP"), ogr), -1);
    // The flag is set from the extension even when opening fails with -1: false for a shape file,
    // true for the other kinds.
    EXPECT_FALSE(ogr);
    EXPECT_EQ(window->OpenLayer(Path("none.tab"), ogr), -1);
    EXPECT_TRUE(ogr);

    for (int load = 0; load < 2; ++load)
        EXPECT_EQ(window->LoadLocalLayers(file), 0);

    ASSERT_TRUE(window->LocalLayerList);
    const TLocalLayerList &list = *window->LocalLayerList;
    // The missing file gets no place in the list, so the fourth entry, areas, is found at index 2.
    ASSERT_EQ(list.size(), 3);
    // Three local layers and the provider layer; a second load that only added would have given
    // seven.
    EXPECT_EQ(layers.NumLayers(), 4);
    EXPECT_EQ(layers.LayerFilename(provider), Path("prov.kml"));
    EXPECT_EQ(list[0].fileName, Path("ROADS.SHP"));
    const TVectorLayer *roads = layers.Shapefile(list[0].handle);
    ASSERT_NE(roads, nullptr);
    // Colour index 113 of the file becomes opaque red.
    EXPECT_EQ(roads->Drawing().lineColor, 0xFFFF0000u);
    EXPECT_EQ(roads->Features().at(0).label, "Ring");
    const TVectorLayer *stops = layers.OgrLayer(list[1].handle);
    ASSERT_NE(stops, nullptr);
    // An empty Label key turns the labels off, whereas areas has no such key and is labelled with
    // its id, 3.
    EXPECT_FALSE(stops->HasLabels());
    const TVectorLayer *areas = layers.OgrLayer(list[2].handle);
    ASSERT_NE(areas, nullptr);
    // Numbers may be written in hex: 0x10 is 16.
    EXPECT_EQ(areas->Drawing().lineWidth, 16);
    EXPECT_EQ(areas->Features().at(0).label, "3");
    // The shape file in degrees is reprojected without a word; the missing
    // file is told at each load.
    // GeoJSON in degrees is asked about, as any format that may hold another reference.
    const QStringList load{CannotOpen + Path("missing.kml"), Mismatch + Path("areas")};
    // Both messages come again, in the same order, at the second load.
    EXPECT_EQ(boxes.boxes, load + load);
}

TEST_F(MapLocalLayersTest, AProjectedMapInfoFileIsToldAboutAndStillShown) {
    // EPSG 32637 is a UTM zone, so the point is in metres and doesn't match the map's projection.
    WriteLayerFile("MapInfo File", Path("plan.tab"), 32637, {{"POINT (400000 6170000)", 1, "A"}});
    auto window = NewWindow();
    window->LoadLocalLayers(WriteLayersFile({{"Plan", Path("plan.tab"), ""}}));
    EXPECT_EQ(boxes.boxes, QStringList{Mismatch + Path("plan.tab")});
    ASSERT_EQ(window->LocalLayerList->size(), 1);
    EXPECT_NE(window->MapWindow->Layers().OgrLayer(window->LocalLayerList->at(0).handle), nullptr);
}

TEST_F(MapLocalLayersTest, BuildingTheMapMenuReloadsTheLayersBesideTheCatalogue) {
    WriteLayerFile("KML", Path("stops.kml"), 4326, {{"POINT (30.3 59.9)", 7, "Stop"}});
    auto window = NewWindow();
    QMenu menu;
    window->BuildMapsMenu(&menu, 0);
    // The layers file isn't there yet: the menu is built without a layer, and the last check shows
    // that this gave no message either.
    EXPECT_EQ(window->MapWindow->Layers().NumLayers(), 0);
    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(TIMapShowForm::LocalLayersPath()).absolutePath());
    WriteLayersFile({{"Stops", Path("stops.kml"), ""}}, TIMapShowForm::LocalLayersPath());
    window->BuildMapsMenu(&menu, 0);
    window->BuildMapsMenu(&menu, 0);
    // Building the menu twice loads the file twice but leaves a single layer.
    EXPECT_EQ(window->MapWindow->Layers().NumLayers(), 1);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('\n').toStdString();
}

TEST_F(MapLocalLayersTest, DemoRoadsLieOnTheStandInTilesOfTheSameRoads) {
    const FleetModel model = FleetModel::Fixture();
    const QString shapes = Path("roads.shp");
    // These functions return the error text, so an empty string means success.
    ASSERT_EQ(WriteRoadShapefile(model.Roads(), shapes), QString());
    std::vector<RoadLine> lines;
    // The tiles are drawn from the lines read back from the very file that the map shows as a
    // layer, so the two must coincide.
    ASSERT_EQ(ReadRoadLines(shapes, lines), QString());
    RoadTiles roads;
    roads.Load(lines);
    LoopbackHttpServer server;
    TileService service(roads, server);
    // Started after the server and the tile service are set up, and destroyed before them, as
    // locals go in reverse order.
    TServerThread serverThread(server);
    ASSERT_TRUE(serverThread.Listening());

    auto window = NewWindow();
    TMapWinMap &map = *window->MapWindow;
    constexpr int Provider = 1100;
    map.Tiles().Providers().Add(Provider, "Stand-in",
                                QString("http://127.0.0.1:%1/tiles/{zoom}/{x}/{y}.png").arg(server.Port()), 0, 0, 19,
                                "demo");
    map.SetTileProvider(Provider);
    map.Resize(640, 480);
    window->LoadLocalLayers(WriteLayersFile(
        {{"Roads", shapes, "Label=\nLine.Width=2\nLine.Transparency=255\nLine.Color=113\nFill.Visible=0\n"}}));
    ASSERT_EQ(window->LocalLayerList->size(), 1);
    const int handle = window->LocalLayerList->at(0).handle;
    ASSERT_NE(map.Layers().Shapefile(handle), nullptr);
    ASSERT_TRUE(map.ZoomToLayer(handle));
    // The layer's zoom brings the roads into view; the level is then fixed, so the tiles asked for
    // are those of level 14.
    map.ZoomToTileLevel(14);

    map.PaintFrame(); // asks for the tiles of the view
    const TGeoExtents view = map.GeographicExtents();
    // The number of tiles that cover the view at the current zoom, which is how many downloads to
    // wait for.
    const long long tiles =
        TileGeometry::RangeOfGeoBox(view.yMin, view.yMax, view.xMin, view.xMax, map.CurrentZoom()).Count();
    ASSERT_EVENTUALLY_WITHIN(map.Tiles().DownloadedTiles() >= tiles, 60000);
    // The first frame was painted before the tiles had arrived, so the view is drawn anew.
    map.Redraw();
    const QImage withRoads = map.PaintFrame();
    // Hiding the layer leaves the view unmoved, so the same x and y in both frames are the same
    // place.
    map.Layers().SetLayerVisible(handle, false);
    const QImage tilesOnly = map.PaintFrame();
    int red = 0, onRoad = 0;
    // The colour of bare ground in the tiles; a pixel of any other colour is taken as part of a
    // drawn road.
    const QColor land(0xF2, 0xEF, 0xE9);
    for (int y = 0; y < withRoads.height(); ++y)
        for (int x = 0; x < withRoads.width(); ++x)
            if (const QColor c = withRoads.pixelColor(x, y); c.red() > 200 && c.green() < 60 && c.blue() < 60) {
                // Looser limits than pure red let slightly blended line pixels count too.
                ++red;
                onRoad += tilesOnly.pixelColor(x, y) != land;
            }
    EXPECT_GT(red, 200);
    // Up to about two percent may miss the tile's road: of 1000 red pixels, at least 981 must lie
    // on it.
    EXPECT_GT(onRoad, red * 98 / 100);
    const QString screenshot = qEnvironmentVariable("KALVISTO_LAYERS_SCREENSHOT");
    if (!screenshot.isEmpty())
        withRoads.save(screenshot + ".roads.png");
}

} // namespace
