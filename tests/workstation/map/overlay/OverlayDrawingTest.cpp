/*
 * Checks what the overlay draws by recording the painter's calls as a list of primitives and
 * looking at their kind, pen, brush and geometry instead of at pixels. Most tests place objects,
 * paths or zones by pixel through the fixture's At, call Draw and filter the list; the speed
 * colours and the smart brush are tested without a window. The helpers recognise shapes by their
 * look, such as a pen width or a fill colour, so a change of style in the drawing can make them
 * find nothing. The list keeps the order of drawing, which several tests rely on.
 */
#include "tests/workstation/map/overlay/OverlayFixture.h"

#include "workstation/map/overlay/OverlayCanvas.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// QColor takes red, green, blue, while the TColor numbers in these tests hold red in the lowest
// byte: a path colour of 0xFF0000 is expected as Blue.
const QColor Yellow(255, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Silver(192, 192, 192);

// An event's label box, not the background of one of its lines of text.
bool IsLabelBox(const TPrimitive &p) {
    // A text background is one line high, so asking for more than two line heights leaves it out
    // although it is silver as well.
    return p.kind == TPrimitive::Rects && p.brush.color() == Silver &&
           p.rect.height() > 2 * QFontMetrics(OverlayFont()).height();
}

using TKinds = std::vector<TPrimitive::Kind>;

// Copies the matches in drawing order, so an index into the result still tells what was drawn
// first.
std::vector<TPrimitive> Only(const std::vector<TPrimitive> &log, TPrimitive::Kind kind) {
    std::vector<TPrimitive> found;
    std::copy_if(log.begin(), log.end(), std::back_inserter(found), [kind](const TPrimitive &p) { return p.kind == kind; });
    return found;
}

// The segments of the polylines drawn with a pen of this width: each one's
// end x and pen colour.
std::vector<std::pair<int, QColor>> Segments(const std::vector<TPrimitive> &log, int width) {
    // A polyline of n points gives n - 1 entries, and its starting x is left out: 100, 150, 200
    // yields 150 and 200. One line through three points and two lines that meet therefore give the
    // same list, which lets both ways of drawing a path be compared.
    std::vector<std::pair<int, QColor>> segments;
    for (const TPrimitive &line : Only(log, TPrimitive::Polyline))
        if (line.PenWidth() == width)
            for (qsizetype i = 1; i < line.points.size(); ++i)
                segments.emplace_back(int(line.points[i].x()), line.PenColor());
    return segments;
}

// The path arrows drawn: their centres' x (the arrow turns about its point).
std::vector<int> Arrows(const std::vector<TPrimitive> &log) {
    // The four corners, yellow fill and thin pen tell path arrows from other polygons. Adding 0.5
    // before the cut to int rounds the centre to the nearest pixel, as the turned corners need not
    // fall on whole ones.
    std::vector<int> arrows;
    for (const TPrimitive &shape : Only(log, TPrimitive::Polygon))
        if (shape.brush.color() == Yellow && shape.PenWidth() == 1 && shape.points.size() == 4)
            arrows.push_back(int(shape.points.boundingRect().center().x() + 0.5));
    return arrows;
}

class OverlayDrawingTest : public OverlayFixture {
protected:
    // A path of object 7 along y = 300 through the given x and speeds.
    TTrackContainer &StraightPath(const std::vector<std::pair<int, float>> &points) {
        // Uses key 1 each time. Tests that call this once per case rely on PathOf handing back a
        // path without the earlier points.
        TTrackContainer &path = PathOf(1, 7);
        path.Color = 0xFF0000;
        for (const auto &[x, speed] : points)
            path.Points.push_back(PointAt(At(x, 300), speed));
        return path;
    }
    TSMovePoint &Owner() {
        // The object with the identifier StraightPath gives its path, so its LineType, Options and
        // speed limits decide how that path looks. Calling this again returns the same object with
        // its settings kept.
        TSMovePoint &owner = window->Objects[7];
        owner.Name = QStringLiteral("Truck 7");
        return owner;
    }
};

TEST(SpeedColorTest, RunsFromGreenAtMinVelToRedAtMaxVel) {
    struct Case {
        int minVel, maxVel;
        float speed;
        TColor expected;
    };
    // Speeds outside the limits are clamped. Within them the red part is cut to a whole number and
    // green is what remains of 255: at 60 in 30..90, 30 * 255 / 60 = 127.5 gives red 127 and green
    // 128. When the upper limit is not above the lower, each km/h over MinVel counts as one step,
    // so 100 over 50 gives red 50 and green 205.
    for (const Case &c : {Case{30, 90, 30, 0x00FF00}, Case{30, 90, 10, 0x00FF00}, Case{30, 90, 90, 0x0000FF},
                          Case{30, 90, 200, 0x0000FF}, Case{30, 90, 60, 0x0080 << 8 | 127},
                          // no range: the divisor is 255
                          Case{50, 50, 305, 0x0000FF}, Case{50, 40, 50, 0x00FF00}, Case{50, 50, 100, 50 | 205 << 8}}) {
        TSMovePoint object;
        object.MinVel = quint16(c.minVel);
        object.MaxVel = quint16(c.maxVel);
        TTrackPoint point;
        point.O_VEL = c.speed;
        EXPECT_EQ(SpeedColor(point, object), c.expected) << c.minVel << ".." << c.maxVel << " at " << c.speed;
    }
}

TEST(SmartBrushTest, TheHatchStaysWhenTheSameColourIsAskedAgain) {
    TRecordingDevice device;
    QPainter painter(&device);
    {
        // The inner scope ends the brush's life before the painter's own brush is checked, as the
        // destructor is what puts that back.
        TSmartBrush brush(painter, 0x00FFFF);
        brush.SetHatch();
        // The hatch is silver, yet asking for the same yellow leaves it alone: the comparison is
        // with the colour last asked for, not with what the painter holds. Hollow behaves the same
        // way below, and a different colour is what brings back a solid fill.
        brush.SetColor(0x00FFFF);
        painter.drawRect(0, 0, 5, 5);
        brush.SetHollow();
        brush.SetColor(0x00FFFF);
        painter.drawRect(0, 0, 5, 5);
        brush.SetColor(0x0000FF);
        painter.drawRect(0, 0, 5, 5);
    }
    const std::vector<TPrimitive> &log = device.Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].brush.style(), Qt::BDiagPattern);
    EXPECT_EQ(log[0].brush.color(), Silver);
    EXPECT_EQ(log[1].brush.style(), Qt::NoBrush);
    EXPECT_EQ(log[2].brush.style(), Qt::SolidPattern);
    EXPECT_EQ(log[2].brush.color(), QColor(255, 0, 0));
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush) << "the painter's own brush comes back";
}

TEST_F(OverlayDrawingTest, APathOfOneColourIsThreeWideAndOneBySpeedFiveWidePerSegment) {
    StraightPath({{100, 30}, {150, 60}, {200, 90}});
    Owner().LineType = 0;
    std::vector<TPrimitive> log = Draw();
    EXPECT_EQ(Segments(log, 3), (std::vector<std::pair<int, QColor>>{{150, Blue}, {200, Blue}}));
    EXPECT_TRUE(Segments(log, 5).empty());

    // By speed, each segment takes the colour of the point it ends at: 60 gives red 127 and green
    // 128, 90 gives full red. The speed of the first point colours nothing.
    Owner().LineType = 1;
    log = Draw();
    EXPECT_TRUE(Segments(log, 3).empty());
    EXPECT_EQ(Segments(log, 5), (std::vector<std::pair<int, QColor>>{{150, QColor(127, 128, 0)}, {200, Qt::red}}));
}

TEST_F(OverlayDrawingTest, AMovedPointOrAChangedViewIsDrawnWhereItNowIs) {
    TTrackContainer &path = StraightPath({{100, 30}, {150, 30}, {200, 30}});
    using TSegments = std::vector<std::pair<int, QColor>>;
    EXPECT_EQ(Segments(Draw(), 3), (TSegments{{150, Blue}, {200, Blue}}));
    // The point is replaced in place and the overlay is told nothing, so anything kept from the
    // first drawing has to be found out of date from the points themselves.
    path.Points[2] = PointAt(At(250, 300), 30);
    EXPECT_EQ(Segments(Draw(), 3), (TSegments{{150, Blue}, {250, Blue}}));
    // Growing from 800 to 1000 pixels moves the middle from x 400 to 500, and the path with it.
    Map().Resize(1000, 600); // the same centre: every pixel 100 to the right
    EXPECT_EQ(Segments(Draw(), 3), (TSegments{{250, Blue}, {350, Blue}}));
}

TEST_F(OverlayDrawingTest, ASlowRunIsOneLineAndTakesNoPartInArrowSpacing) {
    // 150 and 170 stand; had 170 moved the anchor, the arrow would sit there.
    StraightPath({{100, 50}, {150, 0}, {170, 0}, {200, 50}, {300, 50}});
    // The first point of the slow run, 150, is still drawn to, while 170 is skipped. For arrows
    // neither counts: 200 is measured from 100 and gets one, and 300 gets none as the last.
    std::vector<TPrimitive> log = Draw();
    EXPECT_EQ(Segments(log, 3), (std::vector<std::pair<int, QColor>>{{150, Blue}, {200, Blue}, {300, Blue}}));
    EXPECT_EQ(Arrows(log), std::vector<int>{200});

    // With each point counting, 150 is too close to 100, 170 is far enough at 70 pixels and
    // becomes the new anchor, and 200 is too close to that.
    Owner().Options = ooLowSpeedMotion; // every point counts
    log = Draw();
    EXPECT_EQ(Segments(log, 3).size(), 4u);
    EXPECT_EQ(Arrows(log), std::vector<int>{170});
}

TEST_F(OverlayDrawingTest, ArrowsAppearOnlyBetweenAnchorsAndTheLastIsNeverDrawn) {
    Owner();
    struct Case {
        std::vector<std::pair<int, float>> points;
        std::vector<int> arrows;
    };
    // A point far enough from the last anchor gets its arrow once a later anchor follows. In the
    // first case 140 is too close, and 160, even if far enough, would be the last; in the fourth,
    // 200 and 300 have successors and 400 has none.
    for (const Case &c : {Case{{{100, 50}, {140, 50}, {160, 50}}, {}}, Case{{{100, 50}, {200, 50}}, {}},
                          Case{{{100, 50}, {200, 50}, {300, 50}}, {200}},
                          Case{{{100, 50}, {200, 50}, {300, 50}, {400, 50}}, {200, 300}}}) {
        StraightPath(c.points);
        EXPECT_EQ(Arrows(Draw()), c.arrows) << c.points.size() << " points";
    }
}

TEST_F(OverlayDrawingTest, APathStillLoadingDrawsNothingNorItsEvents) {
    TTrackContainer &path = StraightPath({{100, 50}, {200, 50}, {300, 50}});
    path.Events.push_back(EventAt(200, 300, ikRefuelling, 7));
    // The points and the event stay in place, so the load state alone decides; setting it to Ready
    // below brings the icon back without any other call.
    path.LoadState = TTrackLoadState::Loading;
    const std::vector<TPrimitive> log = Draw();
    EXPECT_TRUE(Only(log, TPrimitive::Polyline).empty());
    EXPECT_TRUE(Only(log, TPrimitive::Image).empty());
    path.LoadState = TTrackLoadState::Ready;
    EXPECT_EQ(Only(Draw(), TPrimitive::Image).size(), 1u);
}

TEST_F(OverlayDrawingTest, EventsFollowTheirFlagsAndTheZoomThresholds) {
    Owner();
    TTrackContainer &path = StraightPath({{380, 50}, {420, 50}});
    for (int kind : {ikLossOfFuel, ikRefuelling, ikParking, ikSensorChange})
        path.Events.push_back(EventAt(400, 300, kind, 7));
    struct Case {
        int zoom;
        bool flags;
        size_t icons, boxes;
    };
    // Icons start at zoom 14 and label boxes at 16. With both flags off, two of the four kinds of
    // event are still drawn, so the flags do not cover the whole list.
    for (const Case &c : {Case{13, true, 0, 0}, Case{14, true, 4, 0}, Case{15, false, 2, 0}, Case{15, true, 4, 0},
                          Case{16, true, 4, 4}, Case{16, false, 2, 2}}) {
        Map().ZoomToTileLevel(c.zoom);
        path.ShowFuelEvents = path.ShowParkings = c.flags;
        const std::vector<TPrimitive> log = Draw();
        size_t icons = 0, boxes = 0;
        for (const TPrimitive &p : log) {
            // The size of 17 by 17 picks out event icons from other images that might be drawn.
            icons += p.kind == TPrimitive::Image && p.imageSize == QSize(17, 17);
            boxes += IsLabelBox(p);
        }
        EXPECT_EQ(icons, c.icons) << "zoom " << c.zoom;
        EXPECT_EQ(boxes, c.boxes) << "zoom " << c.zoom;
    }
}

TEST_F(OverlayDrawingTest, TheNinthEventLabelIsPlacedLikeTheFirst) {
    Owner();
    TTrackContainer &path = StraightPath({{380, 50}, {420, 50}});
    // Nine events on one spot, so differences between the label boxes come from their turn in the
    // placement cycle alone.
    for (int i = 0; i < 9; ++i)
        path.Events.push_back(EventAt(400, 300, ikRefuelling, 7));
    Map().ZoomToTileLevel(16);
    std::vector<QRectF> boxes;
    for (const TPrimitive &p : Draw())
        if (IsLabelBox(p))
            boxes.push_back(p.rect);
    ASSERT_EQ(boxes.size(), 9u);
    EXPECT_EQ(boxes[8], boxes[0]);
    EXPECT_NE(boxes[1], boxes[0]);
    double x, y;
    ASSERT_TRUE(window->LatLonToPixel(path.Events[0].Lat, path.Events[0].Lon, x, y));
    // The pixel is cut to a whole number before the offset is added, so the expected value has to
    // do the same.
    EXPECT_EQ(boxes[0].topLeft(), QPointF(int(x) + 20, int(y) + 19)) << "the first goes 20 right and 19 down";
    // The counter itself is not wrapped at eight; the repeat of the ninth label comes from how the
    // placement uses it.
    EXPECT_EQ(window->EventLabelCounter, 9);
}

TEST_F(OverlayDrawingTest, AVectorFromSixKmhNotAtFiveAndTheSymbolByIconTypeAndSpeed) {
    TSMovePoint &object = ObjectAt(3, 400, 300);
    object.IconType = 1;
    object.Course = 90;
    const auto vectors = [this] {
        int count = 0;
        // The kind is tested first, so first() is not called on primitives that may have no
        // points. Starting at the object's own pixel tells its vector from other blue lines.
        for (const TPrimitive &p : Draw())
            count += p.kind == TPrimitive::Lines && p.PenWidth() == 2 && p.PenColor() == Blue &&
                     p.points.first() == QPointF(400, 300);
        return count;
    };
    object.Speed = 6;
    EXPECT_EQ(vectors(), 1);
    object.Speed = 5;
    EXPECT_EQ(vectors(), 0);

    // Finds the first small, solid shape of the given kinds with a thin black outline, passing
    // over wide boxes and triangles. If there is none, an empty primitive comes back and the
    // checks on its size or colour fail.
    const auto symbol = [this](TKinds kinds) {
        for (const TPrimitive &p : Draw())
            if (std::count(kinds.begin(), kinds.end(), p.kind) && p.PenColor() == Qt::black && p.PenWidth() == 1 &&
                p.brush.style() == Qt::SolidPattern && p.rect.width() < 30 && p.points.size() != 3)
                return p;
        return TPrimitive{};
    };
    object.Speed = 0;
    const TPrimitive stop = symbol({TPrimitive::Ellipse});
    EXPECT_EQ(stop.rect, QRectF(395, 295, 10, 10));
    EXPECT_EQ(stop.brush.color(), Yellow);
    struct Case {
        float speed;
        int minVel, maxVel;
        QColor color;
    };
    // With equal limits the symbol does not follow SpeedColor, where one km/h is one step of 255:
    // here half a km/h over 50 already gives 0.5 * 255 = 127 red and 128 green.
    for (const Case &c : {Case{100, 30, 90, Qt::red}, Case{10, 30, 90, Qt::green}, Case{50.5f, 50, 50, QColor(127, 128, 0)}}) {
        object.Speed = c.speed;
        object.MinVel = quint16(c.minVel);
        object.MaxVel = quint16(c.maxVel);
        const TPrimitive arrow = symbol({TPrimitive::Polygon});
        EXPECT_EQ(arrow.points.size(), 4);
        EXPECT_EQ(arrow.brush.color(), c.color) << c.speed;
    }
}

TEST_F(OverlayDrawingTest, TheSelectedObjectIsDrawnTwiceTheSecondTimeLast) {
    for (quint64 id : {1, 2, 3})
        ObjectAt(id, 200 + 100 * int(id), 300);
    // Object 2 keeps its place in identifier order and is repeated at the end, which puts it on
    // top of its neighbours.
    window->SelectedObjectId = 2;
    std::vector<QString> labels;
    for (const TPrimitive &p : Draw())
        if (p.kind == TPrimitive::Text)
            labels.push_back(p.text);
    EXPECT_EQ(labels, (std::vector<QString>{"Truck 1", "Truck 2", "Truck 3", "Truck 2"}));
}

TEST_F(OverlayDrawingTest, TailsRunFromTheOldestPointToTheObject) {
    TSMovePoint &object = ObjectAt(4, 400, 300);
    for (int x : {250, 300, 350}) {
        const auto [lat, lon] = At(x, 300);
        // At returns latitude first, but a tail point takes longitude before latitude. The points
        // go in oldest first, and the drawing adds the object's own position as the last vertex.
        object.Tail.push_back(TCoordPoint{0, lon, lat});
    }
    const std::vector<TPrimitive> tails = Only(Draw(), TPrimitive::Polyline);
    ASSERT_EQ(tails.size(), 1u);
    EXPECT_EQ(tails[0].points, QPolygonF({{250, 300}, {300, 300}, {350, 300}, {400, 300}}));
    EXPECT_EQ(tails[0].PenWidth(), 3);
    EXPECT_EQ(tails[0].PenColor(), QColor(0xFF, 0xBB, 0x77));
    window->ShowTail = false;
    EXPECT_TRUE(Only(Draw(), TPrimitive::Polyline).empty());
}

TEST_F(OverlayDrawingTest, ZoneNamesOnlyWhenTheyFitAndCirclesAtTheirTrueRadius) {
    const auto polygon = [this](quint32 key, int left, int right) {
        TZone &zone = window->Zones[key];
        zone.Type = TZone::Polygon;
        zone.Name = QStringLiteral("A zone of a long name");
        for (const auto &[x, y] : {std::pair{left, 100}, {right, 100}, {right, 200}, {left, 200}}) {
            const auto [lat, lon] = At(x, y);
            zone.Points.push_back(TZonePoint{lat, lon, 0});
        }
        // Drawing works from stored screen points, so a zone put straight into the map needs this
        // call before it shows.
        window->UpdateZoneScreenPoints(zone);
    };
    // The first zone is 30 pixels wide, too narrow for its name, the second 400. Both outlines are
    // still expected below.
    polygon(1, 100, 130);
    polygon(2, 300, 700);
    TZone &circle = window->Zones[3];
    circle.Name = QStringLiteral("Depot");
    // In metres. At zoom 15 and this latitude a pixel covers about 2.69 m, so 100 m come to 37.2
    // pixels, drawn as 37.
    circle.Radius = 100;
    const auto [lat, lon] = At(400, 450);
    circle.Points.push_back(TZonePoint{lat, lon, 0});
    window->UpdateZoneScreenPoints(circle);

    const std::vector<TPrimitive> log = Draw();
    std::vector<QString> names;
    for (const TPrimitive &p : Only(log, TPrimitive::Text))
        names.push_back(p.text);
    EXPECT_EQ(names, (std::vector<QString>{"A zone of a long name", "Depot"}));
    const std::vector<TPrimitive> ellipses = Only(log, TPrimitive::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    // 100 m at 55.75° N and zoom 15 are 37 pixels.
    EXPECT_EQ(ellipses[0].rect, QRectF(400 - 37, 450 - 37, 74, 74));
    EXPECT_EQ(ellipses[0].brush.style(), Qt::BDiagPattern);
    EXPECT_EQ(Only(log, TPrimitive::Polygon).size(), 2u);
    EXPECT_EQ(Only(log, TPrimitive::Polygon)[0].PenColor(), QColor(0, 128, 0));

    window->ShowZones = false;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(OverlayDrawingTest, ZonesHandedOverByTheListAreDrawnBeforeTheViewMoves) {
    TZone &zone = window->Zones[4];
    zone.Type = TZone::Polygon;
    for (const auto &[x, y] : {std::pair{100, 100}, {300, 100}, {300, 200}}) {
        const auto [lat, lon] = At(x, y);
        zone.Points.push_back(TZonePoint{lat, lon, 0});
    }
    // The zone has its coordinates but no screen points yet, so there is nothing to draw;
    // ReadyCPList works them out, with no move of the view in between.
    EXPECT_TRUE(Only(Draw(), TPrimitive::Polygon).empty());
    window->ReadyCPList(nullptr);
    EXPECT_EQ(Only(Draw(), TPrimitive::Polygon).size(), 1u);
}

TEST_F(OverlayDrawingTest, TheEditedZoneHasHandlesOnItsVerticesAndEdges) {
    TZone &zone = window->Zones[1];
    zone.Type = TZone::Polygon;
    for (const auto &[x, y] : {std::pair{100, 100}, {300, 100}, {300, 200}}) {
        const auto [lat, lon] = At(x, y);
        zone.Points.push_back(TZonePoint{lat, lon, 0});
    }
    window->BeginZoneEdit(window->Zones.find(1));
    std::vector<QRectF> vertices, middles;
    int plusLines = 0;
    for (const TPrimitive &p : Draw()) {
        if (p.kind == TPrimitive::Ellipse)
            (p.brush.color() == Yellow ? vertices : middles).push_back(p.rect);
        plusLines += p.kind == TPrimitive::Lines && p.PenColor() == Qt::black;
    }
    // Handles are 15 pixels wide with the vertex in the middle one, so x 100 gives a left edge of
    // 100 - 7 = 93.
    EXPECT_EQ(vertices, (std::vector<QRectF>{{93, 93, 15, 15}, {293, 93, 15, 15}, {293, 193, 15, 15}}));
    // One handle halfway along each edge, the closing one included: from 300, 200 back to 100, 100
    // the middle is 200, 150, which gives 193, 143.
    EXPECT_EQ(middles, (std::vector<QRectF>{{193, 93, 15, 15}, {293, 143, 15, 15}, {193, 143, 15, 15}}));
    EXPECT_EQ(plusLines, 6);
}

TEST_F(OverlayDrawingTest, TheMarkerBoxEndsThirtyTwoPixelsAboveItsPoint) {
    // At returns latitude and longitude, so they go to Y and X in that order.
    std::tie(window->Marker.Y, window->Marker.X) = At(400, 300);
    window->Marker.Name = QStringLiteral("Base");
    window->Marker.Shown = true;
    std::vector<TPrimitive> boxes = Only(Draw(), TPrimitive::Path);
    ASSERT_EQ(boxes.size(), 2u); // shadow, then the box
    EXPECT_EQ(boxes[1].rect.bottom(), 300 - 32);
    EXPECT_EQ(boxes[0].rect, boxes[1].rect.translated(2, 2));
    // Drawing also writes the marker's pixel position back into the marker.
    EXPECT_EQ(window->Marker.ScreenX, 400);

    // The box grows upwards: a second line makes it taller while its bottom edge stays at 268.
    window->Marker.Text2 = QStringLiteral("second line");
    boxes = Only(Draw(), TPrimitive::Path);
    EXPECT_EQ(boxes[1].rect.bottom(), 300 - 32);
    EXPECT_GT(boxes[1].rect.height(), 2 * QFontMetrics(OverlayFont()).height());
}

TEST_F(OverlayDrawingTest, UserObjectsAreLabelledByNumberSignOrIdentifier) {
    // The first is labelled with its number sign and digits, without the rest of the name; the
    // second has no number sign and falls back to its identifier; the third is not marked and gets
    // no label even though it has a number.
    for (const auto &[id, name, marked] : {std::tuple{5, "№12 Depot", true}, {6, "Depot", true}, {7, "№3 Gate", false}}) {
        TSMovePoint &object = window->UserObjects[quint64(id)];
        std::tie(object.Y, object.X) = At(100 * id, 300);
        object.Name = QString::fromUtf8(name);
        object.Marked = marked;
    }
    std::vector<QString> labels;
    for (const TPrimitive &p : Draw())
        if (p.kind == TPrimitive::Text)
            labels.push_back(p.text);
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("№12"), QStringLiteral("6")}));
}

} // namespace
