/*
 * Checks the map window's track exports from its own save methods down to the text on disk and the
 * messages it puts up. The fixture gives the window one ready track under key 3, and the tests
 * export it by that key into a temporary folder. Success is read from the return value and the
 * file's text, failure from the message boxes recorded by the base fixture, so their number and
 * order matter.
 */
#include "tests/support/FileSizeLimit.h"
#include "platform/files/SystemReason.h"
#include "tests/support/FileText.h"
#include "tests/workstation/map/MapWindowFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

class MapWindowExportTest : public MapSourcesFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window = NewWindow(false);
        auto track = std::make_shared<TTrackContainer>();
        // The id is 8589934593, one above 2^33, so an export that cut it to 32 bits would write 1
        // instead.
        track->ObjectId = (quint64(1) << 33) + 1;
        TTrackPoint p;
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
    // The next two paths could be created, but a track that is still loading is refused as well.
    // These messages name the caption instead of the path.
    window->Tracks[3]->LoadState = TTrackLoadState::Loading;
    EXPECT_FALSE(window->SaveTrackAsPolishMap(dir.filePath("path.mp"), QStringLiteral("Truck"), 3));
    EXPECT_FALSE(window->SaveTrackAsGPX(dir.filePath("path.gpx"), QStringLiteral("Truck"), 3));
    ASSERT_EQ(boxes.boxes.size(), 4);
    // A file that cannot be written names the file and the system's reason.
    const QStringList kml = boxes.boxes[0].split(u'\n');
    // The fixed text holds a line break of its own, so the message splits into three parts: the
    // text, the path and the reason.
    ASSERT_EQ(kml.size(), 3);
    EXPECT_EQ(kml[0] + u'\n' + kml[1], QStringLiteral("It was not possible to save a route to file: \n") + unwritable);
    EXPECT_FALSE(kml[2].isEmpty());
    EXPECT_TRUE(boxes.boxes[1].startsWith(QStringLiteral("It was not possible to save a route to file: \n") +
                                          dir.filePath("missing/path.gpx") + u'\n'));
    EXPECT_EQ(boxes.boxes.mid(2), QStringList({QStringLiteral("It was not possible to save a route Truck!"),
                                               QStringLiteral("It was not possible to save a route to file: Truck!")}));
    EXPECT_FALSE(QFile::exists(dir.filePath("path.mp")));
}

// On a full disk (a file size limit) the GPX export keeps the previous file
// byte for byte and names the cause.
TEST_F(MapWindowExportTest, AFullDiskKeepsThePreviousGpxAndNamesTheCause) {
    const QString file = dir.filePath("path.gpx");
    ASSERT_TRUE(WriteFileText(file, "previous"));
    {
        // Even the one-point GPX is longer than 100 bytes, so its write has to fail. The limit
        // lives in this block and ends before the file is read back.
        TFileSizeLimit limit(100);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(window->SaveTrackAsGPX(file, QStringLiteral("Truck"), 3));
    }
    EXPECT_EQ(FileText(file), "previous");
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].endsWith(u'\n' + SystemReason::OfError(EFBIG)))
        << boxes.boxes[0].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"path.gpx"}) << "no new file left beside it";
}

} // namespace
