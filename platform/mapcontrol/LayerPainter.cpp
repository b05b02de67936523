/*
 * Paints one vector layer in two passes over the same list of visible features: first shapes and
 * symbols, then labels, so no shape of the layer covers a label. Coordinates are converted to
 * pixels before drawing, while sizes, widths and fonts are already in screen units. The painter's
 * antialiasing hint, pen, brush and font stay changed afterwards.
 */
#include "platform/mapcontrol/LayerPainter.h"

#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/VectorLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>

namespace {

// The colour's own alpha is dropped: 0x80FF0000 with a transparency of 127.6 gives red with alpha
// 128.
QColor WithAlpha(quint32 argb, double transparency) {
    QColor color = QColor::fromRgb(argb & 0xFFFFFF);
    color.setAlpha(qBound(0, qRound(transparency), 255));
    return color;
}

QPen LinePen(const TLayerDrawing &drawing) {
    if (!drawing.lineVisible)
        return Qt::NoPen;
    QPen pen(WithAlpha(drawing.lineColor, drawing.lineTransparency), drawing.lineWidth);
    static const Qt::PenStyle stipples[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                            Qt::DashDotDotLine};
    // An unknown pattern number is held to the nearest end of the table, so 9 draws as pattern 4.
    pen.setStyle(stipples[qBound(0, drawing.lineStipple, 4)]);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The path is centred on the origin, so that PaintPoint can move and turn it about the point.
// Shape 0 and unknown numbers give a square.
QPainterPath SymbolPath(int shape, double size) {
    const double r = size / 2;
    QPainterPath path;
    switch (shape) {
    case 1: // cross
        path.addRect(-r, -r / 4, size, r / 2);
        path.addRect(-r / 4, -r, r / 2, size);
        // The two bars overlap in the middle; the default odd-even rule would leave a hole there.
        path.setFillRule(Qt::WindingFill);
        break;
    case 2: { // star
        QPolygonF star;
        // Ten corners 36 degrees apart, alternating between the full radius and 0.4 of it. The
        // first is turned back by 90 degrees to point up, as y grows downwards.
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 ? r * 0.4 : r;
            const double angle = M_PI / 5 * i - M_PI / 2;
            star << QPointF(radius * std::cos(angle), radius * std::sin(angle));
        }
        path.addPolygon(star);
        path.closeSubpath();
        break;
    }
    case 3:
        path.addEllipse(QPointF(0, 0), r, r);
        break;
    case 4: // arrow, pointing up
        // The third corner is the notch in the base: size 10 puts the tip at (0, -5), the lower
        // corners at y 5 and the notch at y 2.5.
        path.addPolygon(QPolygonF({{0, -r}, {r, r}, {0, r / 2}, {-r, r}}));
        path.closeSubpath();
        break;
    case 5: // flag on its pole
        path.addRect(-r, -r, r / 6, size);
        path.addRect(-r, -r, size, r);
        // The pole and the cloth overlap at the top left, as the bars of the cross do.
        path.setFillRule(Qt::WindingFill);
        break;
    default:
        path.addRect(-r, -r, size, size);
        break;
    }
    return path;
}

void PaintPoint(QPainter &painter, QPointF at, const TLayerDrawing &drawing) {
    // Saved so that the move and the turn do not add up from one point to the next, and the
    // layer's pen and brush come back.
    painter.save();
    painter.translate(at);
    painter.rotate(drawing.pointRotation);
    const QColor fill = WithAlpha(drawing.fillColor, drawing.fillTransparency);
    if (drawing.pointType == 1) {
        QFont font(drawing.pointFont.isEmpty() ? QFont().family() : drawing.pointFont);
        font.setPixelSize(qMax(1, qRound(drawing.pointSize)));
        painter.setFont(font);
        // Text is drawn with the pen, so a character takes the fill colour through it.
        painter.setPen(fill);
        const QString text(QChar(drawing.pointCharacter));
        const QRectF box = painter.fontMetrics().boundingRect(text);
        // drawText wants the baseline, not the centre. With a box 16 high and a descent of 4 the
        // baseline lies 4 below the point, and the text reaches from 8 above to 8 below.
        painter.drawText(QPointF(-box.width() / 2, box.height() / 2 - painter.fontMetrics().descent()), text);
    } else {
        // The outline of a symbol is a solid line one pixel wide; the layer's line width and
        // pattern are for lines and polygons.
        painter.setPen(drawing.lineVisible ? QPen(WithAlpha(drawing.lineColor, drawing.lineTransparency))
                                           : QPen(Qt::NoPen));
        painter.setBrush(drawing.fillVisible ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawPath(SymbolPath(drawing.pointShape, drawing.pointSize));
    }
    painter.restore();
}

// Red is in the low byte, the reverse of WithAlpha: 0x0000FF is red here and blue there.
QColor LabelColor(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QFont LabelFont(const TLayerLabels &labels) {
    QFont font(labels.fontName);
    font.setPointSize(qMax(1, labels.fontSize));
    font.setBold(labels.bold);
    font.setItalic(labels.italic);
    return font;
}

// Glyphs drawn through the painter's glyph cache: the halo is the text drawn
// round its place in white, far cheaper than stroking its outline.
void PaintLabel(QPainter &painter, QPointF at, const QString &text, const TLayerLabels &labels,
                const QFontMetricsF &metrics) {
    const QRectF box = metrics.boundingRect(text);
    // Centres the label on `at`: with an ascent of 9 and a descent of 3 the baseline lies 3 below
    // it, and the text spans 6 either way.
    const QPointF baseline(at.x() - box.width() / 2, at.y() + (metrics.ascent() - metrics.descent()) / 2);
    if (labels.frameVisible) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        // The metrics give the box relative to the baseline, hence the move.
        painter.drawRect(box.translated(baseline).adjusted(-2, -1, 2, 1));
    }
    if (labels.haloVisible) {
        painter.setPen(Qt::white);
        // The offsets form a rough disc: size 1 draws the text 8 times, size 2 draws it 20 times,
        // the four corners being left out. The cost grows with the square of the size.
        const int size = qMax(1, labels.haloSize);
        for (int dy = -size; dy <= size; ++dy)
            for (int dx = -size; dx <= size; ++dx)
                if ((dx || dy) && dx * dx + dy * dy <= size * size + 1)
                    painter.drawText(baseline + QPointF(dx, dy), text);
    }
    painter.setPen(LabelColor(labels.fontColor));
    painter.drawText(baseline, text);
}

} // namespace

void PaintVectorLayer(QPainter &painter, const TMapView &view, const TVectorLayer &layer) {
    const double res = view.MetresPerPixel();
    // Puts the view's centre in the middle of the widget and turns y over, as northings grow
    // upwards. At 2 metres per pixel, with a width of 800 and a centre x of 1000, x 1100 maps to
    // 550 + 400 - 500 = 450. It is not set on the painter, where it would scale pens and text too.
    const QTransform toPixels(1 / res, 0, 0, -1 / res, view.Width() / 2.0 - view.CentreX() / res,
                              view.Height() / 2.0 + view.CentreY() / res);
    const TExtents shown = view.Extents();
    // Symbols and wide lines reach past their shape's box.
    const double margin = 64 * res;
    // The smallest y goes in as the top, which keeps the height positive.
    const QRectF visible(QPointF(shown.xMin - margin, shown.yMin - margin),
                         QPointF(shown.xMax + margin, shown.yMax + margin));
    const TLayerDrawing &drawing = layer.Drawing();
    const QPen pen = LinePen(drawing);
    const QBrush fill = drawing.fillVisible ? QBrush(WithAlpha(drawing.fillColor, drawing.fillTransparency))
                                            : QBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<const TLayerFeature *> shownFeatures = layer.FeaturesIn(visible);
    for (const TLayerFeature *feature : shownFeatures) {
        painter.setPen(pen);
        // Set again for each feature, because the previous one cleared the brush before its lines.
        painter.setBrush(fill);
        for (const QList<QPolygonF> &polygon : feature->polygons) {
            QPainterPath path;
            // All rings of a polygon share one path, so a ring inside another becomes a hole
            // whichever way it runs.
            path.setFillRule(Qt::OddEvenFill);
            for (const QPolygonF &ring : polygon)
            {
                path.addPolygon(toPixels.map(ring));
                path.closeSubpath();
            }
            painter.drawPath(path);
        }
        painter.setBrush(Qt::NoBrush);
        if (pen.style() != Qt::NoPen)
            for (const QPolygonF &line : feature->lines)
                painter.drawPolyline(toPixels.map(line));
        for (const QPointF &point : feature->points)
            PaintPoint(painter, toPixels.map(point), drawing);
    }
    if (!layer.HasLabels())
        return;
    // A point's label stands below its symbol, which it would hide.
    const QFont font = LabelFont(layer.Labels());
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // PaintLabel centres on its point, so half the label's height is added to half the symbol's. A
    // symbol of 10 and a height of 14 give 5 + 7 + 2 = 14, which leaves 2 pixels between them.
    const double belowPoint = drawing.pointSize / 2 + metrics.height() / 2 + 2;
    for (const TLayerFeature *feature : shownFeatures)
        if (!feature->label.isEmpty()) {
            const bool point = feature->lines.isEmpty() && feature->polygons.isEmpty();
            PaintLabel(painter, toPixels.map(feature->labelAt) + QPointF(0, point ? belowPoint : 0), feature->label,
                       layer.Labels(), metrics);
        }
}
