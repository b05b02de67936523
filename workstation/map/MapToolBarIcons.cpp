/*
 * Draws each tool bar picture with QPainter on a transparent 16 by 16 pixmap. Every public
 * function hands a small drawing routine to ToolIcon, which prepares the painter, runs the routine
 * at once and wraps the result in an icon. Magnifier and Arrow are the shapes that several
 * pictures share. They work with the painter's current state, so the order of pen changes and
 * calls inside a routine decides colours and what covers what.
 */
#include "workstation/map/MapToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

const QColor Ink(0x30, 0x30, 0x30);
const QColor Blue(0x20, 0x50, 0xA0);

// The routine starts with smooth edges, a round dark pen and no brush, so closed shapes stay
// unfilled until it sets one. Its changes to the painter end with the picture.
template <typename Draw> QIcon ToolIcon(Draw draw) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter);
    // Painting has to end before the pixmap is passed on to the icon.
    painter.end();
    return QIcon(picture);
}

void Magnifier(QPainter &p, QPointF centre, double radius) {
    p.setBrush(QColor(0xE8, 0xF0, 0xFF));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just outside the rim on the diagonal, where the factor would be about
    // 0.707. With radius 5 around (6.5, 6.5) it runs from (10.1, 10.1) to (14.5, 14.5).
    const double reach = radius * 0.72;
    p.drawLine(centre + QPointF(reach, reach), QPointF(14.5, 14.5));
    // The blue pen is left set on purpose of the callers: ZoomIn and ZoomOut draw their signs with
    // it.
    p.setPen(QPen(Blue, 1.6, Qt::SolidLine, Qt::RoundCap));
}

void Arrow(QPainter &p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    // A vector of length 1, so the head has the same size on every arrow. The two points must
    // differ, or this divides by zero.
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-along.y(), along.x());
    // The head's strokes go 3 back and 2.5 to either side. For an arrow from (8, 8) to (8, 1.5)
    // they end at (10.5, 4.5) and (5.5, 4.5).
    p.drawLine(to, to - along * 3 + across * 2.5);
    p.drawLine(to, to - along * 3 - across * 2.5);
}

} // namespace

namespace MapToolBarIcons {

QIcon Select() {
    return ToolIcon([](QPainter &p) {
        QPainterPath arrow;
        arrow.moveTo(4, 1.5);
        arrow.lineTo(4, 13);
        arrow.lineTo(6.8, 10.4);
        arrow.lineTo(9, 14.5);
        arrow.lineTo(10.8, 13.6);
        arrow.lineTo(8.7, 9.6);
        arrow.lineTo(12.5, 9.6);
        // Closes the outline from (12.5, 9.6) back to the tip at (4, 1.5), so that the white fill
        // has a complete border.
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(arrow);
    });
}

QIcon Pan() {
    return ToolIcon([](QPainter &p) {
        const QPointF centre(8, 8);
        for (const QPointF &end : {QPointF(8, 1.5), QPointF(8, 14.5), QPointF(1.5, 8), QPointF(14.5, 8)})
            Arrow(p, centre, end);
    });
}

QIcon ZoomBox() {
    return ToolIcon([](QPainter &p) {
        p.setPen(QPen(Ink, 1, Qt::DashLine));
        p.drawRect(QRectF(1.5, 1.5, 9, 7));
        // Drawn after the box, so that the filled lens covers the box's lower right corner.
        Magnifier(p, QPointF(8.5, 8.5), 3.5);
    });
}

QIcon ZoomIn() {
    return ToolIcon([](QPainter &p) {
        Magnifier(p, QPointF(6.5, 6.5), 5);
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
    });
}

QIcon ZoomOut() {
    return ToolIcon([](QPainter &p) {
        Magnifier(p, QPointF(6.5, 6.5), 5);
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    });
}

QIcon ViewAll() {
    return ToolIcon([](QPainter &p) {
        p.setBrush(QColor(0xE8, 0xF0, 0xFF));
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.setPen(QPen(Blue, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF &corner : {QPointF(1, 1), QPointF(15, 1), QPointF(1, 15), QPointF(15, 15)}) {
            // Points from the corner towards the middle on both axes. The corner (15, 1) gives
            // (-4, 4), so its strokes end at (11, 1) and (15, 5).
            const QPointF inward((corner.x() < 8 ? 1 : -1) * 4, (corner.y() < 8 ? 1 : -1) * 4);
            p.drawLine(corner, corner + QPointF(inward.x(), 0));
            p.drawLine(corner, corner + QPointF(0, inward.y()));
        }
    });
}

QIcon FullScreen() {
    return ToolIcon([](QPainter &p) {
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(QPen(Blue, 1.4, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre(8, 8);
        for (const QPointF &end : {QPointF(4, 5), QPointF(12, 5), QPointF(4, 11), QPointF(12, 11)})
            Arrow(p, centre + (end - centre) * 0.3, end);
    });
}

QIcon Rule() {
    return ToolIcon([](QPainter &p) {
        // With the origin in the middle the ruler turns around its own centre. Its corners then
        // reach 11 times 0.707, about 7.8, from the centre, which still fits the half width of 8.
        p.translate(8, 8);
        p.rotate(-45);
        p.setBrush(QColor(0xF4, 0xD0, 0x60));
        p.drawRect(QRectF(-8, -3, 16, 6));
        // Marks at -4, 0 and 4 are long, 3.5 units; those at -6, -2, 2 and 6 are short, 2 units.
        for (int mark = -6; mark <= 6; mark += 2)
            p.drawLine(QPointF(mark, -3), QPointF(mark, mark % 4 == 0 ? 0.5 : -1));
    });
}

QIcon Area() {
    return ToolIcon([](QPainter &p) {
        QPainterPath shape;
        shape.moveTo(2, 12);
        shape.lineTo(4, 3);
        shape.lineTo(11, 2);
        shape.lineTo(14.5, 9);
        shape.lineTo(9, 14.5);
        shape.closeSubpath();
        // The fourth value is the opacity, 144 of 255, so the fill is translucent.
        p.setBrush(QColor(0x60, 0xA0, 0xE0, 0x90));
        p.drawPath(shape);
    });
}

QIcon SavePicture() {
    return ToolIcon([](QPainter &p) {
        p.setBrush(QColor(0xE8, 0xF0, 0xFF));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        QPainterPath hills;
        hills.moveTo(2, 13);
        hills.lineTo(6, 7);
        hills.lineTo(9, 11);
        hills.lineTo(11, 9);
        hills.lineTo(14, 13);
        hills.closeSubpath();
        // From here on shapes have no outline; the frame above needed the pen. The hills' base at
        // 13 stays just inside the frame's lower edge at 13.5.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3C, 0x8C, 0x3C));
        p.drawPath(hills);
        p.setBrush(QColor(0xF0, 0xB0, 0x20));
        p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);
    });
}

} // namespace MapToolBarIcons
