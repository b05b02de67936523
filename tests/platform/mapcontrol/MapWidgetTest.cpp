/*
 * Drives a whole map widget with synthetic mouse and wheel events and checks the view, the
 * callbacks and the painted picture that result. The tests start from one fixture, a 640 x 480 map
 * at level 12 without tiles, animation or inertia, whose counter notes changes of the extents.
 * Events go straight to the widget with made-up time stamps, so many tests need no window; those
 * on coasting and gliding show it first. Zooms are checked by turning a pixel into longitude and
 * latitude before the gesture and back into a pixel after it.
 */
#include "tests/support/Eventually.h"
#include "MapWidgetEvents.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/MapDecorations.h"
#include "platform/mapcontrol/MapFrameStage.h"
#include "platform/mapcontrol/MapWinMap.h"

#include <QPainter>
#include <QTest>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <proj.h>
#include <vector>

using namespace MapEvents;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A map as the map window sets it up, centred on Moscow at level 12.
struct MapFixture : ::testing::Test {
    TMapWinMap map;
    // Counts calls of OnExtentsChanged as long as the fixture's own handler is attached; a test
    // that replaces it has to count for itself.
    int extentsChanges = 0;

    MapFixture() {
        map.resize(640, 480);
        map.SetTileProvider(-1); // no tiles: the frame is the plain background
        map.SetSendMouseDown(true);
        map.SetSendMouseUp(true);
        map.SetSendMouseMove(true);
        // Gliding and coasting are off, so that a view is final as soon as the event that changed
        // it returns; the tests of those two switch them on.
        map.SetAnimationOnZooming(TMapWinMap::asOff);
        map.SetInertiaOnPanning(TMapWinMap::asOff);
        map.SetLongitude(37.62);
        map.SetLatitude(55.75);
        map.SetCurrentZoom(12);
        // Attached last, so the calls above aren't counted and each test starts from zero.
        map.OnExtentsChanged = [this] { ++extentsChanges; };
    }

    void Show() {
        map.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    }

    // Frames that paint as slowly as on a busy machine.
    void SlowFrames() {
        // The overlay runs as part of painting a frame, so its sleep makes the frame take at least
        // 60 ms. Painting one at once gives the map a slow frame to judge by before the next
        // gesture.
        map.OnDrawBackBuffer = [](QPainter &) { QThread::msleep(60); };
        map.PaintFrame();
    }

    // Longitude goes in x and latitude in y. The results of the two conversions aren't checked, so
    // the pixel must lie on the map.
    QPointF GeoAt(QPointF pixel) const {
        double x, y, lon, lat;
        map.PixelToProj(pixel.x(), pixel.y(), x, y);
        map.Projector().Inverse(x, y, lon, lat);
        return {lon, lat};
    }

    // The way back from GeoAt, through the view as it is now. With GeoAt called before a zoom and
    // this after it, the pair tells where a place on the ground has moved to in the window.
    QPointF PixelOf(QPointF geo) const {
        double x, y, px, py;
        map.Projector().Forward(geo.x(), geo.y(), x, y);
        map.ProjToPixel(x, y, px, py);
        return {px, py};
    }
};

// A tolerance of 0 demands equal bounds, for tests in which the view must not have been touched.
void ExpectSameBox(const TExtents &a, const TExtents &b, double tolerance = 1e-6) {
    EXPECT_NEAR(a.xMin, b.xMin, tolerance);
    EXPECT_NEAR(a.yMin, b.yMin, tolerance);
    EXPECT_NEAR(a.xMax, b.xMax, tolerance);
    EXPECT_NEAR(a.yMax, b.yMax, tolerance);
}

// Works on its own copy of the box; a positive dy moves it north.
TExtents Shifted(TExtents box, double dx, double dy) {
    box.xMin += dx, box.xMax += dx, box.yMin += dy, box.yMax += dy;
    return box;
}

// A stage that fills the frame and notes when it painted.
struct FillStage : TMapFrameStage {
    // The stages and the overlay write to one list, so the order of its entries is the order of
    // painting. It is held by reference and must outlive the stage.
    std::vector<QString> &log;
    QString name;
    QColor colour;
    QRect area;
    FillStage(std::vector<QString> &l, QString n, QColor c, QRect a) : log(l), name(n), colour(c), area(a) {}
    void Paint(QPainter &painter, const TMapView &) override {
        log.push_back(name);
        painter.fillRect(area, colour);
    }
};

// QRect's bottom() and right() are the last row and column inside it, hence <= in both loops. The
// area must lie within the image.
bool AllPixels(const QImage &image, const QRect &area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

TEST_F(MapFixture, CentreAndLevelAsSet) {
    EXPECT_EQ(map.CurrentZoom(), 12);
    EXPECT_NEAR(map.Latitude(), 55.75, 1e-9);
    EXPECT_NEAR(map.Longitude(), 37.62, 1e-9);
    // At 156543.034 / 4096 = 38.2 m per pixel, 640 pixels cover about 24.5 km.
    EXPECT_NEAR(map.Extents().Width(), 640 * TMapView::Resolution(12), 1e-6);
    // Values that do not project change nothing and say so.
    const TExtents before = map.Extents();
    // 86 is past the Mercator limit of about 85.05 degrees.
    EXPECT_FALSE(map.SetLatitude(86));
    EXPECT_FALSE(map.SetLatitude(NaN));
    EXPECT_FALSE(map.SetLongitude(NaN));
    // Preset, so that the check for 5 shows refused conversions leaving their outputs alone.
    double px = 5, py = 5;
    EXPECT_FALSE(map.ProjToPixel(NaN, 0, px, py));
    EXPECT_FALSE(map.PixelToProj(0, INFINITY, px, py));
    EXPECT_EQ(px, 5);
    ExpectSameBox(map.Extents(), before, 0);
    EXPECT_EQ(extentsChanges, 0);
    EXPECT_FALSE(map.SetExtents({}));
    EXPECT_FALSE(map.SetExtents({NaN, 0, 1, 1}));
    EXPECT_EQ(extentsChanges, 0);
    EXPECT_TRUE(map.GeoProjection().ExportToProj4().contains("+proj=merc"));
    EXPECT_FALSE(map.GeoProjection().Name().isEmpty());
}

TEST_F(MapFixture, GeographicExtentsAgreeWithProj) {
    PJ_CONTEXT *context = proj_context_create();
    PJ *raw = proj_create_crs_to_crs(context, "EPSG:3857", "EPSG:4326", nullptr);
    // EPSG:4326 gives latitude first. The normalized transformation puts longitude first, so lam
    // and phi hold what their names say; without it the two would be swapped. It is a new object
    // beside raw, and both have to be destroyed.
    PJ *toDegrees = proj_normalize_for_visualization(context, raw);
    for (int level : {4, 12, 18}) {
        map.SetCurrentZoom(level);
        const TExtents box = map.Extents();
        const TGeoExtents geo = map.GeographicExtents();
        // Two opposite corners are enough: in this projection longitude depends on x alone and
        // latitude on y alone.
        const PJ_COORD low = proj_trans(toDegrees, PJ_FWD, proj_coord(box.xMin, box.yMin, 0, 0));
        const PJ_COORD high = proj_trans(toDegrees, PJ_FWD, proj_coord(box.xMax, box.yMax, 0, 0));
        EXPECT_NEAR(geo.xMin, low.lp.lam, 1e-9);
        EXPECT_NEAR(geo.yMin, low.lp.phi, 1e-9);
        EXPECT_NEAR(geo.xMax, high.lp.lam, 1e-9);
        EXPECT_NEAR(geo.yMax, high.lp.phi, 1e-9);
        EXPECT_LT(geo.yMin, 55.75);
        EXPECT_GT(geo.yMax, 55.75);
    }
    proj_destroy(toDegrees);
    proj_destroy(raw);
    proj_context_destroy(context);
}

TEST_F(MapFixture, ADragPansByTheDraggedPixels) {
    const TExtents before = map.Extents();
    const double r = TMapView::Resolution(12);
    Drag(&map, {100, 100}, {150, 80});
    // The ground follows the pointer, so the box goes the other way: 50 pixels to the right move
    // it 50 * 38.2 = 1911 m west, and 20 pixels up move it 764 m south.
    ExpectSameBox(map.Extents(), Shifted(before, -50 * r, -20 * r), 1e-6);
    // The release comes at the place of the last move and so brings no further change.
    EXPECT_EQ(extentsChanges, 3); // one per move
    EXPECT_FALSE(map.IsCoasting());
}

// Child widgets stay where their owner puts them, whatever the view does, and lie over the map.
TEST_F(MapFixture, ChildWidgetsStayPut) {
    // As a local it is destroyed before the fixture's map and takes itself off its parent, so the
    // map doesn't try to delete it.
    QWidget marker(&map);
    marker.setGeometry(50, 60, 15, 15);
    // A plain child QWidget doesn't fill its background without this, and the pixel check would
    // see the map instead.
    marker.setAutoFillBackground(true);
    marker.setPalette(QPalette(Qt::magenta));
    Show();
    Drag(&map, {300, 300}, {200, 250});
    Wheel(&map, {100, 100}, 120);
    map.Resize(600, 450);
    EXPECT_EQ(marker.geometry(), QRect(50, 60, 15, 15));
    // The grab renders child widgets too; (57, 67) is the middle of the 15 x 15 marker.
    EXPECT_EQ(map.grab().toImage().pixel(57, 67), QColor(Qt::magenta).rgb());
}

TEST_F(MapFixture, TheWheelZoomsAboutThePointer) {
    // Each pass goes up one level and then down two, so the passes start at levels 12, 11 and 10
    // and the last one ends at 9.
    for (QPointF at : {QPointF(320, 240), QPointF(17, 400), QPointF(600, 33)}) {
        const QPointF geo = GeoAt(at);
        const int level = map.CurrentZoom();
        Wheel(&map, at, 120);
        EXPECT_EQ(map.CurrentZoom(), level + 1);
        QPointF now = PixelOf(geo);
        EXPECT_NEAR(now.x(), at.x(), 1);
        EXPECT_NEAR(now.y(), at.y(), 1);
        // -240 is two notches, from level + 1 to level - 1. The place under the pointer must hold
        // across both levels.
        Wheel(&map, at, -240);
        EXPECT_EQ(map.CurrentZoom(), level - 1);
        now = PixelOf(geo);
        EXPECT_NEAR(now.x(), at.x(), 1);
        EXPECT_NEAR(now.y(), at.y(), 1);
    }
    // Half notches add up to one level.
    const int level = map.CurrentZoom();
    // 120 is one notch. The first 60 is kept as a remainder and changes nothing until the second
    // completes it.
    Wheel(&map, {300, 200}, 60);
    EXPECT_EQ(map.CurrentZoom(), level);
    Wheel(&map, {300, 200}, 60);
    EXPECT_EQ(map.CurrentZoom(), level + 1);
}

TEST_F(MapFixture, ZoomInAndOutModes) {
    map.SetCursorMode(TMapWinMap::cmZoomIn);
    // Taken before the drag, since the drag changes the view that these pixels refer to. The upper
    // left corner gives xMin and yMax, the lower right one the other two.
    TExtents box;
    map.PixelToProj(100, 100, box.xMin, box.yMax);
    map.PixelToProj(300, 250, box.xMax, box.yMin);
    Drag(&map, {100, 100}, {300, 250});
    EXPECT_EQ(map.CurrentZoom(), 13); // 200 x 150 pixels fit once doubled, not twice
    const TExtents shown = map.Extents();
    EXPECT_LE(shown.xMin, box.xMin);
    EXPECT_GE(shown.xMax, box.xMax);
    EXPECT_NEAR((shown.xMin + shown.xMax) / 2, (box.xMin + box.xMax) / 2, 1e-6);
    EXPECT_NEAR((shown.yMin + shown.yMax) / 2, (box.yMin + box.yMax) / 2, 1e-6);

    // A box without height zooms in one level about its middle.
    const QPointF middle = GeoAt({200, 100});
    // A box without area can't be fitted to a level. Its middle stays at pixel 200 instead of
    // going to the view's centre at 320, as it does for a proper box.
    Drag(&map, {100, 100}, {300, 100});
    EXPECT_EQ(map.CurrentZoom(), 14);
    EXPECT_NEAR(PixelOf(middle).x(), 200, 1);
    map.SetCurrentZoom(13);

    const QPointF geo = GeoAt({200, 300});
    // Press and release at one point count as a click and not as a box, and zoom about that point.
    Click(&map, {200, 300});
    EXPECT_EQ(map.CurrentZoom(), 14);
    EXPECT_NEAR(PixelOf(geo).x(), 200, 1);
    map.SetCursorMode(TMapWinMap::cmZoomOut);
    Click(&map, {200, 300});
    EXPECT_EQ(map.CurrentZoom(), 13);
    EXPECT_NEAR(PixelOf(geo).y(), 300, 1);
}

TEST_F(MapFixture, SelectionModeLeavesTheViewAlone) {
    map.SetCursorMode(TMapWinMap::cmSelection);
    const TExtents before = map.Extents();
    Drag(&map, {100, 100}, {300, 200});
    Wheel(&map, {100, 100}, 120);
    Click(&map, {50, 60});
    ExpectSameBox(map.Extents(), before, 0);
    EXPECT_EQ(extentsChanges, 0);
}

TEST_F(MapFixture, MouseEventsCarryTheirCodes) {
    std::vector<std::array<int, 5>> seen; // kind (0 down, 1 up, 2 move), button, shift, x, y
    // Buttons are reported as 1 for left, 2 for right and 4 for middle, and the shift argument as
    // 1 for Shift, 2 for Control and 4 for Alt. Several at once are added up.
    map.OnMouseDown = [&](int b, int s, int x, int y) { seen.push_back({0, b, s, x, y}); };
    map.OnMouseUp = [&](int b, int s, int x, int y) { seen.push_back({1, b, s, x, y}); };
    map.OnMouseMove = [&](int b, int s, int x, int y) { seen.push_back({2, b, s, x, y}); };
    map.SetCursorMode(TMapWinMap::cmSelection);
    Press(&map, {10, 20}, Qt::LeftButton, Qt::ShiftModifier);
    // The fraction is cut off, not rounded: x 11.7 arrives as 11.
    Move(&map, {11.7, 21}, Qt::LeftButton, Qt::ShiftModifier);
    Release(&map, {12, 22}, Qt::LeftButton, Qt::ShiftModifier);
    Press(&map, {30, 40}, Qt::RightButton, Qt::ControlModifier);
    // Control and Alt together give 2 + 4 = 6.
    Release(&map, {30, 40}, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier);
    Press(&map, {5, 6}, Qt::MiddleButton, Qt::AltModifier);
    // A move has no button of its own and reports those held: right and middle make 2 + 4 = 6.
    Move(&map, {7, 8}, Qt::MiddleButton | Qt::RightButton);
    const std::vector<std::array<int, 5>> expected = {
        {0, 1, 1, 10, 20}, {2, 1, 1, 11, 21}, {1, 1, 1, 12, 22}, {0, 2, 2, 30, 40},
        {1, 2, 6, 30, 40}, {0, 4, 4, 5, 6},   {2, 6, 0, 7, 8},
    };
    EXPECT_EQ(seen, expected);

    // Without the right-button trap, and with the reports switched off, nothing comes.
    seen.clear();
    // With the trap off, neither the press nor the release of the right button is reported,
    // although sending is still on at this point.
    map.SetTrapRMouseDown(false);
    Press(&map, {30, 40}, Qt::RightButton);
    Release(&map, {30, 40}, Qt::RightButton);
    map.SetSendMouseDown(false);
    map.SetSendMouseUp(false);
    map.SetSendMouseMove(false);
    Click(&map, {1, 1});
    Move(&map, {2, 2}, Qt::NoButton);
    EXPECT_TRUE(seen.empty());
}

// The overlay paints on every paint, after the tile and layer stages, and
// its pixels lie over theirs.
TEST_F(MapFixture, TheOverlayComesOncePerPaintAfterTheStages) {
    std::vector<QString> log;
    // The tiles cover the frame, the layers its left half, and the overlay a 40 x 40 square across
    // the border at x = 320. Each region checked below therefore has one known painter on top.
    FillStage tiles(log, "tiles", Qt::red, QRect(0, 0, 640, 480));
    FillStage layers(log, "layers", Qt::green, QRect(0, 0, 320, 480));
    map.SetTileStage(&tiles);
    map.SetLayerStage(&layers);
    // The decorations are drawn into the frame too and could cover pixels that are checked.
    map.SetShowZoomBar(false);
    map.SetScalebarVisible(false);
    map.OnDrawBackBuffer = [&](QPainter &painter) {
        log.push_back("overlay");
        painter.fillRect(QRect(300, 0, 40, 40), Qt::blue);
    };
    QImage image = map.PaintFrame();
    EXPECT_EQ(log, (std::vector<QString>{"tiles", "layers", "overlay"}));
    EXPECT_TRUE(AllPixels(image, QRect(0, 100, 300, 300), qRgb(0, 255, 0)));
    EXPECT_TRUE(AllPixels(image, QRect(340, 100, 300, 300), qRgb(255, 0, 0)));
    EXPECT_TRUE(AllPixels(image, QRect(300, 0, 40, 40), qRgb(0, 0, 255)));

    Show();
    // Showing the window paints by itself, so the log starts afresh before the counted paints.
    log.clear();
    // A repaint is done before the call returns, whereas update() may merge several requests into
    // one paint and spoil the count.
    for (int i = 0; i < 3; ++i)
        map.repaint();
    // The stages' frame is kept while the view stays; the overlay comes every time.
    EXPECT_EQ(std::count(log.begin(), log.end(), "overlay"), 3);
    EXPECT_EQ(log.back(), "overlay");
    log.clear();
    // Redraw gives up the kept frame, so the next paint runs the stages again although the view is
    // unchanged.
    map.Redraw();
    map.repaint();
    EXPECT_EQ(log, (std::vector<QString>{"tiles", "layers", "overlay"}));
    // The stages are locals and die before the fixture's map, so they have to be detached while
    // they still exist.
    map.SetTileStage(nullptr);
    map.SetLayerStage(nullptr);
}

// An overlay that fails leaves a frame with its decorations and one debug line.
TEST_F(MapFixture, AFailingOverlayDoesNotTakeTheFrameDown) {
    QStringList lines;
    // The sink refers to a local list, so the previous one is kept to be put back.
    const DebugLogSink previous = SetDebugLogSink([&](const QString &line) { lines << line; });
    const QImage plain = map.PaintFrame();
    map.OnDrawBackBuffer = [](QPainter &painter) {
        // Painted before the throw, so the frame must still show it next to the decorations.
        painter.fillRect(QRect(300, 200, 10, 10), Qt::black);
        throw std::runtime_error("no zones");
    };
    const QImage painted = map.PaintFrame();
    // Put back ahead of the assertions: a failing ASSERT leaves the test at once, and a sink that
    // refers to the dead list would stay behind.
    SetDebugLogSink(previous);
    EXPECT_EQ(painted.pixel(305, 205), qRgb(0, 0, 0));
    EXPECT_EQ(painted.pixel(20, 20), plain.pixel(20, 20)); // the zoom bar is there
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("no zones"));
}

TEST_F(MapFixture, ExtentsChangedOncePerChangeAndNeverWhileDetached) {
    map.SetCurrentZoom(13);
    EXPECT_EQ(extentsChanges, 1);
    map.SetCurrentZoom(13);
    EXPECT_EQ(extentsChanges, 1); // no change, no event
    // The same box moved 1 km east still fits its level, and the call as a whole gives a single
    // event.
    map.SetExtents(Shifted(map.Extents(), 1000, 0));
    EXPECT_EQ(extentsChanges, 2);
    map.Resize(500, 400);
    EXPECT_EQ(extentsChanges, 3);
    Wheel(&map, {10, 10}, 120);
    EXPECT_EQ(extentsChanges, 4);

    // Detached while the view is set, attached again and called, as the map window does.
    const std::function<void()> handler = map.OnExtentsChanged;
    // Calling an empty std::function throws, so the map has to test the handler before each call.
    map.OnExtentsChanged = nullptr;
    map.SetLatitude(50);
    map.SetLongitude(30);
    Drag(&map, {10, 10}, {40, 40});
    // Attaching doesn't make up for the changes missed meanwhile: the count is still 4.
    map.OnExtentsChanged = handler;
    EXPECT_EQ(extentsChanges, 4);
    map.SetCurrentZoom(3);
    EXPECT_EQ(extentsChanges, 5);

    // A handler that detaches and re-attaches itself survives doing so.
    int own = 0;
    // Assigning nullptr destroys the closure held in the member. The map therefore has to run a
    // copy of it, or the captures would vanish under the running handler.
    map.OnExtentsChanged = [&] {
        ++own;
        const auto self = map.OnExtentsChanged;
        map.OnExtentsChanged = nullptr;
        map.OnExtentsChanged = self;
    };
    map.SetCurrentZoom(4);
    map.SetCurrentZoom(5);
    EXPECT_EQ(own, 2);
}

TEST_F(MapFixture, InertiaStates) {
    Show();
    const double r = TMapView::Resolution(12);
    for (int state : {TMapWinMap::asOff, TMapWinMap::asOn}) {
        map.SetInertiaOnPanning(state);
        const TExtents before = map.Extents();
        // Three moves 10 ms apart cover the 100 pixels and the release follows 10 ms later, which
        // is fast enough to coast when inertia is on.
        Drag(&map, {300, 200}, {400, 200});
        // The release leaves the view where the drag put it; only then it may coast.
        ExpectSameBox(map.Extents(), Shifted(before, -100 * r, 0), 1e-6);
        EXPECT_EQ(map.IsCoasting(), state != TMapWinMap::asOff) << state;
        // Waits for the coasting to end, so that the box compared next is final and the following
        // pass starts at rest.
        ASSERT_EVENTUALLY(!map.IsCoasting());
        if (state != TMapWinMap::asOff) {
            // The drag itself accounts for 100 pixels, so coasting has to add more than 50.
            EXPECT_LT(map.Extents().xMin, before.xMin - 150 * r) << state; // coasted on, westwards
            EXPECT_NEAR(map.Extents().yMin, before.yMin, 1e-6);
        }
    }
    // Held still before letting go, the map stays.
    map.SetInertiaOnPanning(TMapWinMap::asOn);
    Press(&map, {300, 200});
    Move(&map, {400, 200});
    // Only the time stamps advance and nothing sleeps, so the map must judge the pause by the
    // events' stamps and not by the clock.
    Pause(300);
    Release(&map, {400, 200});
    EXPECT_FALSE(map.IsCoasting());

    // The automatic state coasts only while frames paint quickly; these are slow.
    SlowFrames();
    map.SetInertiaOnPanning(TMapWinMap::asAuto);
    Drag(&map, {300, 200}, {400, 200});
    EXPECT_FALSE(map.IsCoasting());
}

TEST_F(MapFixture, AnimationStates) {
    Show();
    // The automatic state comes last because SlowFrames leaves its slow overlay in place for the
    // rest of the test.
    for (int state : {TMapWinMap::asOff, TMapWinMap::asOn, TMapWinMap::asAuto}) {
        if (state == TMapWinMap::asAuto)
            SlowFrames(); // it glides only while frames paint quickly
        map.SetAnimationOnZooming(state);
        const int level = map.CurrentZoom();
        Wheel(&map, {200, 200}, 120);
        // The view is the new one at once; only the picture glides.
        EXPECT_EQ(map.CurrentZoom(), level + 1);
        EXPECT_EQ(map.IsAnimating(), state == TMapWinMap::asOn) << state;
        // Lets a running glide finish before the next pass begins.
        ASSERT_EVENTUALLY(!map.IsAnimating());
    }
}

TEST_F(MapFixture, ZoomBarAndScaleBarShowInThePicture) {
    // Without tiles the background has a single colour, so one pixel from the middle stands for
    // all of it.
    const QRgb background = map.PaintFrame().pixel(320, 240);
    const QRect zoomBar = TZoomBar().Rect();
    const QRect scaleBar(10, 440, 100, 30);
    map.SetShowZoomBar(false);
    map.SetScalebarVisible(false);
    QImage plain = map.PaintFrame();
    EXPECT_TRUE(AllPixels(plain, zoomBar, background));
    EXPECT_TRUE(AllPixels(plain, scaleBar, background));
    map.SetShowZoomBar(true);
    map.SetScalebarVisible(true);
    QImage decorated = map.PaintFrame();
    EXPECT_FALSE(AllPixels(decorated, zoomBar, background));
    EXPECT_FALSE(AllPixels(decorated, scaleBar, background));
    // The decorations keep to their places at the edge and leave the middle of the map free.
    EXPECT_TRUE(AllPixels(decorated, QRect(200, 100, 300, 200), background));
    // Its "+" button zooms in about the centre, its track goes to a level, its "-" out.
    Click(&map, {21, 21});
    EXPECT_EQ(map.CurrentZoom(), 13);
    EXPECT_NEAR(map.Latitude(), 55.75, 1e-9);
    const int top = TZoomBar().Rect().top() + 22 + 5; // below the "+" button
    // The track has 6 pixels per level with the deepest at the top, and + 3 aims at the middle of
    // the step for level 7. These figures repeat the bar's layout and have to change with it.
    Click(&map, QPointF(21, top + (TMapView::MaxLevel - 7) * 6 + 3));
    EXPECT_EQ(map.CurrentZoom(), 7);
    Click(&map, QPointF(21, TZoomBar().Rect().bottom() - 5));
    EXPECT_EQ(map.CurrentZoom(), 6);
    // One for each click; hiding and showing the decorations raises none.
    EXPECT_EQ(extentsChanges, 3);
}

TEST_F(MapFixture, MeasuringAlongClicks) {
    map.Measuring().SetMeasuringType(0);
    map.SetCursorMode(TMapWinMap::cmMeasure);
    const QPointF clicks[] = {{100, 100}, {300, 150}, {250, 400}};
    std::vector<TMeasuring::Point> expected;
    for (QPointF at : clicks) {
        // Worked out from the pixels before the clicks, so the expected points don't come from the
        // measuring under test.
        const QPointF geo = GeoAt(at);
        expected.push_back({geo.x(), geo.y(), 0, 0});
    }
    Click(&map, clicks[0]);
    Click(&map, clicks[1]);
    // The sequence holds two presses at one spot, yet it must add that point once and finish the
    // measurement: three points in all, not four.
    DoubleClick(&map, clicks[2]);
    EXPECT_EQ(extentsChanges, 0);
    ASSERT_EQ(map.Measuring().PointCount(), 3);
    EXPECT_TRUE(map.Measuring().IsFinished());
    EXPECT_NEAR(map.Measuring().Length(), TMeasuring::LineLength(expected), 1e-6);
    // A drag in the measuring mode moves the map and adds nothing.
    Drag(&map, {100, 100}, {200, 100});
    EXPECT_EQ(map.Measuring().PointCount(), 3);
    EXPECT_GT(extentsChanges, 0);
    // Leaving the mode clears the measurement.
    map.SetCursorMode(TMapWinMap::cmPan);
    EXPECT_EQ(map.Measuring().PointCount(), 0);
}

TEST_F(MapFixture, ThePaintedFrameEqualsTheWidgetsGrab) {
    // Antialiased strokes and text blend colours at their edges, so even a small difference
    // between the two ways of painting shows up.
    map.OnDrawBackBuffer = [](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::darkBlue, 3));
        painter.drawEllipse(QPointF(320.5, 240.5), 60, 40);
        painter.drawText(20, 300, "Map");
    };
    map.Measuring().SetMeasuringType(1);
    map.SetCursorMode(TMapWinMap::cmMeasure);
    for (QPointF at : {QPointF(200, 200), QPointF(400, 220), QPointF(380, 380)})
        Click(&map, at);
    map.Measuring().Finish();
    Show();
    // Images of different formats compare unequal, so both are first brought to one format without
    // alpha.
    const QImage painted = map.PaintFrame().convertToFormat(QImage::Format_RGB32);
    const QImage grabbed = map.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(painted.size(), grabbed.size());
    EXPECT_TRUE(painted == grabbed);
}

TEST_F(MapFixture, CursorsByModeAndOwner) {
    // No mode has been set yet: the open hand belongs to panning, the mode a map starts in.
    EXPECT_EQ(map.cursor().shape(), Qt::OpenHandCursor);
    map.SetCursorMode(TMapWinMap::cmZoomIn);
    EXPECT_EQ(map.cursor().shape(), Qt::BitmapCursor);
    // The owner's cursor wins over the one for the zoom-in mode until the map default is asked for
    // again; from then on the mode decides.
    map.SetUDCursorHandle(QCursor(Qt::PointingHandCursor));
    map.SetMapCursor(TMapWinMap::crsrUserDefined);
    EXPECT_EQ(map.cursor().shape(), Qt::PointingHandCursor);
    map.SetMapCursor(TMapWinMap::crsrMapDefault);
    map.SetCursorMode(TMapWinMap::cmSelection);
    EXPECT_EQ(map.cursor().shape(), Qt::ArrowCursor);
}
