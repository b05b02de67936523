/*
 * Compares lines drawn through TPolylineRun with the same lines drawn by QPainter::drawPolyline,
 * pixel by pixel. One random walk of coloured steps goes through Drawn() twice for each pen width
 * and pixel ratio, once each way, and the two images must not differ anywhere.
 */
#include "workstation/map/PolylineRun.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct TStep {
    QPoint point;
    QColor color;
    bool moveTo;
};

// A wandering line on a raster image, drawn through the run or as Qt's own
// polylines of one colour each, one pen per colour change.
QImage Drawn(const std::vector<TStep> &steps, int width, int pixelRatio, bool throughRun) {
    QImage image(400 * pixelRatio, 300 * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A shifted origin shows whether the run respects the painter's transform.
    painter.translate(3, -2);
    const auto pen = [&](const QColor &color) {
        return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    };
    if (throughRun) {
        TPolylineRun run(painter, QRect(0, 0, 400, 300));
        for (const TStep &step : steps) {
            if (step.color != painter.pen().color()) {
                // Flushing must come before the new pen is set, or points still waiting in the run
                // would be drawn in the next colour.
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
            // A single point makes no line, so it is dropped.
            if (line.size() > 1)
                painter.drawPolyline(line);
            line.clear();
        };
        for (const TStep &step : steps) {
            if (step.color != painter.pen().color() || step.moveTo) {
                // After a colour change the new line starts at the last point of the old one,
                // which leaves no gap. A move starts afresh at its own point.
                const QPoint from = line.isEmpty() ? step.point : line.back();
                flush();
                painter.setPen(pen(step.color));
                if (!step.moveTo)
                    line << from;
            }
            // A step that stays in place would add a segment of zero length, so repeated points
            // are skipped.
            if (line.isEmpty() || line.back() != step.point)
                line << step.point;
        }
        flush();
    }
    return image;
}

TEST(PolylineRunTest, WideRoundLinesOnARasterImageMatchQtsPolylinesPixelForPixel) {
    // The fixed seed gives the same walk on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    std::vector<TStep> steps;
    QPoint at(200, 150);
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 4000; ++i) {
        at = QPoint(std::clamp(at.x() + random.bounded(-6, 7), 0, 399), std::clamp(at.y() + random.bounded(-6, 7), 0, 299));
        // Runs of one colour of a few points each, short steps and longer ones, a jump now and then.
        steps.push_back({at, colors[(i / random.bounded(1, 6)) % 3], i % 97 == 0});
    }
    // At ratio 2 the image has 800 by 600 pixels for the same 400 by 300 drawing area, so a pen of
    // width 5 covers ten pixels.
    for (const auto &[width, pixelRatio] : {std::pair{1, 1}, {3, 1}, {5, 1}, {5, 2}}) {
        const QImage run = Drawn(steps, width, pixelRatio, true), reference = Drawn(steps, width, pixelRatio, false);
        int differing = 0;
        for (int y = 0; y < run.height(); ++y)
            for (int x = 0; x < run.width(); ++x)
                differing += run.pixel(x, y) != reference.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pen width " << width << ", pixel ratio " << pixelRatio;
    }
}

} // namespace
