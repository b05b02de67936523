/*
 * Draws a measurement from its projected points, converted to pixels by the view, and labels it
 * with geodesic figures computed from the same points' degrees. Shape, point marks and labels are
 * painted in that order, so the text stays on top.
 */
#include "platform/mapcontrol/MeasuringPainter.h"

#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/UnitTexts.h"

#include <QPainter>
#include <QPolygonF>

namespace {

const QColor LineColour(220, 40, 40);

void PaintLabel(QPainter &painter, QPointF at, const QString &text) {
    const QRectF bounds = painter.fontMetrics().boundingRect(text).adjusted(-3, -1, 3, 1);
    // The box starts 8 pixels right of the point and ends 4 above it, leaving the point's mark
    // uncovered.
    const QRectF box(at + QPointF(8, -bounds.height() - 4), bounds.size());
    painter.setPen(LineColour);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(box);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

void PaintMeasuring(QPainter &painter, const TMeasuring &measuring, const TMapView &view,
                    const std::optional<TMeasuring::Point> &pointer) {
    // A copy, so that the pointer's place can join the drawing without entering the measurement.
    std::vector<TMeasuring::Point> points = measuring.Points();
    if (points.empty())
        return;
    if (pointer && !measuring.IsFinished())
        points.push_back(*pointer);
    QPolygonF pixels;
    for (const TMeasuring::Point &p : points) {
        double px, py;
        view.ProjToPixel(p.x, p.y, px, py);
        pixels << QPointF(px, py);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(LineColour, 2));
    if (measuring.MeasuringType() == 1) {
        painter.setBrush(QColor(220, 40, 40, 50));
        painter.drawPolygon(pixels);
    } else {
        painter.drawPolyline(pixels);
    }
    painter.setBrush(Qt::white);
    for (const QPointF &p : pixels)
        painter.drawEllipse(p, 3, 3);
    if (measuring.MeasuringType() == 1) {
        // The pointer counts here, so an area shows after two clicks.
        if (points.size() > 2)
            PaintLabel(painter, pixels.boundingRect().center(), AreaText(TMeasuring::PolygonArea(points)));
    } else {
        double metres = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            // Adds one segment per point: segments of 100 and 50 m are labelled 100 and 150, and
            // the first point gets no label.
            metres += TMeasuring::LineLength({points[i - 1], points[i]});
            PaintLabel(painter, pixels[int(i)], LengthText(metres));
        }
    }
    painter.restore();
}
