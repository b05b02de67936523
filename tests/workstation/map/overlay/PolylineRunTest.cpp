/*
 * Compares two fast ways of drawing a many-coloured line with Qt's own polylines, which serve as
 * the reference. One random list of steps goes through Drawn once for the way under test and once
 * for the reference, with the same pen, shift and image size, and no pixel may differ.
 */
#include "workstation/map/overlay/LineStamps.h"
#include "workstation/map/overlay/PolylineRun.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The colour is that of the segment ending at this point; with moveTo no segment leads to it.
struct TStep {
    QPoint point;
    QColor color;
    bool moveTo;
};

enum class TWay { Run, Stamps, QtPolylines };

// A wandering line on a raster image, drawn through the run, as stamps
// (segments beyond their reach through the run), or as Qt's own polylines
// of one colour each, one pen per colour change.
QImage Drawn(const std::vector<TStep> &steps, int width, int pixelRatio, TWay way) {
    // The size is in device pixels; with the ratio set, the painter still works in 400 x 300
    // units.
    QImage image(400 * pixelRatio, 300 * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(3, -2);
    const auto pen = [&](const QColor &color) {
        return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    };
    if (way == TWay::Stamps) {
        TLineStamps stamps;
        TLineStamps::TTarget target(image);
        QPoint at;
        for (const TStep &step : steps) {
            // Stamps go to the image past the painter, so its shift is added by hand. When Draw
            // returns false, the painter draws the segment at once, which keeps the order where
            // segments overlap.
            if (!step.moveTo && step.point != at &&
                !stamps.Draw(target, at + QPoint(3, -2), step.point + QPoint(3, -2), width, step.color.rgb())) {
                painter.setPen(pen(step.color));
                painter.drawLine(at, step.point);
            }
            at = step.point;
        }
    } else if (way == TWay::Run) {
        TPolylineRun run(painter, QRect(0, 0, 400, 300));
        for (const TStep &step : steps) {
            if (step.color != painter.pen().color()) {
                // Segments still waiting belong to the old colour, so they must be drawn before
                // the pen changes.
                run.Flush();
                painter.setPen(pen(step.color));
            }
            if (step.moveTo)
                run.MoveTo(step.point);
            else
                run.LineTo(step.point);
        }
    } else {
        QPolygon line;
        const auto flush = [&] {
            if (line.size() > 1)
                painter.drawPolyline(line);
            line.clear();
        };
        for (const TStep &step : steps) {
            if (step.color != painter.pen().color() || step.moveTo) {
                // Taken before flush empties the line. On a change of colour the new polyline
                // starts here, so for A and B red and C green, B to C is green; after a jump
                // nothing joins the two.
                const QPoint from = line.isEmpty() ? step.point : line.back();
                flush();
                painter.setPen(pen(step.color));
                if (!step.moveTo)
                    line << from;
            }
            if (line.isEmpty() || line.back() != step.point)
                line << step.point;
        }
        flush();
    }
    return image;
}

TEST(PolylineRunTest, WideRoundLinesThroughTheRunOrAsStampsMatchQtsPolylinesPixelForPixel) {
    // A fixed seed gives the same steps on each run.
    QRandomGenerator random(7);
    std::vector<TStep> steps;
    QPoint at(200, 150);
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 4000; ++i) {
        // Now and then a step beyond the stamps' reach, and one partly off the image.
        const int reach = i % 61 == 0 ? 60 : i % 67 == 0 ? 25 : 6;
        // With the painter's shift, x runs from 0 to 405 and y from -5 to 300, so the line crosses
        // the image's edges.
        at = QPoint(std::clamp(at.x() + random.bounded(-reach, reach + 1), -3, 402),
                    std::clamp(at.y() + random.bounded(-reach, reach + 1), -3, 302));
        // Runs of one colour of a few points each, short steps and longer ones, a jump now and then.
        steps.push_back({at, colors[(i / random.bounded(1, 6)) % 3], i % 97 == 0});
    }
    struct Case {
        TWay way;
        int width, pixelRatio;
    };
    for (const Case &c : {Case{TWay::Run, 1, 1}, Case{TWay::Run, 3, 1}, Case{TWay::Run, 5, 1}, Case{TWay::Run, 5, 2},
                          Case{TWay::Stamps, 3, 1}, Case{TWay::Stamps, 5, 1}}) {
        const QImage drawn = Drawn(steps, c.width, c.pixelRatio, c.way);
        const QImage reference = Drawn(steps, c.width, c.pixelRatio, TWay::QtPolylines);
        int differing = 0;
        // Width and height count device pixels, so at ratio 2 all 800 x 600 are compared.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += drawn.pixel(x, y) != reference.pixel(x, y);
        EXPECT_EQ(differing, 0) << (c.way == TWay::Run ? "run" : "stamps") << ", pen width " << c.width
                                << ", pixel ratio " << c.pixelRatio;
    }
}

} // namespace
