/*
 * Checks that saving a track as SQL, GPX, KML or Polish map takes the path stored under the given
 * key and reports failures in message boxes. SetUp makes a window without initialising its map and
 * stores one loaded track with a single point under key 3. The tests call the save methods with
 * that key, then read the written file or the recorded boxes.
 */
#include "tests/support/FileText.h"
#include "tests/workstation/map/MapWindowFixture.h"

#include <QTemporaryDir>

namespace {

class MapWindowExportTest : public MapSourcesFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window = NewWindow(false);
        auto track = std::make_shared<TTrackContainer>();
        // 2^33 + 1 is 8589934593, too large for 32 bits: an id cut to 32 bits would be written as
        // 1 and the SQL check would fail.
        track->ObjectId = (quint64(1) << 33) + 1;
        TTrackPoint p;
        // 55.75 and 37.625 are exact as floats, so the GPX text shows 55.750000 with no rounding
        // tail.
        p.O_Y = 55.75f;
        p.O_X = 37.625f;
        p.O_VEL = 20;
        track->Points = {p};
        track->LoadState = TTrackLoadState::Ready;
        window->Tracks[3] = track;
    }

    QTemporaryDir dir;
    std::unique_ptr<TIMapShowForm> window;
};

TEST_F(MapWindowExportTest, WritesThePathOfTheKey) {
    const QString file = dir.filePath("path.sql");
    EXPECT_TRUE(window->SaveTrackAsSQL(file, QStringLiteral("Truck"), 3));
    EXPECT_TRUE(FileText(file).contains("VALUES (8589934593,")) << FileText(file).toStdString();
    EXPECT_TRUE(window->SaveTrackAsGPX(dir.filePath("path.gpx"), QStringLiteral("Truck"), 3));
    EXPECT_TRUE(FileText(dir.filePath("path.gpx")).contains("<trkpt lat=\"55.750000\""));
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join(u'|').toStdString();
}

TEST_F(MapWindowExportTest, FailuresAreShown) {
    const QString unwritable = dir.filePath("missing/path.kml");
    EXPECT_FALSE(window->SaveTrackAsKML(unwritable, QStringLiteral("Truck"), 3, QStringLiteral("(a-b)")));
    EXPECT_FALSE(window->SaveTrackAsGPX(dir.filePath("missing/path.gpx"), QStringLiteral("Truck"), 3));
    // The folder of the next two files exists, so only the loading state can make these saves
    // fail.
    window->Tracks[3]->LoadState = TTrackLoadState::Loading;
    EXPECT_FALSE(window->SaveTrackAsPolishMap(dir.filePath("path.mp"), QStringLiteral("Truck"), 3));
    EXPECT_FALSE(window->SaveTrackAsGPX(dir.filePath("path.gpx"), QStringLiteral("Truck"), 3));
    // Comparing the whole list also fixes the number and order of the boxes, one for each failed
    // save.
    EXPECT_EQ(boxes.boxes, QStringList({QStringLiteral("It was not possible to save a route to file: \n") + unwritable,
                                        QStringLiteral("It was not possible to save a route to file: \n") +
                                            dir.filePath("missing/path.gpx"),
                                        QStringLiteral("It was not possible to save a route Truck!"),
                                        QStringLiteral("It was not possible to save a route to file: Truck!")}));
    EXPECT_FALSE(QFile::exists(dir.filePath("path.mp")));
}

} // namespace
