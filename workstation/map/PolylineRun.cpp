#include "workstation/map/PolylineRun.h"

#include <QPaintEngine>

#include <cstdlib>

namespace {

// Wide pens and the labels' reach stay inside this margin.
constexpr int Margin = 64;

// The one pen width whose round ends and joins the raster engine draws, pixel
// for pixel, as a 4 x 4 square about each point over a flat-ended line, as
// long as the line reaches no more than 4 pixels across and down.
constexpr int SquareEndedWidth = 5;
constexpr int SquareEndedReach = 4;
const QRect SquareEnd(-2, -2, 4, 4);

bool SquareEnded(QPoint from, QPoint to) {
    const QPoint step = to - from;
    return std::abs(step.x()) <= SquareEndedReach && std::abs(step.y()) <= SquareEndedReach;
}

// Whether the run may be drawn as flat lines and square ends: Qt's stroker
// for round ends costs far more than the raster engine's own line filler.
bool DrawsSquareEnds(const QPainter &painter) {
    const QPen &pen = painter.pen();
    const QTransform &transform = painter.deviceTransform();
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
           !painter.testRenderHint(QPainter::Antialiasing) && pen.style() == Qt::SolidLine &&
           pen.brush().style() == Qt::SolidPattern && pen.capStyle() == Qt::RoundCap &&
           pen.joinStyle() == Qt::RoundJoin && pen.widthF() == SquareEndedWidth && !pen.isCosmetic() &&
           transform.type() <= QTransform::TxTranslate && transform.dx() == int(transform.dx()) &&
           transform.dy() == int(transform.dy()) && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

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
    if (m_run.size() > 1) {
        if (DrawsSquareEnds(m_painter))
            DrawFlatWithSquareEnds();
        else
            m_painter.drawPolyline(m_run);
    }
    m_run.clear();
}

void TPolylineRun::DrawFlatWithSquareEnds() {
    // One colour throughout, so the order of the pieces does not show.
    m_lines.clear();
    m_ends.clear();
    for (qsizetype i = 1; i < m_run.size(); ++i) {
        const QLine line(m_run[i - 1], m_run[i]);
        if (!SquareEnded(line.p1(), line.p2())) {
            m_painter.drawLine(line);
            continue;
        }
        m_lines.push_back(line);
        if (m_ends.isEmpty() || m_ends.back() != line.p1())
            m_ends << line.p1();
        m_ends << line.p2();
    }
    if (m_lines.empty())
        return;
    const QPen round = m_painter.pen();
    QPen flat = round;
    flat.setCapStyle(Qt::FlatCap);
    m_painter.setPen(flat);
    m_painter.drawLines(m_lines.data(), int(m_lines.size()));
    m_painter.setPen(round);
    const QColor color = round.color();
    for (const QPoint &point : m_ends)
        m_painter.fillRect(SquareEnd.translated(point), color);
}

bool TPolylineRun::Outside(QPoint a, QPoint b) const {
    return (a.x() < m_area.left() && b.x() < m_area.left()) || (a.x() > m_area.right() && b.x() > m_area.right()) ||
           (a.y() < m_area.top() && b.y() < m_area.top()) || (a.y() > m_area.bottom() && b.y() > m_area.bottom());
}

void TPolylineRun::Through(QPoint point) {
    if (m_started) {
        LineTo(point);
        return;
    }
    MoveTo(point);
    m_started = true;
}
