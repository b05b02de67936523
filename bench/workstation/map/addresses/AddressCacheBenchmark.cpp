// The address-tile cache as the address texts use it: lookups of points
// spread over the middle tile of nine tiles of 200 lines each, against
// reading the same nine files raw.

#include "bench/support/RatioReporter.h"
#include "workstation/map/addresses/Casher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Writes nine small address files around one point, then times single lookups through a cacher
// against reading the nine files whole. Tiles() makes the folder at first use, and both benchmarks
// work on it. The file names come from TCacher::TileOf, so the files lie where the cacher's own
// tile numbering puts them.
constexpr double Lat = 55.16, Lon = 61.40;
constexpr int LinesPerTile = 200;

const QTemporaryDir &Tiles() {
    static const QTemporaryDir dir = [] {
        QTemporaryDir made;
        const TGoogleMercator::Cell middle = TCacher::TileOf(Lat, Lon);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                QFile file(made.filePath(QString("%1_%2.txt").arg(middle.X + dx).arg(middle.Y + dy)));
                if (!file.open(QIODevice::WriteOnly))
                    std::abort();
                // The lines form a grid of 20 columns and 10 rows. In the middle tile i = 47 is
                // column 7, row 2: longitude 61.4009100, latitude 55.1603000, house 48. Latitude
                // falls as dy grows because tile rows are numbered southwards. A grid is 0.00247
                // wide and 0.00135 high, less than the steps between tiles, so neighbouring grids
                // do not overlap.
                for (int i = 0; i < LinesPerTile; ++i)
                    file.write(QString("%1;%2;ул. Садовая, %3;\r\n")
                                   .arg(Lon + dx * 0.00275 + (i % 20) * 0.00013, 0, 'f', 7)
                                   .arg(Lat - dy * 0.0016 + (i / 20) * 0.00015, 0, 'f', 7)
                                   .arg(i + 1)
                                   .toUtf8());
            }
        return made;
    }();
    return dir;
}

void RawReads(benchmark::State &state) {
    const TGoogleMercator::Cell middle = TCacher::TileOf(Lat, Lon);
    const QString folder = Tiles().path() + '/';
    for (auto _ : state)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                QFile file(folder + QString("%1_%2.txt").arg(middle.X + dx).arg(middle.Y + dy));
                file.open(QIODevice::ReadOnly);
                benchmark::DoNotOptimize(file.read(file.size()));
            }
}

void CachedAddress(benchmark::State &state) {
    // One cacher serves all iterations, so what it has loaded stays available to later lookups.
    TCacher cacher(Tiles().path());
    int i = 0;
    for (auto _ : state) {
        ++i;
        // 17 and 13 have no common factor, so the points repeat only after 221 lookups. The 20th
        // adds 0.0003 to the latitude and 0.0014 to the longitude.
        benchmark::DoNotOptimize(cacher.Lookup(Lat + (i % 17) * 0.0001, Lon + (i % 13) * 0.0002));
    }
}

BENCHMARK(RawReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(CachedAddress)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TTimedReporter reporter([](const TTimedReporter::TSeconds &seconds) {
        EachAgainst(seconds, "RawReads", [](const std::string &name, double time, double ratio) {
            // One iteration is one lookup, so 1 / time is the rate: 2 microseconds give 500,000
            // lookups/s.
            std::printf("%-16s %10.0f lookups/s, %6.1f times reading the nine files raw\n", name.c_str(), 1 / time,
                        ratio);
        });
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
