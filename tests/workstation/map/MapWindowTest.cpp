/*
 * Exercises the map window: moving and zooming the view, turning degrees into pixels, choosing the
 * tile cache file, saving a picture and closing. The fixture makes a window that has no map
 * control yet. Init() creates the control and sets level 10, and Map() may be used only after
 * that. Tests that need settings such as service keys or cache folders store them in the window
 * before Init(), since InitMap reads them. View tests call a window operation and read the outcome
 * back from the control's extents, centre or zoom.
 */
#include "tests/support/Eventually.h"
#include "workstation/map/MapWindow2.h"

#include "tests/workstation/map/MapFixture.h"

#include "platform/http/SwinHttp.h"
#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/view/CursorTable.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Compares exactly on purpose: it proves that a view was not touched, and a tolerance would let a
// tiny move pass.
bool SameView(const TExtents &a, const TExtents &b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

// A map window over a temporary data folder, its control 800 x 600, the
// tile cache in the temporary folder and its boxes recorded.
class MapWindowTest : public MapFixture {
protected:
    MapWindowTest() { window = MakeWindow({"program", "user", "common"}); }

    // Level 10 is a common starting point with room to zoom both ways, so a change in either
    // direction shows.
    void Init() {
        InitMap(*window);
        window->MapWindow->ZoomToTileLevel(10);
    }
    // Dereferences the control, so call it only after Init().
    TMapWinMap &Map() { return *window->MapWindow; }

    // Every view operation with arguments that would move the view.
    void RunEveryViewOperation() {
        // The object gets a position away from 0°, 0° and the default borders are stored, because
        // without them selecting, following or showing a half-empty box would leave the view alone
        // anyway and prove nothing.
        window->Objects[5].X = 30;
        window->Objects[5].Y = 50;
        window->DefaultBordersProj = TExtents{-1e6, -1e6, 1e6, 1e6};
        window->ViewSelected(10, 20);
        window->CenterOnPoint(11, 21);
        window->ViewSelectedArea(1, 12, 22);
        window->ZoomToBox(false, 14, 13, 24, 23);
        // -10000 stands for an empty bound, which sends ZoomToBox to the default borders stored
        // above.
        window->ZoomToBox(false, 14, 13, -10000, 23);
        window->ViewAll();
        window->SelectObject(5);
        window->FollowObject(5);
        window->ZoomBy(3);
        window->RedrawMap();
        QImage picture;
        window->PaintMapTo(picture);
        EXPECT_TRUE(picture.isNull());
        EXPECT_FALSE(window->SaveMapPicture(dataHome.FilePath("map.bmp")));
        EXPECT_FALSE(QFileInfo::exists(dataHome.FilePath("map.bmp")));
        // -1 serves as a marker: a failed conversion must leave the caller's value as it was.
        double x = -1, y = -1;
        EXPECT_FALSE(window->LatLonToPixel(0, 0, x, y));
        EXPECT_EQ(x, -1);
        EXPECT_FALSE(window->IsPointInView(0, 0));
    }

    std::unique_ptr<TIMapShowForm> window;
};

} // namespace

// The same operations run twice: first with no control at all, then with a control that exists
// while the window is set to another map kind. The second run can compare the view before and
// after.
TEST_F(MapWindowTest, ViewOperationsDoNothingBeforeInitMapAndAfterAnotherKind) {
    RunEveryViewOperation();
    EXPECT_FALSE(window->MapControlExists());
    // Only object 5, stored by the helper itself, is there: no operation added another.
    EXPECT_EQ(window->Objects.size(), 1u);

    Init();
    const TExtents before = Map().Extents();
    // Changing the kind keeps the control made by Init(), so Map() stays usable for the comparison
    // below.
    window->InitMap(1);
    EXPECT_EQ(window->MapKind, 1);
    RunEveryViewOperation();
    EXPECT_TRUE(SameView(Map().Extents(), before));
    EXPECT_EQ(Map().CurrentZoom(), 10);
}

TEST_F(MapWindowTest, TheWindowStartsItsStateAndErrorLogAndEndsBeforeInitMap) {
    const QString log = dataHome.FilePath("Kalvisto/Dispatcher/Errors/WmapErr.log");
    // The log file exists as soon as the window is made, and is empty until something is logged.
    EXPECT_TRUE(QFileInfo(log).isFile());
    EXPECT_EQ(QFileInfo(log).size(), 0);
    EXPECT_FALSE(window->Marker.Shown);
    EXPECT_EQ(window->Marker.LabelColor, 0x00FFFFu);
    // The end iterator means that no zone is being edited.
    EXPECT_EQ(window->EditedZone, window->Zones.end());
    EXPECT_FALSE(window->AsyncClient->RequestHeaders.join('\n').contains("Accept-Encoding"));
    EXPECT_TRUE(window->AsyncClient->InThread);
    EXPECT_FALSE(window->SyncClient->InThread);
    window.reset(); // no control was made: nothing of one is touched
}

TEST_F(MapWindowTest, InitMapSetsUpTheControlAndTheProjector) {
    // The keys must be in place before Init(), which hands them to the control's global settings.
    window->ServiceKeys = {"bing", "here-id", "here-code"};
    Init();
    EXPECT_EQ(window->MapKind, 2);
    EXPECT_TRUE(Map().TrapRMouseDown());
    EXPECT_TRUE(Map().SendMouseDown() && Map().SendMouseUp() && Map().SendMouseMove());
    EXPECT_EQ(Map().CursorMode(), TMapWinMap::cmPan);
    EXPECT_EQ(Map().MapCursor(), TMapWinMap::crsrUserDefined);
    // Equal cache keys mean that both cursors share the same pixmap, so no pixels need comparing.
    EXPECT_EQ(Map().UDCursorHandle().pixmap().cacheKey(),
              CursorTable::Get(CursorTable::MoveCursor).pixmap().cacheKey());
    // A freshly made settings object already shows the keys, so the values are shared between
    // instances and not held by one of them.
    TMapGlobalSettings settings;
    EXPECT_EQ(settings.BingApiKey(), "bing");
    EXPECT_EQ(settings.HereMapsAppCode(), "here-code");
    EXPECT_EQ(settings.LocalizedString(TMapGlobalSettings::Hectares), QString::fromUtf8("гект"));
    for (int slot = CursorTable::RuleCursor; slot <= CursorTable::AddPointCursor; ++slot)
        EXPECT_FALSE(CursorTable::Get(slot).pixmap().isNull()) << slot;
    ASSERT_NE(window->Projector, nullptr);
    // Degrees through the window's projector land where the control puts them.
    double x = 0, y = 0;
    // Forward takes longitude first, while ViewSelected below takes latitude first. Swapping
    // either pair would move the expected centre.
    Map().Projector().Forward(37.6, 55.75, x, y);
    window->ViewSelected(55.75, 37.6);
    EXPECT_NEAR(Map().Extents().xMin + Map().Extents().Width() / 2, x, 1e-3);
    EXPECT_NEAR(Map().Extents().yMin + Map().Extents().Height() / 2, y, 1e-3);
    // ViewSelected moves the centre but keeps the level set by Init().
    EXPECT_EQ(Map().CurrentZoom(), 10);
}

TEST_F(MapWindowTest, ZoomByClampsToLevelsOneToTwenty) {
    Init();
    // The sum is clamped at both ends: 1 - 3 = -2 gives 1, and 19 + 5 = 24 gives 20.
    const struct {
        int from, delta, to;
    } cases[] = {{20, 1, 20}, {1, -3, 1}, {10, 2, 12}, {5, -4, 1}, {19, 5, 20}};
    for (const auto &c : cases) {
        Map().ZoomToTileLevel(c.from);
        window->ZoomBy(c.delta);
        EXPECT_EQ(Map().CurrentZoom(), c.to) << c.from << " " << c.delta;
    }
}

TEST_F(MapWindowTest, ZoomToBox) {
    Init();
    window->ViewSelected(55.75, 37.6);
    const TExtents start = Map().Extents();
    // A single point, a flat box and an empty box change nothing.
    window->ZoomToBox(false, 55.8f, 55.7f, 37.6f, 37.6f);
    // The bounds come as largest latitude, smallest latitude, largest longitude, smallest
    // longitude. Here the latitudes are equal, so the box has width but no height.
    window->ZoomToBox(false, 55.7f, 55.7f, 37.7f, 37.6f);
    // An empty box has its largest values at -10000 and its smallest at 10000.
    window->ZoomToBox(false, -10000, 10000, -10000, 10000);
    EXPECT_TRUE(SameView(Map().Extents(), start));
    // Still zero: neither the ignored boxes nor ViewSelected above went through the window's own
    // redraw.
    EXPECT_EQ(window->LastRedrawTick, 0u);

    // Redraw only: the view stays.
    window->ZoomToBox(true, 55.8f, 55.7f, 37.7f, 37.6f);
    EXPECT_TRUE(SameView(Map().Extents(), start));
    EXPECT_NE(window->LastRedrawTick, 0u);

    // A half-empty box shows the default borders, none stored: the view stays.
    window->ZoomToBox(false, 55.8f, 55.7f, -10000, 37.6f);
    EXPECT_TRUE(SameView(Map().Extents(), start));
    // These borders are symmetric about projected x = 0, far from the current centre at 37.6°, so
    // a centre at zero shows that they were used.
    window->DefaultBordersProj = TExtents{-2e6, -1e6, 2e6, 1e6};
    window->ZoomToBox(false, 55.8f, 10000, 37.7f, 37.6f);
    EXPECT_NEAR(Map().Extents().xMin + Map().Extents().Width() / 2, 0, 1e-6);

    // A box of 0.2° by 0.1°: 1.4 × 0.1° each side of its centre, shown whole.
    window->ZoomToBox(false, 55.8f, 55.7f, 37.7f, 37.5f);
    const TGeoExtents view = Map().GeographicExtents();
    EXPECT_NEAR((view.xMin + view.xMax) / 2, 37.6, 1e-4);
    EXPECT_LE(view.xMin, 37.6 - 0.14);
    EXPECT_GE(view.xMax, 37.6 + 0.14);
    // The same 0.14° is required in latitude, although half the box's height is only 0.05°.
    EXPECT_LE(view.yMin, 55.75 - 0.14);
    EXPECT_GE(view.yMax, 55.75 + 0.14);
    // ... at the largest level that holds it.
    EXPECT_GT(view.xMax - view.xMin, 0.28);
    // With 256-pixel tiles, 800 pixels at level 10 span 800 × 360 / (256 × 1024), about 1.10°,
    // just under the bound of 1.12°. Level 9 would span about 2.20° and fail, so stopping one
    // level too early is caught.
    EXPECT_LT(view.xMax - view.xMin, 4 * 0.28);

    // A box at the edge of the world is shown at its place, not turned inside out.
    window->ZoomToBox(false, 65.1f, 64.9f, 179.95f, 179.8f);
    // The centre is 179.875°, and a margin of 1.4 × 0.1° = 0.14° reaches 180.015°, past the edge
    // of the world. The view must still end up beside that edge.
    EXPECT_GT(Map().Longitude(), 179);
    EXPECT_GT(Map().CurrentZoom(), 5);
    // Here the latitude runs over: the centre 82.45° plus 1.4 × 2.45° = 3.43° gives 85.88°, beyond
    // the Mercator limit of about 85.05°.
    window->ZoomToBox(false, 84.9f, 80, 20.5f, 20);
    EXPECT_GT(Map().Latitude(), 75);
}

// A parked car's path lies within a few metres: it is shown at the tiles'
// deepest level, not past it where they would only be blown up.
TEST_F(MapWindowTest, ZoomToBoxStopsAtTheTilesDeepestLevel) {
    Init();
    // The provider matters only for its deepest level, 18; the checks need no tile from it.
    ASSERT_TRUE(Map().Tiles().Providers().Add(1025, "Roads", "http://127.0.0.1:1/tiles/{zoom}/{x}/{y}.png", 0, 0, 18, {}));
    const struct {
        int provider, deepest;
    } cases[] = {{1025, 18}, {0, 19}};
    for (const auto &c : cases) {
        Map().Tiles().SetProviderId(c.provider);
        ASSERT_EQ(Map().Tiles().MaxZoom(), c.deepest);
        // Each round starts again from level 10, so reaching the deepest level can only be the
        // work of the ZoomToBox call below.
        Map().ZoomToTileLevel(10);
        // About 3 m by 2 m.
        window->ZoomToBox(false, 55.75002f, 55.75f, 37.60005f, 37.6f);
        EXPECT_EQ(Map().CurrentZoom(), c.deepest) << c.provider;
        // The bounds are floats, which lie about 0.000004° apart near 55.75, so the tolerance
        // leaves room for their rounding.
        EXPECT_NEAR(Map().Latitude(), 55.75001, 1e-5);
        EXPECT_NEAR(Map().Longitude(), 37.600025, 1e-5);
        // A box that needs a shallower level still gets it.
        window->ZoomToBox(false, 55.8f, 55.7f, 37.7f, 37.5f);
        EXPECT_LT(Map().CurrentZoom(), 12) << c.provider;
    }
}

// The view is centred on 0°, 0°, so zero lies well inside on both axes. Each failing check can
// then push just one coordinate over a bound, by as little as 1e-9°.
TEST_F(MapWindowTest, IsPointInViewIncludesTheBounds) {
    Init();
    window->ViewSelected(0, 0);
    const TGeoExtents view = Map().GeographicExtents();
    EXPECT_TRUE(window->IsPointInView(view.yMin, view.xMin));
    EXPECT_TRUE(window->IsPointInView(view.yMax, view.xMax));
    EXPECT_TRUE(window->IsPointInView(0, 0));
    EXPECT_FALSE(window->IsPointInView(view.yMax + 1e-9, 0));
    EXPECT_FALSE(window->IsPointInView(0, view.xMin - 1e-9));
}

TEST_F(MapWindowTest, PixelsOfPointsThatProjectAndNoneOfOthers) {
    Init();
    window->ViewSelected(55.75, 37.6);
    double x = 0, y = 0;
    ASSERT_TRUE(window->LatLonToPixel(55.75, 37.6, x, y));
    // The centre of the 800 x 600 control is pixel 400, 300.
    EXPECT_NEAR(x, 400, 1e-6);
    EXPECT_NEAR(y, 300, 1e-6);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 86° lies beyond the Mercator limit of about 85.05°. NaN and infinity must be refused too, as
    // they have no pixel to be turned into.
    for (const auto &[lat, lon] : {std::pair(86.0, 0.0), std::pair(-86.0, 0.0), std::pair(nan, 0.0),
                                   std::pair(0.0, nan), std::pair(0.0, HUGE_VAL)})
        EXPECT_FALSE(window->LatLonToPixel(lat, lon, x, y)) << lat << " " << lon;

    TSMovePoint object;
    object.X = 37.6;
    object.Y = 55.75;
    ASSERT_TRUE(window->ObjectToPixel(object));
    EXPECT_EQ(QPoint(object.ScreenX, object.ScreenY), QPoint(400, 300));
    object.Y = 89;
    // -7 marks the old value: when the conversion fails, the object keeps its previous screen
    // position.
    object.ScreenX = -7;
    EXPECT_FALSE(window->ObjectToPixel(object));
    EXPECT_EQ(object.ScreenX, -7);
    QPoint pixel(1, 2);
    EXPECT_FALSE(window->ZonePointToPixel({86, 37.6, 0}, pixel));
    EXPECT_EQ(pixel, QPoint(1, 2));
    // A zone point lists latitude first, while an object keeps longitude in X and latitude in Y.
    // Both lead to the same pixel.
    EXPECT_TRUE(window->ZonePointToPixel({55.75, 37.6, 0}, pixel));
    EXPECT_EQ(pixel, QPoint(400, 300));
}

TEST_F(MapWindowTest, SelectingAndFollowingReadObjectsWithoutMakingThem) {
    Init();
    window->ViewSelected(0, 0);
    const TExtents start = Map().Extents();
    window->SelectObject(5);
    window->FollowObject(6);
    // Indexing Objects with an unknown id would insert an empty object, so the two calls above
    // must look the id up instead.
    EXPECT_TRUE(window->Objects.empty());
    // The followed id is remembered even though no such object is known yet.
    EXPECT_EQ(window->SelectedObjectId, 6u);
    window->Objects[7]; // at 0°, 0°: not centred on
    window->SelectObject(7);
    EXPECT_TRUE(SameView(Map().Extents(), start));

    window->Objects[8].X = 37.6;
    window->Objects[8].Y = 55.75;
    // Both methods go through the same checks. The view returns to 0°, 0° first, so the second
    // cannot pass on the first one's result.
    for (auto move : {&TIMapShowForm::SelectObject, &TIMapShowForm::FollowObject}) {
        window->ViewSelected(0, 0);
        (window.get()->*move)(8);
        EXPECT_NEAR(Map().Latitude(), 55.75, 1e-6);
        EXPECT_NEAR(Map().Longitude(), 37.6, 1e-6);
    }
    EXPECT_EQ(window->SelectedObjectId, 8u);
}

TEST_F(MapWindowTest, ASecondMarkTimerKeepsTheMarkerTenSecondsFromThen) {
    window->StartMarkTimer();
    EXPECT_TRUE(window->Marker.Shown);
    ASSERT_TRUE(window->Timer1->isActive());
    // Waits until more than 20 ms of the ten seconds have gone, so that a restart shows as a
    // larger remaining time.
    ASSERT_EVENTUALLY(window->Timer1->remainingTime() < 9980);
    const int before = window->Timer1->remainingTime();
    window->StartMarkTimer();
    EXPECT_GT(window->Timer1->remainingTime(), before);
    EXPECT_EQ(window->Timer1->interval(), 10000);
    // Its tick hides the marker and redraws; the timer then rests.
    window->Timer1->setInterval(1);
    ASSERT_EVENTUALLY(!window->Marker.Shown);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_NE(window->LastRedrawTick, 0u);
}

TEST_F(MapWindowTest, InitMapPutsTheTileCacheInTheFirstFolderThatCanHoldIt) {
    const QString blocked = dataHome.FilePath("file");
    ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly)); // a file where a folder would be
    // The first folder is blocked and the second can be made, so the third is never needed. The
    // list must be set before Init(), which picks the file.
    window->TileCacheFolders = {blocked, dataHome.FilePath("user"), dataHome.FilePath("common")};
    Init();
    TMapTiles &tiles = Map().Tiles();
    EXPECT_EQ(tiles.DiskCacheFilename(), dataHome.FilePath("user/mwtiles.db3"));
    EXPECT_EQ(tiles.CacheSize(TMapTiles::tctRamCache), 150);
    EXPECT_EQ(tiles.CacheSize(TMapTiles::tctDiskCache), 1024);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(MapWindowTest, WithoutAUsableTileCacheFolderTheMessageNamesTheCommonFolder) {
    const QString blocked = dataHome.FilePath("file");
    ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly));
    // A file cannot contain folders, so none of the three can be made; the box then names the last
    // one.
    window->TileCacheFolders = {blocked, blocked + "/user", blocked + "/common"};
    Init();
    EXPECT_EQ(boxes.boxes, QStringList{TIMapShowForm::tr("Could not create the map cache file: '%1'! Disk "
                                                             "caching is off.")
                                               .arg(QDir::toNativeSeparators(blocked + "/common/mwtiles.db3"))});
    EXPECT_EQ(window->MapKind, 2); // the map goes on without a disk cache
    window->ViewSelected(55.75, 37.6);
    EXPECT_NEAR(Map().Latitude(), 55.75, 1e-6);
}

TEST_F(MapWindowTest, TheTileCacheFileIsTheFirstThatCanBeMade) {
    QTemporaryDir root;
    const QString blocked = root.filePath("file");
    ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly)); // a file where a folder would be
    // The chooser receives the function that makes folders, so a test can pass one that only
    // claims success, as the last check does. The chooser must then find the folder absent and
    // return an empty name.
    const auto makeFolder = [](const QString &path) { return QDir().mkpath(path); };
    EXPECT_EQ(TIMapShowForm::ChooseTileCacheFile({blocked, root.filePath("user"), root.filePath("common")}, makeFolder),
              root.filePath("user/mwtiles.db3"));
    EXPECT_EQ(TIMapShowForm::ChooseTileCacheFile({blocked, blocked}, makeFolder), QString());
    // Accepted but not there afterwards does not count either.
    EXPECT_EQ(TIMapShowForm::ChooseTileCacheFile({root.filePath("a")}, [](const QString &) { return true; }),
              QString());
}

TEST_F(MapWindowTest, SaveMapPictureWritesTheBitmapThatPaintMapToGives) {
    Init();
    window->ViewSelected(55.75, 37.6);
    QImage painted;
    window->PaintMapTo(painted);
    // The picture has the size of the control, and comparing sizes first keeps a null image from
    // going further.
    ASSERT_EQ(painted.size(), QSize(800, 600));
    const QString file = dataHome.FilePath("map.bmp");
    ASSERT_TRUE(window->SaveMapPicture(file));

    QProcess gdalinfo;
    // An independent program reads the file, so a mistake shared by Qt's writer and reader would
    // still show. The test needs gdalinfo on the search path.
    gdalinfo.start("gdalinfo", {file});
    ASSERT_TRUE(gdalinfo.waitForFinished(60000));
    const QString info = QString::fromUtf8(gdalinfo.readAllStandardOutput());
    EXPECT_TRUE(info.contains("Driver: BMP")) << info.toStdString();
    EXPECT_TRUE(info.contains("Size is 800, 600")) << info.toStdString();
    // Both images are brought to one pixel format, so only colours are compared and not how they
    // are stored.
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), painted.convertToFormat(QImage::Format_RGB32));

    EXPECT_FALSE(window->SaveMapPicture(dataHome.FilePath("missing/map.bmp")));
}

TEST_F(MapWindowTest, GeometryOverTheWindowsStateTakesItsHeightSwitchZonesAndProjector) {
    EXPECT_EQ(window->Distance(1, 0, 400, 55.75, 37.6, 55.75, 37.6), 0);
    window->UseHeight = true;
    // The two points are the same, so the ground distance is zero and 800 = 2 × 400 comes from the
    // heights alone, counted once UseHeight is on.
    EXPECT_EQ(window->Distance(2, 0, 400, 55.75, 37.6, 55.75, 37.6), 800);
    TZone &depot = window->Zones[4];
    depot.Name = "Depot";
    // The zone is neither active nor visible, yet its name is still found: the lookup does not
    // depend on these switches.
    depot.Active = depot.Visible = false;
    depot.Points = {{55.75, 37.6, 0}};
    depot.Radius = 500;
    EXPECT_EQ(window->FirstZoneNameAtPoint(55.75f, 37.6f), "Depot");
    double lon = 37.6, lat = 55.75;
    // Before Init() there is no projector, so the conversion reports failure.
    EXPECT_FALSE(window->DegreesToProj(lon, lat));
    Init();
    lon = 37.6, lat = 89;
    // Degrees are replaced in place by projected metres. Latitude 89° is brought down to 85°
    // first, which is why the expected point is computed from 85.
    ASSERT_TRUE(window->DegreesToProj(lon, lat));
    double x, y;
    Map().Projector().Forward(37.6, 85, x, y);
    EXPECT_NEAR(lon, x, 1e-3);
    EXPECT_NEAR(lat, y, 1e-3);
}

TEST_F(MapWindowTest, ClosingHidesTheWindowInTheMovingMode) {
    Init();
    window->show();
    window->MapMode = 3;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    // Closing also resets the mode, so a window shown again does not start in the moving mode.
    EXPECT_EQ(window->MapMode, 0);
}
