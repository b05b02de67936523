/*
 * A transparent child widget of the map that paints an arrow: MoveTo stores the course and the
 * place, and each paint event turns the same four corners to that course.
 */
#include "workstation/map/overlay/SimObjUnit.h"

#include "workstation/map/geometry/MapGeometry.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

constexpr int MarkerSide = 33;
constexpr int MarkerCentre = 16;

} // namespace

TSimObject::TSimObject(QWidget *map) : QWidget(map) {
    setObjectName(QStringLiteral("SimObject"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // Until the first MoveTo the centre lies at (-100, -100), so the whole square is off the map's
    // top left corner.
    setGeometry(-100 - MarkerCentre, -100 - MarkerCentre, MarkerSide, MarkerSide);
    hide();
}

void TSimObject::MoveTo(int x, int y, float course) {
    m_course = course;
    setGeometry(x - MarkerCentre, y - MarkerCentre, MarkerSide, MarkerSide);
    // Setting an unchanged geometry repaints nothing, so a new course at the same place needs
    // this.
    update();
}

void TSimObject::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    DrawArrow(painter);
}

QPolygon TSimObject::ArrowPoints(float course) {
    // The unturned arrow points right: course 0 turns it by 270 degrees to point up, course 90 by
    // a full 360.
    const double angle = (course + 270) * M_PI / 180, sine = std::sin(angle), cosine = std::cos(angle);
    const std::array<QPoint, 4> corners{
        QPoint(MarkerCentre - 12, MarkerCentre + 8), QPoint(MarkerCentre - 4, MarkerCentre),
        QPoint(MarkerCentre - 12, MarkerCentre - 8), QPoint(MarkerCentre + 12, MarkerCentre)};
    QPolygon arrow;
    for (const QPoint &corner : corners)
        arrow << MapGeometry::RotatePoint(corner.x(), corner.y(), sine, cosine, MarkerCentre, MarkerCentre);
    return arrow;
}

void TSimObject::DrawArrow(QPainter &painter) const {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::red);
    painter.drawPolygon(ArrowPoints(m_course));
}
