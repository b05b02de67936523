#include "workstation/map/addresses/Casher.h"

#include "platform/db/Win1251.h"
#include "platform/debuglog/DebugLog.h"
#include "tests/support/FileText.h"
#include "tests/support/MemoryBound.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr double Lat = 55.16, Lon = 61.40;

// A tile folder that the tests fill line by line; files are written as bytes.
class AddressCacheTest : public ::testing::Test {
protected:
    QString TilePath(qint64 dx, qint64 dy) const {
        const TGoogleMercator::Cell tile = TCacher::TileOf(Lat, Lon);
        return dir.filePath(QString("%1_%2.txt").arg(tile.X + dx).arg(tile.Y + dy));
    }
    void WriteTile(qint64 dx, qint64 dy, const QByteArray &bytes) { ASSERT_TRUE(WriteFileText(TilePath(dx, dy), bytes)); }
    // A tile written a while ago, as tiles in use are.
    void WriteSettledTile(qint64 dx, qint64 dy, const QByteArray &bytes, int minutesAgo = 10) {
        WriteTile(dx, dy, bytes);
        QFile file(TilePath(dx, dy));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                                     QFileDevice::FileModificationTime));
    }
    static QByteArray Line(double lon, double lat, const QByteArray &rest) {
        return QByteArray::number(lon, 'f', 7) + ';' + QByteArray::number(lat, 'f', 7) + ';' + rest;
    }

    QTemporaryDir dir;
    TCacher cacher{dir.path()};
};

} // namespace

TEST_F(AddressCacheTest, TheFolderGetsItsSeparatorAndTheGridIsLevelEighteen) {
    EXPECT_EQ(cacher.Folder, dir.path() + '/');
    TCacher other(dir.path() + '/');
    EXPECT_EQ(other.Folder, dir.path() + '/');
    // 2^17 tiles across: column 0 at -180°, the middle column starts at 0°.
    EXPECT_EQ(TCacher::TileOf(0.0001, 0.0001).X, 65536);
    EXPECT_EQ(TCacher::TileOf(85, -179.9999).X, 0);
}

TEST_F(AddressCacheTest, TheNearestPointOfTheNineTilesIsTheAddress) {
    // The query's tile holds a farther point; the tile to the east the nearest.
    WriteTile(0, 0, Line(Lon + 0.0005, Lat, "far;") + "\r\n");
    WriteTile(1, 0, Line(Lon + 0.0001, Lat, "near;") + "\r\n");
    WriteTile(-1, -1, Line(Lon - 0.0004, Lat, "middle;") + "\r\n");
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "near");
    EXPECT_EQ(cacher.Entries.size(), 3u);
    EXPECT_DOUBLE_EQ(cacher.QueryLat, Lat);
    // Each lookup starts empty: a point with nothing near finds nothing.
    EXPECT_EQ(cacher.Lookup(Lat + 1, Lon), "");
    EXPECT_TRUE(cacher.Entries.empty());
}

TEST_F(AddressCacheTest, EqualDistancesGoToTheFirstInTileOrder) {
    WriteTile(0, 0, Line(Lon + 0.0002, Lat, "east;") + "\r\n" + Line(Lon - 0.0002, Lat, "west;") + "\r\n");
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "east");
    WriteTile(0, 0, Line(Lon - 0.0002, Lat, "west;") + "\r\n" + Line(Lon + 0.0002, Lat, "east;") + "\r\n");
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "west");
}

TEST_F(AddressCacheTest, LinesAreReadByTheirFieldsAndEndings) {
    struct Case {
        const char *what;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"a name without its closing ';' is empty", Line(Lon, Lat, "Lenina 5") + "\r\n", ""},
        {"the last line needs its CR", Line(Lon, Lat, "Lenina 5;"), "<none>"},
        {"a CR alone ends a line", Line(Lon, Lat, "Lenina 5;") + "\r", "Lenina 5"},
        {"LF is dropped wherever it stands", Line(Lon, Lat, "Len\nina 5;") + "\n\r", "Lenina 5"},
        {"fields after the third are ignored", Line(Lon, Lat, "Lenina 5;extra;more") + "\r\n", "Lenina 5"},
        {"numbers that cannot be read skip the line", "61,40;55,16;comma;\r\n" + Line(Lon, Lat, "ok;") + "\r\n",
         "ok"},
        {"one field is too few", "61.4;\r\n", "<none>"},
        {"farther than 0.000707 degrees is nothing", Line(Lon, Lat + 0.00071, "far;") + "\r\n", "<none>"},
        {"just inside the limit is found", Line(Lon, Lat + 0.0007, "near;") + "\r\n", "near"},
        {"UTF-8 names", Line(Lon, Lat, "улица Ленина, 5;") + "\r\n", "улица Ленина, 5"},
        {"older tiles in Windows-1251", Line(Lon, Lat, ToWin1251("улица Мира, 7") + ";") + "\r\n", "улица Мира, 7"},
    };
    for (const Case &c : cases) {
        WriteTile(0, 0, c.bytes);
        const QString name = cacher.Lookup(Lat, Lon);
        EXPECT_EQ(cacher.Entries.empty() ? QString("<none>") : name, c.expected) << c.what;
    }
}

TEST_F(AddressCacheTest, AnEmptyFolderOpensNoFile) {
    // Tiles in the working folder would be found under an empty prefix.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    WriteTile(0, 0, Line(Lon, Lat, "here;") + "\r\n");
    TCacher off{QString()};
    EXPECT_EQ(off.Folder, "");
    EXPECT_EQ(off.Lookup(Lat, Lon), "");
    off.LoadAddressCell(TCacher::TileOf(Lat, Lon).X, TCacher::TileOf(Lat, Lon).Y);
    EXPECT_TRUE(off.Entries.empty());
    QDir::setCurrent(previous);
    cacher.SetFolder(QString());
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "");
}

// A tile is parsed once and kept while its file stays as it was; a changed
// file is read again, and a file written just now is not trusted yet.
TEST_F(AddressCacheTest, ATileIsReadOnceWhileItStaysUnchanged) {
    WriteSettledTile(0, 0, Line(Lon, Lat, "first;") + "\r\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cacher.Lookup(Lat + i * 0.0001, Lon), "first");
    EXPECT_EQ(cacher.Tiles->Reads(), 1);

    WriteSettledTile(0, 0, Line(Lon, Lat, "second;") + "\r\n", 5);
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "second");
    EXPECT_EQ(cacher.Tiles->Reads(), 2);

    WriteTile(0, 0, Line(Lon, Lat, "fresh;") + "\r\n");
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "fresh");
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "fresh");
    EXPECT_EQ(cacher.Tiles->Reads(), 4);
}

// Tiles are kept up to the budget of file bytes, the least recently used going first.
TEST_F(AddressCacheTest, KeptTilesStayWithinTheirBudget) {
    const QByteArray line = Line(Lon, Lat, "x;") + "\r\n";
    for (int dx = 0; dx < 3; ++dx)
        WriteSettledTile(dx, 0, line);
    TAddressTileStore store(2 * line.size());
    for (int dx : {0, 1, 0, 2, 0, 1})
        ASSERT_NE(store.Points(TilePath(dx, 0)), nullptr);
    EXPECT_LE(store.KeptBytes(), 2 * line.size());
    EXPECT_EQ(store.Reads(), 4); // 0, 1, 2 (which pushed 1 out), 1 again
}

// A tile far larger than any real one is refused, with one debug line for it.
TEST_F(AddressCacheTest, AnOversizedTileIsRefusedWithOneDebugLine) {
    QByteArray huge = Line(Lon, Lat, "near;") + "\r\n";
    huge += QByteArray(TAddressTileStore::MaxFileBytes, ' ') + "\r\n";
    WriteSettledTile(0, 0, huge);
    WriteSettledTile(1, 0, Line(Lon + 0.0003, Lat, "beside;") + "\r\n");
    QStringList lines;
    const DebugLogSink previous = SetDebugLogSink([&lines](const QString &line) { lines << line; });
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "beside");
    EXPECT_EQ(cacher.Lookup(Lat, Lon), "beside");
    SetDebugLogSink(previous);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QFileInfo(TilePath(0, 0)).fileName()));
    EXPECT_EQ(cacher.Tiles->Reads(), 1);
}

// Hostile tiles give the nearest listed name or none, never a name placed
// at "nan" or "inf", and are read in memory of their size.
TEST_F(AddressCacheTest, HostileTilesGiveANameOrNoneInBoundedMemory) {
    const QByteArray near = Line(Lon, Lat, "Near;") + '\r';
    const struct {
        const char *name;
        QByteArray bytes;
        const char *found;
    } cases[] = {
        {"empty", "", ""},
        {"cut", near.left(near.size() - 1), ""},
        {"shifted", "\x01\x02" + near, ""},
        {"nan", "nan;nan;Nowhere;\r", ""},
        {"inf", "inf;-inf;Nowhere;\r" + near, "Near"},
        {"huge", "1e308;1e308;Far;\r" + near, "Near"},
        {"no line ends", QByteArray(200000, ';'), ""},
        {"many", QByteArray(Line(Lon + 1, Lat, "Other;") + '\r').repeated(20000) + near, "Near"},
    };
    for (const auto &c : cases) {
        WriteTile(0, 0, c.bytes);
        const int outcome = MemoryBound::Run(128 << 20, [&] { return cacher.Lookup(Lat, Lon) == c.found ? 0 : 10; });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}
