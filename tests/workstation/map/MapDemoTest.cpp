// The map window over the demo data: the fixture fleet's objects with their
// tails, the truck's day loaded from the stand-in database by the track
// loader, zones and the marker, on the stand-in's road tiles.
// KALVISTO_MAP_SCREENSHOT=<file.png> keeps the frame for a look.

#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/standin/DemoRoads.h"
#include "tests/standin/ServerThread.h"
#include "tests/workstation/map/RecordingPainter.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/mapcontrol/TileKey.h"
#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/FleetWriter.h"
#include "standin/tiles/RoadTiles.h"
#include "standin/tiles/TileService.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/SqlThread.h"
#include "workstation/map/MapWindow2.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tiles are registered under this id and then selected by it, so both calls have to use the same
// value.
constexpr int Provider = 1100;
// Two minutes at most, once for the track loader to finish and once for the tiles to arrive.
constexpr int WaitMs = 120000;

// Drops errors and messages and answers yes to questions, so that no box can hold up a test nobody
// is watching.
class TSilentMessenger : public TMessenger {
public:
    void ShowError(const QString &) override {}
    void ShowMessage(const QString &) override {}
    bool Ask(const QString &) override { return true; }
};

// Fills the sandbox's database with the catalogue and every object's track and returns its path.
// Track(i) belongs to the catalogue object at index i. The single commit at the end is what makes
// the rows visible to other connections, such as one a loader opens on that path.
QString FixtureDatabase(const FleetModel &model) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const QString path = sandbox.StandinDatabase();
    DbConnection connection;
    connection.SetDatabaseName(path);
    connection.SetAccount(ServiceSettings::Load().Workstation());
    connection.Connect();
    FleetWriter writer(connection);
    writer.ReplaceCatalogue(model.Catalogue());
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i)
        writer.WriteTrack(model.Catalogue().Objects[i].Id, model.Track(i).Rows);
    writer.Commit();
    return path;
}

TEST(MapDemoTest, TheFleetTheTrucksDayZonesAndTheMarkerOnTheRoads) {
    QTemporaryDir work;
    const FleetModel model = FleetModel::Fixture();
    const TTrackSource source{FixtureDatabase(model),
                              ServiceSettings::Load().Workstation(), work.filePath("RoutesCash6")};
    TScopedDataHome home; // after the sandbox: its server keeps the real environment

    const std::vector<RoadLine> lines = RoadLinesThroughShapefile(model.Roads());
    ASSERT_FALSE(lines.empty());
    RoadTiles roads;
    roads.Load(lines);
    LoopbackHttpServer server;
    TileService service(roads, server);
    // The service refers to the roads and the server, and this thread runs the server. Being
    // declared after them, it is destroyed before them.
    TServerThread served(server);
    ASSERT_TRUE(served.Listening());

    TSilentMessenger messenger;
    auto window = std::make_unique<TIMapShowForm>(nullptr, nullptr);
    window->Messenger = &messenger;
    // The cache lies in the new temporary folder and starts empty, so the tiles have to be
    // downloaded. The wait on DownloadedTiles below depends on that.
    window->TileCacheFolders = {work.filePath("cache")};
    window->InitMap(2);
    TMapWinMap &map = *window->MapWindow;
    map.Tiles().Providers().Add(Provider, "Stand-in",
                                QString("http://127.0.0.1:%1/tiles/{zoom}/{x}/{y}.png").arg(server.Port()), 0, 0, 19,
                                "demo");
    map.SetTileProvider(Provider);
    map.Resize(1280, 800);

    // The fleet at 09:00 with the positions before it as tails.
    const TDateTime shown = FixtureFleet::At(9, 0);
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const FleetObject &fleetObject = model.Catalogue().Objects[i];
        const std::vector<TrackRow> rows = model.Track(i).Rows;
        TSMovePoint &object = window->Objects[fleetObject.Id];
        object.Name = object.MapText = fleetObject.Name;
        object.IconType = int(i % 2);
        object.MapSymbol = int(i);
        for (const TrackRow &row : rows) {
            // Leaving at the first later row relies on the rows being in order of time.
            if (row.RegTime > shown)
                break;
            // An X of 0 stands for no position yet. The old position goes to the tail before the
            // new one overwrites it, so rows A, B, C leave A and B in the tail and the object at
            // C.
            if (object.X != 0)
                object.Tail.push_back(TCoordPoint{row.RegTime, object.X, object.Y});
            // The tail keeps the eight latest earlier positions: with ten rows up to 09:00 the
            // first is dropped, the second to ninth remain and the tenth is the object itself.
            if (object.Tail.size() > 8)
                object.Tail.erase(object.Tail.begin());
            object.X = row.X;
            object.Y = row.Y;
            object.Speed = row.Vel;
            object.Course = row.Cur;
        }
        // An object without a row up to 09:00 still has X at 0 and stays hidden.
        object.ShowOnMap = object.X != 0;
    }

    // The truck's day through the track loader.
    const FleetObject &truck = model.Catalogue().Objects[FixtureFleet::TruckIndex];
    TSMovePoint &truckRecord = window->Objects[truck.Id];
    truckRecord.Sensors[1001] = TSensorInfo(); // its fuel level
    truckRecord.DeltaFuelPlus = truckRecord.DeltaFuelMinus = 10;
    auto path = std::make_shared<TTrackContainer>();
    path->ObjectId = truck.Id;
    path->ShowFuelEvents = path->ShowParkings = true;
    // The window and the loader share this container, so the points the loader puts in are the
    // ones the window draws.
    window->Tracks[1] = path;
    TTrackBox box;
    // The pointer turns null when the thread object is deleted, and the wait below takes that as
    // the end of loading.
    QPointer<TSQLThread> loader = new TSQLThread(path, &window->Objects, 1, source, FixtureFleet::Start(),
                                                 FixtureFleet::End(), false);
    loader->OnProgress = [&box](quint32, const QString &, const QString &, float percent, const TTrackBox &loaded) {
        // The box is taken from the call that reports 101 and not from the ordinary progress
        // calls. The zoom to the whole track below needs it.
        if (percent == 101)
            box = loaded;
    };
    loader->start();
    ASSERT_EVENTUALLY_WITHIN(loader.isNull(), WaitMs);
    ASSERT_TRUE(path->IsSettled());
    ASSERT_GT(path->Points.size(), 100u);
    ASSERT_FALSE(path->Events.empty());

    window->ZoomToBox(false, box.MaxLat, box.MinLat, box.MaxLon, box.MinLon);
    // Raises a lower level to 14 and leaves a higher one alone: 12 becomes 14, 16 stays 16.
    map.ZoomToTileLevel(std::max(map.CurrentZoom(), 14)); // events show from zoom 14
    // A point a third of the way along, index 100 of 300. The check for more than 100 points above
    // makes the index valid.
    const TTrackPoint &middle = path->Points[path->Points.size() / 3];
    window->CenterOnPoint(middle.O_Y, middle.O_X);

    // A geofence round the truck's first position and one at the middle of its day.
    const TTrackPoint &first = path->Points.front();
    TZone &depot = window->Zones[0];
    depot.Name = "Depot";
    depot.Radius = 150;
    depot.Icon = 1;
    // This zone is a circle, given by one point and a radius, while the customer area is a polygon
    // with four corners set off in degrees from the middle point.
    depot.Points = {TZonePoint{first.O_Y, first.O_X, 0}};
    TZone &area = window->Zones[1];
    area.Name = "Customer area";
    area.Type = TZone::Polygon;
    for (const auto &[dLat, dLon] : {std::pair{-0.004, -0.006}, {-0.004, 0.006}, {0.004, 0.008}, {0.005, -0.005}})
        area.Points.push_back(TZonePoint{middle.O_Y + dLat, middle.O_X + dLon, 0});
    window->MapWindowExtentsChanged();
    window->BeginZoneEdit(window->Zones.find(1)); // the area is being reshaped
    window->Marker.Name = "Fuel station";
    window->Marker.Text2 = "Marker";
    std::tie(window->Marker.Y, window->Marker.X) = std::pair{double(middle.O_Y), double(middle.O_X)};
    window->Marker.Shown = true;

    TRecordingDevice device(map.size());
    {
        // The inner block ends the painter before the device's log is read.
        QPainter painter(&device);
        window->MapWindowDrawBackBuffer(painter);
    }
    int arrows = 0, eventIcons = 0, zoneIcons = 0;
    for (const TPrimitive &p : device.Log()) {
        // Each comparison adds 0 or 1. Arrows are recognised as yellow polygons of four points,
        // event icons as 17 x 17 images and zone icons as 16 x 16 images.
        arrows += p.kind == TPrimitive::Polygon && p.points.size() == 4 && p.brush.color() == QColor(255, 255, 0);
        eventIcons += p.kind == TPrimitive::Image && p.imageSize == QSize(17, 17);
        zoneIcons += p.kind == TPrimitive::Image && p.imageSize == QSize(16, 16);
    }
    EXPECT_GT(arrows, 2);
    EXPECT_GT(eventIcons, 0);
    // Only the depot was given an icon, so exactly one is expected.
    EXPECT_EQ(zoneIcons, 1);

    // Every tile of the view comes from the stand-in's roads.
    const TGeoExtents view = map.GeographicExtents();
    const long long tiles =
        TileGeometry::RangeOfGeoBox(view.yMin, view.yMax, view.xMin, view.xMax, map.CurrentZoom()).Count();
    // Painting this first frame asks for the tiles, which arrive later. Once enough are in, the
    // map is redrawn and the window paints over the same image.
    QImage frame = map.PaintFrame();
    ASSERT_EVENTUALLY_WITHIN(map.Tiles().DownloadedTiles() >= tiles, WaitMs);
    map.Redraw();
    window->PaintMapTo(frame);
    const QString screenshot = qEnvironmentVariable("KALVISTO_MAP_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        // The help panel floats over the top of the map.
        window->HelpPanel->render(&frame, window->HelpPanel->pos() - map.pos());
        frame.save(screenshot);
    }
    // The window goes first, while the tile server, the messenger and the temporary folders it
    // uses are still there.
    window.reset();
}

} // namespace
