/*
 * Checks how map layers are opened, reprojected and drawn, and how the grid looks up features.
 * Fixture files are written to a temporary directory, loaded through TMapLayers and judged by
 * their coordinates or by single pixels of a small rendered frame. The drawing tests place shapes
 * by pixel: a view turns pixels into map units for the file, and the same view draws the frame, so
 * its size and level must not change in between. The grid is compared with a plain search over all
 * boxes.
 */
#include "LayerFixtures.h"
#include "platform/mapcontrol/FeatureGrid.h"
#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/mapcontrol/MercatorProjection.h"
#include "platform/mapcontrol/VectorLayer.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MapLayersTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // The layer's first point, in map units.
    static QPointF FirstPoint(const TVectorLayer &layer) {
        // Needs a layer whose first feature has a point or a line. Without points it takes the
        // first vertex of the first line.
        const TLayerFeature &feature = layer.Features().at(0);
        return feature.points.isEmpty() ? feature.lines.at(0).at(0) : feature.points.at(0);
    }

    static void ExpectMercatorOf(QPointF mapPoint, double longitude, double latitude) {
        TMercatorProjection projection;
        double x = 0, y = 0;
        // An ASSERT returns from this helper only. The calling test goes on, though it is marked
        // as failed.
        ASSERT_TRUE(projection.Forward(longitude, latitude, x, y));
        EXPECT_NEAR(mapPoint.x(), x, 1e-3);
        EXPECT_NEAR(mapPoint.y(), y, 1e-3);
    }

    QTemporaryDir m_dir;
    TMapLayers m_layers;
    std::vector<int> m_asked;
};

TEST_F(MapLayersTest, AShapefileInAnotherReferenceIsAskedAboutAndReprojected) {
    WriteLayerFile("ESRI Shapefile", Path("roads.shp"), 4326,
                   {{"LINESTRING (37.6 55.7, 37.7 55.8)", 1, "Tverskaya"}});
    m_layers.OnProjectionMismatch = [this](int handle, bool &cancel, bool &reproject) {
        m_asked.push_back(handle);
        // The layer can already be reached by its handle while the question is asked, and a
        // shapefile only through Shapefile, not through OgrLayer.
        EXPECT_NE(m_layers.Shapefile(handle), nullptr);
        EXPECT_EQ(m_layers.OgrLayer(handle), nullptr);
        cancel = false;
        reproject = true;
    };
    const int handle = m_layers.AddLayer(Path("roads.shp"), true, true);
    ASSERT_GE(handle, 0) << m_layers.LastError().toStdString();
    // Asked once, and with the same handle that AddLayer then returns.
    EXPECT_EQ(m_asked, std::vector<int>{handle});
    EXPECT_EQ(m_layers.LayerFilename(handle), Path("roads.shp"));
    ExpectMercatorOf(FirstPoint(*m_layers.Shapefile(handle)), 37.6, 55.7);
}

TEST_F(MapLayersTest, KmlAndGpxAreReprojectedWithoutAQuestion) {
    WriteLayerFile("KML", Path("stops.kml"), 4326, {{"POINT (30.3 59.9)", 7, "Stop"}});
    // The point type has to be given: the GPX driver chooses the kind of element to write from the
    // layer's geometry type.
    WriteLayerFile("GPX", Path("track.gpx"), 4326, {{"POINT (44.0 56.3)", 8, "Here"}}, wkbPoint);
    m_layers.OnProjectionMismatch = [this](int handle, bool &, bool &) { m_asked.push_back(handle); };
    const int kml = m_layers.AddLayer(Path("stops.kml"), false, true);
    const int gpx = m_layers.AddLayer(Path("track.gpx"), false, true);
    ASSERT_GE(kml, 0);
    ASSERT_GE(gpx, 0);
    EXPECT_TRUE(m_asked.empty());
    ExpectMercatorOf(FirstPoint(*m_layers.OgrLayer(kml)), 30.3, 59.9);
    ExpectMercatorOf(FirstPoint(*m_layers.OgrLayer(gpx)), 44.0, 56.3);
}

TEST_F(MapLayersTest, AProjectedMapInfoFileIsAskedAboutAndCanBeRefused) {
    // EPSG:32637 is UTM zone 37N, so these coordinates are metres and not degrees.
    WriteLayerFile("MapInfo File", Path("plan.tab"), 32637, {{"POINT (400000 6170000)", 1, "A"}});
    m_layers.OnProjectionMismatch = [this](int handle, bool &cancel, bool &) {
        m_asked.push_back(handle);
        EXPECT_NE(m_layers.OgrLayer(handle), nullptr);
        cancel = true;
    };
    // The layer existed during the question, so a refusal has to take it out again: the result is
    // -1 and the count is back at 0.
    EXPECT_EQ(m_layers.AddLayer(Path("plan.tab"), false, true), -1);
    EXPECT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_layers.NumLayers(), 0);
}

TEST_F(MapLayersTest, FilesThatDoNotOpenGiveNoLayer) {
    QFile junk(Path("junk.kml"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a map at all");
    junk.close();
    EXPECT_EQ(m_layers.AddLayer(Path("junk.kml"), false, true), -1);
    EXPECT_EQ(m_layers.AddLayer(Path("missing.shp"), true, true), -1);
    EXPECT_EQ(m_layers.NumLayers(), 0);
}

// Fixtures in map units, drawn at level 10 about the origin on a 200 x 200 frame.
class LayerDrawingTest : public MapLayersTest {
protected:
    void SetUp() override {
        m_view.SetSize(200, 200);
        m_view.SetLevel(10);
        // The drawing fixtures are written in map units already. Should the question come, this
        // answer keeps their coordinates as they are.
        m_layers.OnProjectionMismatch = [](int, bool &, bool &reproject) { reproject = false; };
    }

    // x, y in pixels of the frame to WKT coordinates.
    QString At(double px, double py) const {
        double x = 0, y = 0;
        m_view.PixelToProj(px, py, x, y);
        return QString("%1 %2").arg(x, 0, 'f', 3).arg(y, 0, 'f', 3);
    }

    TVectorLayer &Add(const QString &name, const std::vector<TFixtureShape> &shapes) {
        WriteLayerFile("ESRI Shapefile", Path(name), 3857, shapes);
        const int handle = m_layers.AddLayer(Path(name), true, true);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_GE(handle, 0);
        return *m_layers.Shapefile(handle);
    }

    QImage Frame(QColor background = Qt::white) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        m_layers.Paint(painter, m_view);
        return image;
    }

    TMapView m_view;
};

TEST_F(LayerDrawingTest, LinesTakeColourWidthAndStipple) {
    TVectorLayer &layer = Add("line.shp", {{QString("LINESTRING (%1, %2)").arg(At(20, 100), At(180, 100)), 1, ""}});
    layer.Drawing().lineColor = 0xFFFF0000;
    // Six pixels around y = 100 reach row 98 but not row 110, which is why these two rows are
    // probed.
    layer.Drawing().lineWidth = 6;
    for (int stipple : {0, 1}) {
        layer.Drawing().lineStipple = stipple;
        const QImage frame = Frame();
        EXPECT_EQ(frame.pixelColor(40, 98), QColor(Qt::red)) << stipple;
        EXPECT_EQ(frame.pixelColor(40, 110), QColor(Qt::white)) << stipple;
        // Counts white pixels along the middle of the line, ten pixels clear of both ends. A solid
        // line has none and a stippled one must have some. The probe at x = 40 has to fall on a
        // dash, so another dash pattern could break it.
        int gaps = 0;
        for (int x = 30; x < 170; ++x)
            gaps += frame.pixelColor(x, 100) == QColor(Qt::white);
        EXPECT_EQ(gaps > 0, stipple == 1) << stipple;
    }
    layer.Drawing().lineVisible = false;
    EXPECT_EQ(Frame().pixelColor(40, 100), QColor(Qt::white));
}

TEST_F(LayerDrawingTest, PolygonsFillWithTransparencyAndPointsDrawTheirSymbol) {
    TVectorLayer &area = Add("area.shp", {{QString("POLYGON ((%1, %2, %3, %4, %1))")
                                               .arg(At(20, 20), At(80, 20), At(80, 80), At(20, 80)),
                                           1, ""}});
    area.Drawing().lineVisible = false;
    area.Drawing().fillColor = 0xFF0000FF;
    // Despite the name, a higher value is more opaque: 255 covers fully and 0 hides the fill. Blue
    // at 128 over white leaves red at 255 - 128 = 127, while blue stays 255.
    area.Drawing().fillTransparency = 128;
    TVectorLayer &points = Add("points.shp", {{QString("POINT (%1)").arg(At(150, 150)), 2, ""}});
    points.Drawing().pointShape = 3;
    points.Drawing().pointSize = 20;
    points.Drawing().fillColor = 0xFF00FF00;
    points.Drawing().fillTransparency = 255;
    const QImage frame = Frame();
    const QColor half = frame.pixelColor(50, 50);
    EXPECT_NEAR(half.red(), 127, 2);
    EXPECT_EQ(half.blue(), 255);
    EXPECT_EQ(frame.pixelColor(150, 150), QColor(Qt::green));
    // A symbol of size 20 reaches about 10 pixels from its centre, so 15 pixels below it must
    // still be background.
    EXPECT_EQ(frame.pixelColor(150, 165), QColor(Qt::white));
    EXPECT_EQ(frame.pixelColor(100, 50), QColor(Qt::white));
}

TEST_F(LayerDrawingTest, LabelsComeFromTheExpressionWithTheirHalo) {
    TVectorLayer &layer = Add("named.shp", {{QString("POINT (%1)").arg(At(100, 100)), 5, "WWWW"}});
    // Hides the point symbol altogether, so that the pixels counted below can come from the label
    // alone.
    layer.Drawing().fillTransparency = 0;
    layer.Drawing().lineVisible = false;
    layer.GenerateLabels("[NAME]-[ID]");
    EXPECT_EQ(layer.Features().at(0).label, "WWWW-5");
    layer.Labels().frameVisible = false;
    layer.Labels().fontSize = 14;
    const auto count = [](const QImage &frame, QColor color) {
        int found = 0;
        for (int y = 70; y < 130; ++y)
            for (int x = 30; x < 170; ++x)
                found += frame.pixelColor(x, y) == color;
        return found;
    };
    for (bool halo : {false, true}) {
        layer.Labels().haloVisible = halo;
        layer.Labels().haloSize = 3;
        // On grey, black text and a white halo can both be told from the background. On white the
        // halo would not show.
        const QImage frame = Frame(Qt::gray);
        EXPECT_GT(count(frame, Qt::black), 10) << halo;
        EXPECT_EQ(count(frame, Qt::white) > 10, halo) << halo;
    }
    layer.ClearLabels();
    EXPECT_EQ(Frame(Qt::gray).pixelColor(100, 100), QColor(Qt::gray));
}

TEST_F(LayerDrawingTest, TheLastPositionIsOnTopAndHiddenLayersAreNotDrawn) {
    const QString square = QString("POLYGON ((%1, %2, %3, %4, %1))").arg(At(40, 40), At(160, 40), At(160, 160), At(40, 160));
    TVectorLayer &red = Add("red.shp", {{square, 1, ""}});
    TVectorLayer &blue = Add("blue.shp", {{square, 2, ""}});
    red.Drawing().fillColor = 0xFFFF0000;
    blue.Drawing().fillColor = 0xFF0000FF;
    // Handles are given in the order of adding. They stay with their layers when MoveLayer changes
    // the positions.
    const int redHandle = 0, blueHandle = 1;
    EXPECT_EQ(Frame().pixelColor(100, 100), QColor(Qt::blue));
    m_layers.MoveLayer(redHandle, 1);
    EXPECT_EQ(m_layers.LayerPosition(redHandle), 1);
    EXPECT_EQ(Frame().pixelColor(100, 100), QColor(Qt::red));
    m_layers.SetLayerVisible(redHandle, false);
    EXPECT_EQ(Frame().pixelColor(100, 100), QColor(Qt::blue));
    // Red is still hidden, so removing blue leaves the bare background. The hidden layer goes on
    // counting in NumLayers.
    m_layers.RemoveLayer(blueHandle);
    EXPECT_EQ(Frame().pixelColor(100, 100), QColor(Qt::white));
    EXPECT_EQ(m_layers.NumLayers(), 1);
}

TEST(MapWinMapLayers, ZoomToLayerShowsTheLayerWhole) {
    QTemporaryDir dir;
    WriteLayerFile("KML", dir.filePath("area.kml"), 4326,
                   {{"LINESTRING (37.0 55.0, 38.0 56.0)", 1, ""}});
    TMapWinMap map;
    // The frame needs its size before the zoom, which has to fit the layer into it.
    map.Resize(400, 300);
    const int handle = map.Layers().AddLayer(dir.filePath("area.kml"), false, true);
    ASSERT_GE(handle, 0);
    ASSERT_TRUE(map.ZoomToLayer(handle));
    const TGeoExtents shown = map.GeographicExtents();
    EXPECT_LE(shown.xMin, 37.0);
    EXPECT_GE(shown.xMax, 38.0);
    EXPECT_LE(shown.yMin, 55.0);
    EXPECT_GE(shown.yMax, 56.0);
    // The layer is one degree wide. Without this upper limit a view of the whole world would pass
    // as well.
    EXPECT_LT(shown.xMax - shown.xMin, 8.0);
    EXPECT_FALSE(map.ZoomToLayer(handle + 1));
}

TEST(FeatureGridTest, FindsExactlyTheBoxesThatMeetTheArea) {
    // Points, a long line across many cells and a box standing out of the bounds.
    std::vector<QRectF> boxes;
    // Spreads the boxes without random numbers, so a failure can be repeated. Every third has
    // width 20 and every fifth height 15: box 0 is 20 x 15 at the origin, box 1 a bare point at
    // (37, 91).
    for (int i = 0; i < 400; ++i)
        boxes.emplace_back(QPointF((i * 37) % 1000, (i * 91) % 1000), QSizeF(i % 3 ? 0 : 20, i % 5 ? 0 : 15));
    boxes.emplace_back(QPointF(0, 500), QSizeF(1000, 1));
    QRectF bounds;
    for (const QRectF &box : boxes)
        bounds = bounds.isNull() ? box : bounds.united(box);
    TFeatureGrid grid;
    grid.Build(boxes, bounds);
    // Among the areas are one just left of the long box, one far from everything, and one vastly
    // larger than the bounds. The area of no size at (370, 910) lies exactly on the corner of box
    // 10 and must find it.
    for (const QRectF area : {QRectF(100, 100, 50, 50), QRectF(-50, 480, 30, 40), QRectF(0, 0, 1100, 1100),
                              QRectF(990, 990, 100, 100), QRectF(2000, 2000, 5, 5), QRectF(370, 910, 0, 0),
                              QRectF(-1e15, -1e15, 2e15, 2e15)}) {
        // Filled in rising order, so Query has to return sorted indexes as well. A box that spans
        // many cells, like the long one, may appear just once.
        std::vector<int> expected;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const QRectF &box = boxes[std::size_t(i)];
            // Touching edges count as meeting. QRectF::intersects would not do here, since it is
            // false for rectangles without area and would miss the points.
            if (box.right() >= area.left() && box.left() <= area.right() && box.bottom() >= area.top() &&
                box.top() <= area.bottom())
                expected.push_back(i);
        }
        EXPECT_EQ(grid.Query(area), expected);
    }
}

} // namespace
