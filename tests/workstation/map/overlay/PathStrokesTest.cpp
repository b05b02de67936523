#include "workstation/map/overlay/PathStroke.h"
#include "workstation/map/overlay/PathStrokes.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The calls a stroke gets, as text.
class TRecordingStroke : public IPathStroke {
public:
    QStringList Calls;
    void SetPen(int width, TColor color) override { Calls << QString("pen %1 %2").arg(width).arg(color, 0, 16); }
    void MoveTo(QPoint point) override { Calls << QString("move %1,%2").arg(point.x()).arg(point.y()); }
    void LineTo(QPoint point) override { Calls << QString("line %1,%2").arg(point.x()).arg(point.y()); }
    void Arrow(const QPolygon &arrow) override {
        Calls << QString("arrow %1,%2").arg(arrow.boundingRect().center().x()).arg(arrow.boundingRect().center().y());
    }
};

// A path of one colour along a row, a point every 10 pixels from x = 0:
// arrows are placed at x = 70, 140, 210, ... and drawn when the next is placed.
struct PathStrokesTest : ::testing::Test {
    TTrackContainer path;
    std::vector<TScreenPath::TVertex> vertices;
    TSMovePoint object;
    TPathStrokes strokes;

    explicit PathStrokesTest() {
        path.Color = 0x0000FF;
        for (quint32 i = 0; i <= 30; ++i) {
            TTrackPoint point;
            point.O_CUR = 90;
            path.Points.push_back(point);
            vertices.push_back({QPoint(int(i) * 10, 50), i, 40});
        }
        strokes.Make({1, true, false, path.Color, 0, 0}, path, vertices, object);
    }
};

TEST_F(PathStrokesTest, AWholeDrawingGoesPointByPointWithEachArrowAfterTheSegmentThatPlacesTheNext) {
    TRecordingStroke stroke;
    strokes.Draw(stroke, QPoint(5, -50));
    ASSERT_EQ(stroke.Calls.size(), 1 + 1 + 30 + 2 * 3);
    EXPECT_EQ(stroke.Calls.mid(0, 3), QStringList({"pen 3 ff", "move 5,0", "line 15,0"}));
    // The arrow placed at x = 70 comes after the segment to x = 140, the pen back to the line's.
    const qsizetype after = stroke.Calls.indexOf("line 145,0");
    EXPECT_EQ(stroke.Calls.mid(after + 1, 3), QStringList({"arrow 75,0", "pen 3 ff", "line 155,0"}));
    EXPECT_FALSE(stroke.Calls.contains("arrow 285,0")) << "the last arrow is never drawn";
}

TEST_F(PathStrokesTest, ABoxGetsOnlyTheSegmentsAndArrowsReachingItInTheirOrder) {
    TRecordingStroke stroke;
    strokes.Draw(stroke, QPoint(5, -50), QRect(105, -2, 6, 3));
    // The pen's reach counts: the segment ending 5 px before the box reaches it, the one starting 5 px after does not.
    EXPECT_EQ(stroke.Calls, QStringList({"pen 3 ff", "move 95,0", "line 105,0", "pen 3 ff", "move 105,0", "line 115,0"}));
    stroke.Calls.clear();
    strokes.Draw(stroke, QPoint(5, -50), QRect(65, -5, 2, 2));
    EXPECT_EQ(stroke.Calls, QStringList({"arrow 75,0"})) << "a wing of the arrow, beyond the line's reach";
    stroke.Calls.clear();
    strokes.Draw(stroke, QPoint(5, -50), QRect(400, 0, 50, 50));
    EXPECT_TRUE(stroke.Calls.isEmpty());
}

TEST_F(PathStrokesTest, AnEdgeCutsTheArrowsAndLongSegmentsAcrossIt) {
    std::vector<QRect> cut;
    strokes.AddCutBoxes(QPoint(0, 0), QRect(0, 0, 400, 100), cut);
    EXPECT_TRUE(cut.empty()) << "all inside";
    strokes.AddCutBoxes(QPoint(0, 0), QRect(75, 0, 400, 100), cut);
    ASSERT_EQ(cut.size(), 1u) << "the arrow at x = 70 across the left edge; the stamped segments are never cut";
    EXPECT_TRUE(cut[0].contains(70, 50));

    vertices.resize(3);
    vertices[2].At = QPoint(300, 50);
    strokes.Make({2, true, false, path.Color, 0, 0}, path, vertices, object);
    cut.clear();
    strokes.AddCutBoxes(QPoint(0, 0), QRect(0, 0, 200, 100), cut);
    ASSERT_EQ(cut.size(), 1u) << "a segment too long for a stamp";
    EXPECT_EQ(cut[0].right(), 303);
}

} // namespace
