// The demo road network as a styled, labelled local layer: a 1920 x 1080
// frame with it against the same frame without it, and the first load of
// the file in features per second.

#include "bench/support/RatioReporter.h"
#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/mapcontrol/VectorLayer.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/RoadShapefile.h"
#include "workstation/map/locallayers/LocalLayerStyle.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Writes a road shapefile and a style file into a temporary folder once, then times map frames and
// loads that use them. Roads() builds the pair at first use and keeps it until the program ends.
// Frame() prepares the map in the same way for both frame benchmarks, so their ratio shows what
// drawing the layer adds, while FirstLoad() works on bare layers without a map control.
struct TRoads {
    // Must stay first: the two paths below are initialised from it.
    QTemporaryDir folder;
    QString shapes = folder.filePath("roads.shp");
    QString style = folder.filePath("LMaps.ini");
    TRoads() {
        // An empty result means the file was written; anything else ends the program, since there
        // would be no roads to measure.
        if (!WriteRoadShapefile(FleetModel::Fixture().Roads(), shapes).isEmpty())
            std::abort();
        QFile file(style);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        // The first section lists the layer, and the section of that name holds its style. Frame()
        // passes the same name to ApplyLocalLayerStyle, so the two must agree. The text is flushed
        // when the QFile goes out of scope at the end of the constructor.
        file.write("[LocalMaps]\nRoads=Roads\n[Roads]\nLabel=[NAME]\nLine.Width=3\nLine.Color=113\n"
                   "Label.HaloVisible=1\nLabel.FrameVisible=0\nFont=\"DejaVu Sans\";8;0x00;0;0;\n");
    }
};

const TRoads &Roads() {
    static const TRoads roads;
    return roads;
}

// The map control over the network's box, with the layer shown or not.
void Frame(benchmark::State &state, bool withLayer) {
    TMapWinMap map;
    // Set before AddLayer, so that a layer in another projection is reprojected instead of being
    // refused.
    map.Layers().OnProjectionMismatch = [](int, bool &cancel, bool &reproject) {
        cancel = false;
        reproject = true;
    };
    map.Tiles().SetUseServer(false); // the frame of the layer alone, over the empty tile pattern
    map.Resize(1920, 1080);
    const int handle = map.Layers().AddLayer(Roads().shapes, true, true);
    if (handle < 0)
        std::abort();
    ApplyLocalLayerStyle(TMemIniFile(Roads().style), "Roads", *map.Layers().Shapefile(handle));
    map.ZoomToLayer(handle);
    map.ZoomToTileLevel(map.CurrentZoom() + 1);
    // Hidden only now, after loading, styling and zooming, so both benchmarks look at the same
    // view and differ in visibility alone.
    map.Layers().SetLayerVisible(handle, withLayer);
    for (auto _ : state) {
        map.Redraw();
        benchmark::DoNotOptimize(map.PaintFrame());
    }
}

void FrameAlone(benchmark::State &state) { Frame(state, false); }
void FrameWithRoads(benchmark::State &state) { Frame(state, true); }

void FirstLoad(benchmark::State &state) {
    TMapLayers layers;
    layers.OnProjectionMismatch = [](int, bool &, bool &reproject) { reproject = true; };
    std::size_t features = 0;
    for (auto _ : state) {
        // Each iteration adds the layer and removes it again, so the next one has to load it anew
        // and the layers do not pile up.
        const int handle = layers.AddLayer(Roads().shapes, true, true);
        features += layers.Shapefile(handle)->Features().size();
        layers.RemoveLayer(handle);
    }
    // The count covers all iterations and kIsRate divides it by the measured time: 3 loads of
    // 2,000 features in 0.5 s give 12,000 features/s.
    state.counters["features/s"] = benchmark::Counter(double(features), benchmark::Counter::kIsRate);
}

BENCHMARK(FrameAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameWithRoads)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // A platform set by the user is kept, so the frames can also be run on a real display; the
    // choice must be made before the application is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "FrameAlone", [](const std::string &name, double time, double ratio) {
            // FirstLoad is no frame, so a ratio to FrameAlone would mean nothing; its result is
            // its own counter.
            if (name == "FrameWithRoads")
                std::printf("%-16s %8.2f ms per frame, %5.1f times the frame without the layer\n", name.c_str(),
                            time * 1000, ratio);
        });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
