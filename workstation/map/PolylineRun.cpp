#include "workstation/map/PolylineRun.h"

namespace {

// Wide pens and the labels' reach stay inside this margin.
constexpr int Margin = 64;

} // namespace

TPolylineRun::TPolylineRun(QPainter &painter, const QRect &view)
    : m_painter(painter), m_area(view.adjusted(-Margin, -Margin, Margin, Margin)) {}

void TPolylineRun::MoveTo(QPoint point) {
    Flush();
    m_current = point;
}

void TPolylineRun::LineTo(QPoint point) {
    if (point == m_current)
        return; // a line to where it stands draws nothing
    if (Outside(m_current, point)) {
        MoveTo(point);
        return;
    }
    if (m_run.isEmpty())
        m_run << m_current;
    m_run << point;
    m_current = point;
}

void TPolylineRun::Flush() {
    if (m_run.size() > 1)
        m_painter.drawPolyline(m_run);
    m_run.clear();
}

bool TPolylineRun::Outside(QPoint a, QPoint b) const {
    return (a.x() < m_area.left() && b.x() < m_area.left()) || (a.x() > m_area.right() && b.x() > m_area.right()) ||
           (a.y() < m_area.top() && b.y() < m_area.top()) || (a.y() > m_area.bottom() && b.y() > m_area.bottom());
}
