// One 1600 x 1000 frame of the map window with tiles from the memory cache
// and its overlay, against the same tiles alone in the same run. The loads:
// a 250,000-point path coloured by speed with its events; 500 objects with
// 8-point tails; the path alone and with 5,000 such objects, in one view and
// while the view pans (to and fro by a pixel, or dragged one way by 1 or 8
// pixels a frame); and all of these with 100 zones.

#include "bench/support/RatioReporter.h"
#include "tests/standin/DemoRoads.h"
#include "tests/standin/ServerThread.h"

#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "standin/http/LoopbackHttpServer.h"
#include "standin/tiles/RoadTiles.h"
#include "standin/tiles/TileService.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/Projector.h"
#include "workstation/map/MapWindow2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr double Lat = 55.7558, Lon = 37.6173;
constexpr int Provider = 1100;
constexpr int Width = 1600, Height = 1000;
constexpr int PathPoints = 250000;
constexpr quint64 ObjectCount = 5000;
// Panning frames are timed over at least this many: the first few cost more.
constexpr int PanFrames = 120;
// A one-way drag turns back after this many pixels, so the view stays on the objects.
constexpr int DragStroke = 400;

class TSilentMessenger : public TMessenger {
public:
    void ShowError(const QString &) override {}
    void ShowMessage(const QString &) override {}
    bool Ask(const QString &) override { return true; }
};

// The stand-in's demo roads served on loopback, a map window showing them
// with every tile of the view in its memory cache, and the overlay's scene.
struct TScene {
    QTemporaryDir folder;
    RoadTiles roads;
    LoopbackHttpServer server;
    std::unique_ptr<TileService> service;
    std::unique_ptr<TServerThread> served;
    TSilentMessenger messenger;
    std::unique_ptr<TIMapShowForm> window;

    TScene() {
        roads.Load(RoadLinesThroughShapefile(RoadNetwork::Build({Lon, Lat}, 7)));
        service = std::make_unique<TileService>(roads, server);
        served = std::make_unique<TServerThread>(server);

        window = std::make_unique<TIMapShowForm>(nullptr, nullptr);
        window->Messenger = &messenger;
        window->TileCacheFolders = {folder.filePath("cache")};
        window->InitMap(2);
        TMapWinMap &map = *window->MapWindow;
        map.Tiles().Providers().Add(Provider, "Stand-in",
                                    QString("http://127.0.0.1:%1/tiles/{zoom}/{x}/{y}.png").arg(server.Port()), 0, 0,
                                    19, "demo");
        map.SetTileProvider(Provider);
        map.Resize(Width, Height);
        map.ZoomToTileLevel(14);
        map.SetLatitude(Lat);
        map.SetLongitude(Lon);
        LoadTiles();
        Fill();
    }
    ~TScene() {
        window.reset();
        served.reset();
    }

    // Frames until no tile has come for a second.
    void LoadTiles() {
        TMapWinMap &map = *window->MapWindow;
        qint64 seen = -1;
        QElapsedTimer quiet, total;
        total.start();
        while (total.elapsed() < 60000) {
            map.Redraw();
            map.PaintFrame();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const qint64 now = map.Tiles().DownloadedTiles();
            if (now != seen) {
                seen = now;
                quiet.start();
            } else if (now > 0 && quiet.elapsed() > 1000) {
                return;
            }
        }
    }

    std::pair<double, double> At(double px, double py) const {
        double x, y, z = 0;
        window->MapWindow->PixelToProj(px, py, x, y);
        window->Projector->Inverse(x, y, z);
        return {y * 57.29577951308232, x * 57.29577951308232};
    }

    void Fill() {
        QRandomGenerator random(42);
        const auto anywhere = [&] { return At(random.bounded(double(Width)), random.bounded(double(Height))); };
        for (quint64 id = 1; id <= ObjectCount; ++id) {
            TSMovePoint &object = window->Objects[id];
            std::tie(object.Y, object.X) = anywhere();
            object.Name = object.MapText = QString("Truck %1").arg(id);
            object.ShowOnMap = true;
            object.Speed = float(random.bounded(90));
            object.Course = float(random.bounded(360));
            object.IconType = int(id % 2);
            for (int i = 0; i < 8; ++i)
                object.Tail.push_back(TCoordPoint{0, object.X - 0.0004 * (8 - i), object.Y - 0.0002 * (8 - i)});
        }
        window->Objects[7].LineType = 1;
        auto path = std::make_shared<TTrackContainer>();
        path->ObjectId = 7;
        path->LoadState = TTrackLoadState::Ready;
        path->ShowFuelEvents = path->ShowParkings = true;
        double px = Width / 2, py = Height / 2;
        for (int i = 0; i < PathPoints; ++i) {
            // Steps without a drift: the path wanders over the view, not into a corner.
            px = std::clamp(px + random.bounded(8.0) - 4, 0.0, double(Width));
            py = std::clamp(py + random.bounded(8.0) - 4, 0.0, double(Height));
            TTrackPoint point;
            const auto [lat, lon] = At(px, py);
            point.O_Y = float(lat);
            point.O_X = float(lon);
            point.O_VEL = float(random.bounded(120));
            point.O_CUR = float(random.bounded(360));
            point.Flags = tpNavValid;
            path->Points.push_back(point);
            if (i % 500 == 0) {
                TInterestPoint event;
                event.Lat = lat;
                event.Lon = lon;
                event.Kind = (i / 500) % 4;
                event.ObjectId = 7;
                path->Events.push_back(event);
            }
        }
        window->Tracks[1] = path;
        for (quint32 key = 0; key < 100; ++key) {
            TZone &zone = window->Zones[key];
            zone.Name = QString("Zone %1").arg(key);
            zone.Type = key % 2 ? TZone::Polygon : TZone::Circle;
            const auto [lat, lon] = anywhere();
            zone.Points.push_back(TZonePoint{lat, lon, 0});
            if (zone.Type == TZone::Polygon)
                for (int i = 1; i < 6; ++i)
                    zone.Points.push_back(TZonePoint{lat + 0.002 * std::sin(i), lon + 0.003 * std::cos(i), i});
            window->UpdateZoneScreenPoints(zone);
        }
    }
};

// Made at first use and destroyed in main() while the application still
// exists: its widgets must not outlive it.
std::unique_ptr<TScene> theScene;

TScene &Scene() {
    if (!theScene)
        theScene = std::make_unique<TScene>();
    return *theScene;
}

enum class TPan {
    None,
    ToAndFro, // a pixel right, then back
    Drag,     // `step` pixels a frame one way, back after DragStroke pixels
};

// What one load shows: the first `objects` objects are on the map.
struct TLoad {
    bool overlay = true;
    bool path = false;
    quint64 objects = 0;
    bool zones = false;
    TPan pan = TPan::None;
    int step = 1;
};

// How far right of where it started the view is in the frame.
int PanPixels(const TLoad &load, int frame) {
    switch (load.pan) {
    case TPan::None:
        return 0;
    case TPan::ToAndFro:
        return frame % 2 ? load.step : 0;
    case TPan::Drag:
        break;
    }
    const int travelled = frame * load.step % (2 * DragStroke);
    return travelled <= DragStroke ? travelled : 2 * DragStroke - travelled;
}

void Frame(benchmark::State &state, const TLoad &load) {
    TScene &scene = Scene();
    TIMapShowForm &window = *scene.window;
    TMapWinMap &map = *window.MapWindow;
    const auto handler = map.OnDrawBackBuffer;
    if (!load.overlay)
        map.OnDrawBackBuffer = nullptr;
    window.ShowTracks = load.path;
    window.ShowZones = load.zones;
    window.ShowObjects = load.objects > 0;
    for (auto &[id, object] : window.Objects)
        object.ShowOnMap = id <= load.objects;
    const double lon = map.Longitude(), pixel = 360.0 / (256 << 14);
    int frame = 0;
    // What the overlay keeps is made in the first frame; the loop times the frames after it.
    map.Redraw();
    map.PaintFrame();
    for (auto _ : state) {
        if (load.pan != TPan::None)
            map.SetLongitude(lon + pixel * PanPixels(load, ++frame));
        map.Redraw(); // the tiles are drawn again, from the memory cache
        benchmark::DoNotOptimize(map.PaintFrame());
    }
    map.SetLongitude(lon);
    map.OnDrawBackBuffer = handler;
}

void TilesAlone(benchmark::State &state) { Frame(state, {.overlay = false}); }
void Path250k(benchmark::State &state) { Frame(state, {.path = true}); }
void PanningPath250k(benchmark::State &state) { Frame(state, {.path = true, .pan = TPan::ToAndFro}); }
void Objects500WithTails(benchmark::State &state) { Frame(state, {.objects = 500}); }
void Path250kAnd5000Objects(benchmark::State &state) { Frame(state, {.path = true, .objects = ObjectCount}); }
void PanningPath250kAnd5000Objects(benchmark::State &state) {
    Frame(state, {.path = true, .objects = ObjectCount, .pan = TPan::ToAndFro});
}
// The argument is the pixels a frame.
void DraggingPath250kAnd5000Objects(benchmark::State &state) {
    Frame(state, {.path = true, .objects = ObjectCount, .pan = TPan::Drag, .step = int(state.range(0))});
}
void TilesAndOverlay(benchmark::State &state) {
    Frame(state, {.path = true, .objects = ObjectCount, .zones = true});
}

BENCHMARK(TilesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(Path250k)->Unit(benchmark::kMillisecond);
BENCHMARK(PanningPath250k)->Unit(benchmark::kMillisecond)->Iterations(PanFrames);
BENCHMARK(Objects500WithTails)->Unit(benchmark::kMillisecond);
BENCHMARK(Path250kAnd5000Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(PanningPath250kAnd5000Objects)->Unit(benchmark::kMillisecond)->Iterations(PanFrames);
BENCHMARK(DraggingPath250kAnd5000Objects)->Unit(benchmark::kMillisecond)->Iterations(PanFrames)->Arg(1)->Arg(8);
BENCHMARK(TilesAndOverlay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "TilesAlone", [](const std::string &name, double time, double ratio) {
            std::printf("%-30s %8.1f frames/s, %8.2f ms per frame, %5.1f times the tiles alone\n", name.c_str(),
                        1 / time, time * 1000, ratio);
        });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    theScene.reset();
    benchmark::Shutdown();
    return 0;
}
