/*
 * Gathers connected segments and hands them to the painter as one polyline, drawn with the pen
 * that is set when the run is flushed. A caller must therefore call Flush before changing the pen,
 * and the painter must outlive this object, whose destructor draws what is left.
 */
#include "workstation/map/overlay/PolylineRun.h"

namespace {

// Wide pens and the labels' reach stay inside this margin.
constexpr int Margin = 64;

} // namespace

TPolylineRun::TPolylineRun(QPainter &painter, const QRect &view)
    : m_painter(painter), m_area(Area(view)) {}

void TPolylineRun::MoveTo(QPoint point) {
    Flush();
    m_current = point;
}

void TPolylineRun::LineTo(QPoint point) {
    if (point == m_current)
        return; // a line to where it stands draws nothing
    // The skipped segment still moves the current point, so the next visible one starts in the
    // right place.
    if (Beyond(m_area, m_current, point)) {
        MoveTo(point);
        return;
    }
    // The start enters the run only with its first segment, so moves alone draw nothing.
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

QRect TPolylineRun::Area(const QRect &view) { return view.adjusted(-Margin, -Margin, Margin, Margin); }

bool TPolylineRun::Beyond(const QRect &area, QPoint a, QPoint b) {
    return (a.x() < area.left() && b.x() < area.left()) || (a.x() > area.right() && b.x() > area.right()) ||
           (a.y() < area.top() && b.y() < area.top()) || (a.y() > area.bottom() && b.y() > area.bottom());
}

void TPolylineRun::Through(QPoint point) {
    if (m_started) {
        LineTo(point);
        return;
    }
    MoveTo(point);
    m_started = true;
}
