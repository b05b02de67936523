/*
 * Draws a red arrow centred on the object's map position and turned to its course. MoveTo stores
 * the course before update() schedules the paint that reads it, but does not show the widget,
 * which starts hidden.
 */
#include "workstation/map/SimObjUnit.h"

#include "workstation/map/MapGeometry.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

// An odd side has a true middle pixel, 16. The farthest corner lies about 14.4 pixels from it, so
// no course clips the arrow.
constexpr int Side = 33;
constexpr int Centre = 16;

} // namespace

TSimObject::TSimObject(QWidget *map) : QWidget(map) {
    setObjectName(QStringLiteral("SimObject"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setGeometry(-100 - Centre, -100 - Centre, Side, Side);
    hide();
}

void TSimObject::MoveTo(int x, int y, float course) {
    m_course = course;
    setGeometry(x - Centre, y - Centre, Side, Side);
    update();
}

void TSimObject::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    DrawArrow(painter);
}

QPolygon TSimObject::ArrowPoints(float course) {
    // The corners form an arrow pointing right, hence the shift: course 90 gives 360 degrees, a
    // full turn that leaves it pointing right.
    const double angle = (course + 270) * M_PI / 180, sine = std::sin(angle), cosine = std::cos(angle);
    const std::array<QPoint, 4> corners{QPoint(Centre - 12, Centre + 8), QPoint(Centre - 4, Centre),
                                        QPoint(Centre - 12, Centre - 8), QPoint(Centre + 12, Centre)};
    QPolygon arrow;
    for (const QPoint &corner : corners)
        arrow << MapGeometry::RotatePoint(corner.x(), corner.y(), sine, cosine, Centre, Centre);
    return arrow;
}

void TSimObject::DrawArrow(QPainter &painter) const {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::red);
    painter.drawPolygon(ArrowPoints(m_course));
}
