#pragma once

#include <QPainter>
#include <QPolygon>
#include <QRect>

// Joins line segments into polylines for the painter, drawing a run when the
// pen is about to change or a segment lies wholly beyond one side of the
// visible area (those are left out: far outside the view they only cost).
class TPolylineRun {
public:
    // `view` is the painter's visible area.
    TPolylineRun(QPainter &painter, const QRect &view);
    ~TPolylineRun() { Flush(); }
    TPolylineRun(const TPolylineRun &) = delete;
    TPolylineRun &operator=(const TPolylineRun &) = delete;

    void MoveTo(QPoint point);
    void LineTo(QPoint point);
    // The next point of a line whose first point is a move.
    void Through(QPoint point);
    bool Started() const { return m_started; }
    // Draws what is gathered; the next line starts at the current point.
    void Flush();

    // What of the painter's visible area segments may reach into.
    static QRect Area(const QRect &view);
    // Whether the segment lies wholly beyond one side of the area.
    static bool Beyond(const QRect &area, QPoint a, QPoint b);

private:

    QPainter &m_painter;
    QRect m_area;
    QPolygon m_run;
    QPoint m_current;
    bool m_started = false;
};
