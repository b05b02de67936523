// The overlay on a raster image draws the same pixels whether its shapes go
// straight onto the painter or through what it keeps and copies.

#include "workstation/map/overlay/IMapPixels.h"
#include "workstation/map/overlay/MapOverlay.h"
#include "workstation/map/overlay/OverlayLook.h"
#include "workstation/map/overlay/ScreenPath.h"
#include "workstation/map/overlay/ZoneLayerSource.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A degree is a thousand pixels; metres are the degrees; the view's left
// and top edge move with Pan.
class TLinearPixels : public IMapPixels {
public:
    QPointF Pan;
    bool LatLonToPixel(double lat, double lon, double &x, double &y) const override {
        double mx, my;
        DegreesToMetres(lat, lon, mx, my);
        const TPixelGrid grid = Grid();
        x = mx * grid.ScaleX + grid.OffsetX;
        y = my * grid.ScaleY + grid.OffsetY;
        return true;
    }
    QPointF Shift; // of the metres: another projection
    bool DegreesToMetres(double lat, double lon, double &x, double &y) const override {
        x = lon + Shift.x();
        y = lat + Shift.y();
        return true;
    }
    TPixelGrid Grid() const override { return {true, 1000, 1000, -Pan.x(), -Pan.y()}; }
    TPathPixels::TView View() const override {
        return {TExtents{Pan.x(), Pan.y(), 0, 0}, QSize(640, 480), 15};
    }
};

class TNoZones : public IZoneLayerSource {
public:
    TZonesList &DrawnZones() override { return zones; }
    const TZone *ZoneWithHandles() const override { return nullptr; }
    TZonesList zones;
};

TTrackPoint PointAt(double x, double y, float speed, float course) {
    TTrackPoint point;
    point.O_X = float(x / 1000);
    point.O_Y = float(y / 1000);
    point.O_VEL = speed;
    point.O_CUR = course;
    point.Flags = tpNavValid;
    return point;
}

class OverlayCopiesTest : public ::testing::Test {
protected:
    TSMovePointSet objects, userObjects;
    TTrackSet paths;
    TSMovePoint marker;
    std::vector<TTrackPoint> ruler;
    QList<QImage> pictures, eventIcons, zoneIcons;
    TLinearPixels pixels;
    TNoZones zones;
    quint64 selected = 6;
    TMapOverlay overlay{pixels, zones, {objects, userObjects, paths, marker, ruler, pictures, eventIcons, zoneIcons}};

    OverlayCopiesTest() {
        QImage icon(17, 17, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor(200, 0, 200, 128));
        eventIcons = {icon, icon, icon, icon};
    }

    // A wandering path of the object: short steps, now and then a long one
    // or one out of the view, slow runs, the speeds all over the range.
    TTrackContainer &WanderingPath(quint32 key, quint64 objectId, int points, quint32 seed) {
        auto &path = paths[key];
        path = std::make_shared<TTrackContainer>();
        path->ObjectId = objectId;
        path->LoadState = TTrackLoadState::Ready;
        path->Color = 0x8000FF;
        QRandomGenerator random(seed);
        double x = 320, y = 240;
        for (int i = 0; i < points; ++i) {
            const double reach = i % 97 == 0 ? 300 : i % 41 == 0 ? 40 : 4;
            x = std::clamp(x + random.bounded(2 * reach) - reach, -200.0, 840.0);
            y = std::clamp(y + random.bounded(2 * reach) - reach, -200.0, 680.0);
            const float speed = (i / 7) % 5 == 0 ? 0.5f : float(random.bounded(130));
            path->Points.push_back(PointAt(x, y, speed, float(random.bounded(360))));
        }
        return *path;
    }

    QImage Drawn(TMapOverlay &drawing, bool copies) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(240, 236, 228));
        QPainter painter(&image);
        TOverlayLook look;
        look.Copies = copies;
        look.Selected = selected;
        drawing.Draw(painter, look);
        return image;
    }

    // Objects with tails, labels, vectors and symbols, see-through pictures
    // among them, some over the view's edges and a heap over each other.
    void Fleet() {
        QImage vehicle(24, 24, QImage::Format_ARGB32_Premultiplied);
        vehicle.fill(QColor(0, 90, 200, 160));
        // As pictures come from files: not premultiplied, opaque inside, see-through at the rim.
        QImage loaded(20, 20, QImage::Format_ARGB32);
        loaded.fill(QColor(200, 40, 0, 90));
        QPainter(&loaded).fillRect(4, 4, 12, 12, QColor(250, 250, 0));
        pictures = {vehicle, loaded};
        QRandomGenerator random(11);
        for (quint64 id = 1; id <= 120; ++id) {
            TSMovePoint &object = objects[id];
            // Some near or over the edges, where tails and marks are cut.
            const double x = random.bounded(700.0) - 30, y = random.bounded(560.0) - 40;
            object.X = x / 1000;
            object.Y = y / 1000;
            object.ShowOnMap = true;
            object.MapText = id % 9 == 0 ? QStringLiteral("W") : QStringLiteral("Truck %1 · ж").arg(id);
            object.Speed = id % 5 == 0 ? 0 : float(random.bounded(140));
            object.Course = float(random.bounded(360.0));
            object.IconType = id % 4 == 0 ? 0 : 1;
            object.MapSymbol = int(id / 4 % 2);
            object.LabelColor = id % 3 ? 0x00FFFF : 0xC0FFC0;
            object.LabelTextColor = id % 2 ? 0 : 0x800000;
            for (int i = 0; i < int(id % 9); ++i) {
                const double reach = id % 7 == 0 ? 90 : 9;
                object.Tail.push_back(TCoordPoint{0, (x - reach * (8 - i)) / 1000, (y + reach * (i % 3)) / 1000});
            }
        }
        AddCrowd();
        // A heap of symbols over each other, the selected one among them.
        for (quint64 id : {200, 201, 202, 6}) {
            TSMovePoint &object = objects[id];
            object.X = (300 + double(id % 7) * 3) / 1000;
            object.Y = (300 + double(id % 5) * 2) / 1000;
            object.ShowOnMap = true;
            object.MapText = QStringLiteral("Heap");
            object.IconType = 0;
            object.MapSymbol = int(id % 2);
        }
    }

    // A crowd where see-through symbols, labels and tails lie over one another.
    void AddCrowd() {
        QRandomGenerator random(23);
        for (quint64 id = 300; id < 420; ++id) {
            TSMovePoint &object = objects[id];
            const double x = 200 + random.bounded(120.0), y = 120 + random.bounded(90.0);
            object.X = x / 1000;
            object.Y = y / 1000;
            object.ShowOnMap = true;
            object.MapText = QStringLiteral("C%1").arg(id);
            object.Speed = float(random.bounded(60));
            object.Course = float(random.bounded(360.0));
            object.IconType = id % 3 == 0 ? 1 : 0;
            object.MapSymbol = int(id % 2);
            for (int i = 0; i < 4; ++i)
                object.Tail.push_back(TCoordPoint{0, (x - 6.0 * (4 - i)) / 1000, (y + 3.0 * (i % 2)) / 1000});
        }
    }

    // Pixels that differ between the direct drawing of an overlay that keeps
    // nothing yet and passes (two, or one) through copies and what was kept.
    int Differing(int passes = 2) {
        TMapOverlay fresh{pixels, zones, {objects, userObjects, paths, marker, ruler, pictures, eventIcons, zoneIcons}};
        const QImage direct = Drawn(fresh, false);
        int differing = 0;
        for (int pass = 0; pass < passes; ++pass) {
            const QImage copied = Drawn(overlay, true);
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x)
                    differing += direct.pixel(x, y) != copied.pixel(x, y);
        }
        return differing;
    }
};

TEST_F(OverlayCopiesTest, PathsLookTheSameInEveryViewAndAfterTheyChange) {
    objects[7].LineType = 1;
    objects[7].MinVel = 20;
    WanderingPath(1, 7, 6000, 3);
    TTrackContainer &oneColour = WanderingPath(2, 8, 3000, 4);
    EXPECT_EQ(Differing(), 0);
    pixels.Pan = QPoint(37, -25);
    EXPECT_EQ(Differing(), 0) << "the view moved";
    objects[8].Options = ooLowSpeedMotion;
    oneColour.Points[100].O_VEL = 0;
    oneColour.Points[200].O_X += 0.01f;
    EXPECT_EQ(Differing(), 0) << "the points and the object's rule changed";
    for (TTrackPoint &point : oneColour.Points)
        point.O_CUR += 90;
    EXPECT_EQ(Differing(), 0) << "the arrows turned";
    oneColour.Color = 0x00A000;
    objects[7].MaxVel = 60;
    EXPECT_EQ(Differing(), 0) << "the colours changed";
    objects[7].LineType = 0;
    EXPECT_EQ(Differing(), 0) << "the coloured path went to one colour";
}

TEST_F(OverlayCopiesTest, APannedPathLooksAsOneDrawnAfreshWhereThePanEnds) {
    objects[7].LineType = 1;
    WanderingPath(1, 7, 6000, 3);
    WanderingPath(2, 8, 3000, 4);
    EXPECT_EQ(Differing(), 0);
    // Single pixels each way, both ways at once, a part of a pixel, beyond the view and back.
    for (const QPointF pan : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1), QPointF(-3, 2),
                              QPointF(16, -9), QPointF(0.5, 0), QPointF(-0.5, 0), QPointF(639, 0), QPointF(0, 481),
                              QPointF(-250, -300), QPointF(2, 2)}) {
        pixels.Pan += pan;
        EXPECT_EQ(Differing(), 0) << "pan by " << pan.x() << ", " << pan.y();
    }
    QRandomGenerator random(5);
    for (int i = 0; i < 30; ++i) {
        const QPoint pan(random.bounded(-24, 25), random.bounded(-24, 25));
        pixels.Pan += pan;
        EXPECT_EQ(Differing(), 0) << "pan by " << pan.x() << ", " << pan.y();
    }
}

TEST_F(OverlayCopiesTest, ObjectsLookTheSameEverywhereAndAfterTheyChange) {
    Fleet();
    EXPECT_EQ(Differing(), 0);
    pixels.Pan = QPoint(-13, 21);
    objects[4].Speed = 33;
    objects[5].MapText = QStringLiteral("Renamed");
    objects[6].Tail.clear();
    EXPECT_EQ(Differing(), 0) << "the view and some objects changed";
    objects[8].Course += 40;
    objects[9].LabelColor = 0xFF80FF;
    objects[10].LabelTextColor = 0x0000C0;
    objects[11].X += 0.05;
    for (quint64 id = 12; id < 20; ++id)
        for (TCoordPoint &point : objects[id].Tail)
            point.Y += 0.02;
    objects[200].MapSymbol = 1;
    EXPECT_EQ(Differing(), 0) << "objects turned, moved, took other colours and tails";
    pixels.Shift = QPointF(0.011, -0.007);
    overlay.ForgetPixels();
    EXPECT_EQ(Differing(), 0) << "the projection changed";
}

TEST_F(OverlayCopiesTest, ObjectsLookAsDrawnAfreshAfterPansAndAfterWhatTheyShowChanged) {
    Fleet();
    EXPECT_EQ(Differing(), 0);
    QRandomGenerator random(17);
    for (int i = 0; i < 12; ++i) {
        const QPoint pan(random.bounded(-9, 10), random.bounded(-9, 10));
        pixels.Pan += pan;
        EXPECT_EQ(Differing(), 0) << "pan by " << pan.x() << ", " << pan.y();
    }
    // Each of what an object shows changes in a view that stays.
    const std::vector<std::pair<const char *, std::function<void(TSMovePoint &)>>> changes = {
        {"speed range", [](TSMovePoint &o) { o.MinVel = 50, o.MaxVel = 51; }},
        {"symbol kind", [](TSMovePoint &o) { o.IconType = 1 - o.IconType; }},
        {"stopped", [](TSMovePoint &o) { o.Speed = 0; }},
        {"place", [](TSMovePoint &o) { o.Y += 0.003; }},
        {"text", [](TSMovePoint &o) { o.MapText += QStringLiteral(" ok"); }},
        {"colours", [](TSMovePoint &o) { std::swap(o.LabelColor, o.LabelTextColor); }},
        {"tail", [](TSMovePoint &o) { o.Tail.push_back(TCoordPoint{0, o.X - 0.004, o.Y}); }},
        {"hidden", [](TSMovePoint &o) { o.ShowOnMap = false; }},
        {"shown again", [](TSMovePoint &o) { o.ShowOnMap = true; }},
    };
    for (const auto &[what, change] : changes) {
        for (quint64 id = 1; id <= 120; id += 3)
            change(objects[id]);
        EXPECT_EQ(Differing(), 0) << what;
    }
}

TEST_F(OverlayCopiesTest, KeptObjectsShowNoStalePixelsWhilePanningAndChanging) {
    Fleet();
    EXPECT_EQ(Differing(), 0);
    // Frames of a live map: the view pans now and then (a pixel, a few, along
    // and across), while objects move, appear, vanish, change and the
    // selection goes from one to another, some at or over the view's edges.
    QRandomGenerator random(29);
    quint64 next = 1000;
    const std::vector<QPoint> pans = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {0, 0}, {3, -2}, {-7, 0}, {0, 12}};
    for (int frame = 0; frame < 40; ++frame) {
        pixels.Pan += pans[size_t(frame) % pans.size()];
        auto some = [&] {
            auto object = objects.begin();
            std::advance(object, random.bounded(int(objects.size())));
            return object;
        };
        switch (frame % 5) {
        case 0: // moves, one onto the left edge and one across the bottom
            some()->second.X += (random.bounded(20.0) - 10) / 1000;
            some()->second.X = (pixels.Pan.x() - 5) / 1000;
            some()->second.Y = (pixels.Pan.y() + 478) / 1000;
            break;
        case 1: { // a new object in the crowd, one gone
            TSMovePoint &added = objects[next++];
            added.X = (pixels.Pan.x() + 250) / 1000;
            added.Y = (pixels.Pan.y() + 150) / 1000;
            added.ShowOnMap = true;
            added.MapText = QStringLiteral("New");
            added.MapSymbol = 0;
            objects.erase(some());
            break;
        }
        case 2: // hidden, shown, turned
            some()->second.ShowOnMap = false;
            some()->second.ShowOnMap = true;
            some()->second.Course += 35;
            break;
        case 3: // the selection moves on
            selected = some()->first;
            break;
        default: // nothing changes but the view
            break;
        }
        EXPECT_EQ(Differing(), 0) << "frame " << frame;
    }
}

TEST_F(OverlayCopiesTest, ObjectsCutByTheEdgesLookAsDrawnAfreshWhileTheViewPansToAndFro) {
    Fleet();
    EXPECT_EQ(Differing(), 0);
    // One pass a frame, the view a pixel there and back, so each cut comes
    // again every other pass, while what the cut objects show changes and
    // changes back.
    const std::vector<QPoint> pans = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int frame = 0; frame < 24; ++frame) {
        pixels.Pan += pans[size_t(frame / 8 % 2 * 2 + frame % 2)];
        if (frame % 6 == 3)
            for (quint64 id = 1; id <= 120; id += 2) {
                TSMovePoint &object = objects[id];
                object.MapText = object.MapText.endsWith(u'!') ? object.MapText.chopped(1) : object.MapText + u'!';
                object.Course += frame % 12 == 3 ? 90 : -90;
            }
        EXPECT_EQ(Differing(1), 0) << "frame " << frame;
    }
}

TEST_F(OverlayCopiesTest, EveryFrameOfAOneWayDragLooksAsDrawnAfresh) {
    Fleet();
    objects[7].LineType = 1;
    WanderingPath(1, 7, 3000, 3);
    EXPECT_EQ(Differing(), 0);
    // One pass a frame, the view dragged on by a pixel or by eight, so cuts
    // never come back while objects and the path enter and leave the view.
    struct TDrag {
        QPoint step;
        int frames;
    };
    for (const TDrag &drag : {TDrag{{1, 0}, 16}, TDrag{{8, 0}, 12}, TDrag{{0, 1}, 10}, TDrag{{-8, 8}, 12}})
        for (int frame = 0; frame < drag.frames; ++frame) {
            pixels.Pan += drag.step;
            EXPECT_EQ(Differing(1), 0) << "step " << drag.step.x() << ", " << drag.step.y() << ", frame " << frame;
        }
}

TEST_F(OverlayCopiesTest, ObjectsLookAsDrawnAfreshWhenOnlyWhatLiesUnderThemChanged) {
    Fleet();
    TTrackContainer &path = WanderingPath(1, 8, 6000, 3);
    EXPECT_EQ(Differing(), 0);
    // The objects stay, the see-through ones over one another among them,
    // while the path under them takes other colours and moves.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"colour", [&path] { path.Color = 0x00A000; }},
        {"colour again", [&path] { path.Color = 0x0000FF; }},
        {"moved", [&path] {
             for (TTrackPoint &point : path.Points)
                 point.O_X += 0.002f;
         }},
    };
    for (const auto &[what, change] : changes) {
        change();
        EXPECT_EQ(Differing(1), 0) << what;
    }
}

} // namespace
