/*
 * Checks three layers of the map's tile storage: decoding of image bytes, a cache of decoded
 * images in memory and a cache of encoded files on disk. Both caches are bounded in bytes and drop
 * the tile used longest ago, so the tests touch a tile by Find or Read before adding one more. The
 * disk tests also change files behind the cache's back through TileFile, to see how it starts over
 * existing files and what it does with a damaged one.
 */
#include "platform/mapcontrol/TileDiskCache.h"
#include "platform/mapcontrol/TileImage.h"
#include "platform/mapcontrol/TileMemoryCache.h"
#include "tests/support/FileSizeLimit.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage Picture(QColor colour) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QByteArray Encoded(QColor colour, const char *format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Picture(colour).save(&buffer, format);
    return bytes;
}

// The path a tile is stored under; for {7, 9, 1, 4} it ends in 7/9/1/4.tile. The tests that reach
// for files directly break if the cache's layout changes.
QString TileFile(const QString &folder, const TTileKey &key) {
    return QString("%1/%2/%3/%4/%5.tile").arg(folder).arg(key.provider).arg(key.zoom).arg(key.x).arg(key.y);
}

} // namespace

TEST(TileImage, OnlyPngAndJpegOfTileSizeDecode) {
    EXPECT_FALSE(TileImage::Decode(Encoded(Qt::red)).isNull());
    EXPECT_FALSE(TileImage::Decode(Encoded(Qt::red, "JPEG")).isNull());
    EXPECT_TRUE(TileImage::Decode(Encoded(Qt::red, "BMP")).isNull());
    EXPECT_TRUE(TileImage::Decode(Encoded(Qt::red).left(100)).isNull());
    EXPECT_TRUE(TileImage::Decode(QByteArray("<html>not found</html>")).isNull());
    EXPECT_TRUE(TileImage::Decode({}).isNull());
    // 4096 by 16 is 65536 pixels, as many as 256 by 256, so it is the shape that is refused and
    // not the amount of data.
    QImage huge(4096, 16, QImage::Format_RGB32);
    huge.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    huge.save(&buffer, "PNG");
    EXPECT_TRUE(TileImage::Decode(bytes).isNull());
}

TEST(TileMemoryCache, LeastRecentlyUsedGoFirst) {
    const qint64 tileBytes = Picture(Qt::red).sizeInBytes();
    TTileMemoryCache cache;
    cache.SetLimit(3 * tileBytes);
    for (int x = 0; x < 3; ++x)
        cache.Insert({1, 5, x, 0}, Picture(Qt::red));
    ASSERT_NE(cache.Find({1, 5, 0, 0}), nullptr); // 0 is now the most recent
    // The order of use is now 1, 2, 0, so the fourth tile pushes out 1 and not 0, the first
    // inserted.
    cache.Insert({1, 5, 3, 0}, Picture(Qt::blue));
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Find({1, 5, 1, 0}), nullptr);
    EXPECT_NE(cache.Find({1, 5, 0, 0}), nullptr);
    EXPECT_EQ(cache.Find({1, 5, 3, 0})->pixelColor(0, 0), QColor(Qt::blue));
    cache.SetLimit(tileBytes);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.Bytes(), tileBytes);
}

TEST(TileDiskCache, StoresReadsAndEvictsTheLeastRecentlyUsed) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("mwtiles.db3");
    const QByteArray png = Encoded(Qt::green);
    TTileDiskCache cache;
    ASSERT_TRUE(cache.Open(folder));
    // The limit counts encoded bytes: the same PNG is stored each time, so exactly three tiles
    // fit.
    cache.SetLimit(3 * png.size());
    for (int x = 0; x < 3; ++x)
        ASSERT_TRUE(cache.Store({7, 9, x, 4}, png));
    ASSERT_TRUE(cache.Read({7, 9, 0, 4}));
    ASSERT_TRUE(cache.Store({7, 9, 3, 4}, png));
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_FALSE(cache.Contains({7, 9, 1, 4}));
    EXPECT_FALSE(QFile::exists(TileFile(folder, {7, 9, 1, 4})));
    EXPECT_TRUE(cache.Read({7, 9, 0, 4})->pixelColor(5, 5) == QColor(Qt::green));

    // Another run finds the tiles, a cut-off write's leftover goes, and the
    // files' times give the order: 3 was used last, then 0, then 2.
    const auto setUsed = [&](int x, int secondsAgo) {
        // ReadWrite keeps the tile's bytes, and setFileTime needs the file open.
        QFile tile(TileFile(folder, {7, 9, x, 4}));
        ASSERT_TRUE(tile.open(QIODevice::ReadWrite));
        tile.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
    };
    setUsed(2, 30);
    setUsed(0, 20);
    setUsed(3, 10);
    // The leftover has a tile's whole name plus a suffix, so a start that took any file in the
    // folder for a tile would count four.
    const QString leftover = TileFile(folder, {7, 9, 2, 4}) + ".Ab12Cd";
    QFile cut(leftover);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(png.left(50));
    cut.close();
    TTileDiskCache again;
    ASSERT_TRUE(again.Open(folder));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_EQ(again.Count(), 3);
    EXPECT_EQ(again.Bytes(), 3 * png.size());
    again.SetLimit(2 * png.size());
    EXPECT_FALSE(again.Contains({7, 9, 2, 4}));
    EXPECT_TRUE(again.Contains({7, 9, 0, 4}));
}

TEST(TileDiskCache, ADamagedTileIsDeletedAndReadsAsAbsent) {
    QTemporaryDir dir;
    TTileDiskCache cache;
    ASSERT_TRUE(cache.Open(dir.path()));
    // A limit of 1 MiB leaves room, so a missing tile cannot be put down to eviction.
    cache.SetLimit(1 << 20);
    ASSERT_TRUE(cache.Store({1, 2, 3, 4}, Encoded(Qt::red)));
    QFile file(TileFile(dir.path(), {1, 2, 3, 4}));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("garbage");
    file.close();
    EXPECT_FALSE(cache.Read({1, 2, 3, 4}));
    EXPECT_FALSE(cache.Contains({1, 2, 3, 4}));
    EXPECT_FALSE(file.exists());
}

TEST(TileDiskCache, AShortWriteKeepsTheCachedTile) {
    QTemporaryDir dir;
    TTileDiskCache cache;
    ASSERT_TRUE(cache.Open(dir.path()));
    cache.SetLimit(1 << 20);
    const QByteArray red = Encoded(Qt::red);
    ASSERT_TRUE(cache.Store({1, 2, 3, 4}, red));
    {
        // A PNG's signature and header alone take more than 16 bytes, so the new tile cannot be
        // written whole; the old one must survive, both on disk and in the byte total.
        TFileSizeLimit limit(16);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(cache.Store({1, 2, 3, 4}, Encoded(Qt::green)));
    }
    EXPECT_EQ(cache.Bytes(), red.size());
    ASSERT_TRUE(cache.Read({1, 2, 3, 4}));
    EXPECT_EQ(cache.Read({1, 2, 3, 4})->pixelColor(5, 5), QColor(Qt::red));
}

TEST(TileDiskCache, AFileInPlaceOfTheFolderMeansNoDiskCache) {
    QTemporaryDir dir;
    const QString path = dir.filePath("mwtiles.db3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an older cache");
    file.close();
    TTileDiskCache cache;
    EXPECT_FALSE(cache.Open(path));
    EXPECT_FALSE(cache.IsOpen());
    EXPECT_FALSE(cache.Store({1, 1, 1, 1}, Encoded(Qt::red)));
    // The 14 bytes of the text are still there: a failed Open leaves the file as it was.
    EXPECT_EQ(QFileInfo(path).size(), 14);
}
