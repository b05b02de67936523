/*
 * Each function hands a small painting routine to Drawn, which prepares the canvas and turns the
 * result into an icon. Nothing is cached, so each call paints anew, and QPixmap needs the GUI
 * application object to exist first.
 */
#include "workstation/map/geofences/ZonesListIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

template <typename Draw> QIcon Drawn(Draw draw) {
    QPixmap picture(16, 16);
    // A new pixmap's pixels are undefined until filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(picture);
}

} // namespace

namespace ZonesListIcons {

QIcon Add() {
    return Drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    });
}

QIcon Active() {
    return Drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x1E, 0x8C, 0x2E), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(3, 8.5);
        tick.lineTo(6.5, 12);
        tick.lineTo(13, 4);
        p.drawPath(tick);
    });
}

QIcon Visible() {
    return Drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.3));
        QPainterPath eye;
        eye.moveTo(1.5, 8);
        // The control point only pulls the curve: at mid-width the lids reach y 4.5 and 11.5.
        eye.quadTo(8, 1, 14.5, 8);
        eye.quadTo(8, 15, 1.5, 8);
        p.drawPath(eye);
        // Set after the outline is drawn, which therefore stays unfilled.
        p.setBrush(QColor(0x20, 0x50, 0xA0));
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    });
}

} // namespace ZonesListIcons
