#pragma once

#include <QPoint>
#include <QWidget>

// The draggable marker on a vertex of a geofence being edited on the map. It
// only follows the mouse and reports two gestures; the map turns its place
// into coordinates. Left drag moves it; Ctrl+left press in mode 0 (and on
// pressing in mode 2) is a Ctrl-click instead, and a drag released with Ctrl
// held in mode 0 is not reported as a move.
class TZoneCtrlPoint : public QWidget {
    Q_OBJECT

public:
    // Hidden, 15 x 15, a child of the map widget.
    explicit TZoneCtrlPoint(QWidget *map);

    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

signals:
    void OnCtrlClick(TZoneCtrlPoint *sender);
    void OnMoved(TZoneCtrlPoint *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void EndDrag();

    int m_mode = 0;
    QPoint m_grab; // where inside the marker the drag took hold
    bool m_dragging = false;
};
