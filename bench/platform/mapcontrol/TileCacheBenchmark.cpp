// Tile cache hits against reading the same tile files raw (one QFile::readAll
// each), timed in the same run; each benchmark prints its ratio.

#include "platform/mapcontrol/TileDiskCache.h"
#include "platform/mapcontrol/TileImage.h"
#include "platform/mapcontrol/TileMemoryCache.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

constexpr int TileCount = 64;

// Tiles with lines and fills, so that PNG has something to compress.
QByteArray TilePng(int seed) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        painter.setPen(QPen(QColor::fromHsv((seed * 37 + i * 11) % 360, 120, 230), 2 + i % 5));
        painter.drawLine((seed * 13 + i * 29) % 256, (i * 71) % 256, (seed * 7 + i * 43) % 256, (i * 97 + seed) % 256);
    }
    // Drawing must be finished before the image is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A disk cache filled with 64 tiles, plus the keys and the paths of the same tiles in the same
// order. The folder is declared before the cache, so it is removed only after the cache is
// destroyed.
struct Tiles {
    QTemporaryDir dir;
    TTileDiskCache disk;
    std::vector<TTileKey> keys;
    std::vector<QString> files;

    Tiles() {
        disk.Open(dir.path());
        for (int i = 0; i < TileCount; ++i) {
            // The 64 keys form an 8 by 8 square: tile 10 gets x 9902 and y 5101.
            const TTileKey key{1, 14, 9900 + i % 8, 5100 + i / 8};
            disk.Store(key, TilePng(i));
            keys.push_back(key);
            // Repeats the path under which the cache keeps a tile, with the key's first two
            // numbers written out as 1/14. If the key or the cache's layout changes, this must
            // change too, or the raw reads no longer touch the stored tiles.
            files.push_back(QString("%1/1/14/%2/%3.tile").arg(dir.path()).arg(key.x).arg(key.y));
        }
    }

    double RawReadSeconds() const {
        const auto start = std::chrono::steady_clock::now();
        for (const QString &path : files) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(file.readAll());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// Each pass times all cache hits and then all raw reads, so both figures come from the same
// stretch of the run. The benchmark's own reported time covers both; only the counters tell them
// apart.
template <class Hit> void Compare(benchmark::State &state, const Tiles &tiles, Hit hit) {
    double hitSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const TTileKey &key : tiles.keys)
            hit(key);
        hitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rawSeconds += tiles.RawReadSeconds();
    }
    const double reads = double(state.iterations()) * TileCount;
    state.counters["hits_per_second"] = reads / hitSeconds;
    state.counters["raw_reads_per_second"] = reads / rawSeconds;
    // Above 1 the cache is faster than raw reading: 2 ms raw against 0.5 ms of hits gives 4.
    state.counters["ratio_to_raw"] = rawSeconds / hitSeconds;
}

void MemoryCacheHits(benchmark::State &state) {
    Tiles tiles;
    TTileMemoryCache memory;
    // The dereference relies on the constructor having stored every key. The tiles are moved into
    // memory before timing, so the loop measures lookups alone.
    for (const TTileKey &key : tiles.keys)
        memory.Insert(key, *tiles.disk.Read(key));
    Compare(state, tiles, [&](const TTileKey &key) { benchmark::DoNotOptimize(memory.Find(key)); });
}
BENCHMARK(MemoryCacheHits)->Unit(benchmark::kMicrosecond);

void DiskCacheHits(benchmark::State &state) {
    Tiles tiles;
    Compare(state, tiles, [&](const TTileKey &key) { benchmark::DoNotOptimize(tiles.disk.Read(key)); });
}
BENCHMARK(DiskCacheHits)->Unit(benchmark::kMillisecond);

} // namespace
