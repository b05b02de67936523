// Emptying a cache folder of 200,000 files in 2,000 folders, against the
// standard library removing an identical copy.

#include "bench/support/RatioReporter.h"
#include "workstation/mainwindow/DispMainForm.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr int Folders = 2000;
constexpr int FilesPerFolder = 100;

// The cache's shape: one folder per object, one small file per stored hour.
void FillCache(const std::filesystem::path &root) {
    for (int folder = 0; folder < Folders; ++folder) {
        // Folder names run from 1000 to 2999. The parents are created as needed, so this works
        // whether or not the last pass left the root in place.
        const std::filesystem::path object = root / std::to_string(1000 + folder);
        std::filesystem::create_directories(object);
        for (int hour = 0; hour < FilesPerFolder; ++hour)
            std::ofstream(object / ("2024_01_" + std::to_string(hour) + ".bin")) << "x";
    }
}

void StandardRemoveAll(benchmark::State &state) {
    QTemporaryDir scratch;
    // The cache is a subfolder, so that remove_all can take it away entirely while the scratch
    // folder lives on for the next iteration.
    const std::filesystem::path cache = scratch.filePath("RoutesCash6").toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        FillCache(cache);
        state.ResumeTiming();
        std::filesystem::remove_all(cache);
    }
}

void ClearFolderContents(benchmark::State &state) {
    QTemporaryDir scratch;
    const QString cache = scratch.filePath("RoutesCash6");
    for (auto _ : state) {
        state.PauseTiming();
        FillCache(cache.toStdString());
        state.ResumeTiming();
        TMainFrm::ClearFolderContents(cache);
    }
}

// The iteration count becomes part of the reported name, as "/iterations:2". Change it here and
// the baseline's name in main has to change too, or no comparison is printed.
BENCHMARK(StandardRemoveAll)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ClearFolderContents)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv) {
    // Qt chooses its platform when the application is made, so this has to come first; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "StandardRemoveAll/iterations:2", [](const std::string &name, double, double ratio) {
            std::printf("%-32s %6.2f times std::filesystem::remove_all\n", name.c_str(), ratio);
        });
    });
    // The comparison is printed from inside this call, when the reporter is finalized after the
    // last benchmark.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
