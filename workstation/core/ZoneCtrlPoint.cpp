/*
 * Follows the left mouse button across the map and signals the result. A press either ends as a
 * Ctrl-click or starts a drag; moves and the release act only while m_dragging is set, and EndDrag
 * resets the state.
 */
#include "workstation/core/ZoneCtrlPoint.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kMarkerSize = 15;
}

TZoneCtrlPoint::TZoneCtrlPoint(QWidget *map) : QWidget(map) {
    setFixedSize(kMarkerSize, kMarkerSize);
    setCursor(Qt::SizeAllCursor);
    hide();
}

void TZoneCtrlPoint::paintEvent(QPaintEvent *) {
    // At rest the map draws the vertex; the marker shows itself only in a drag.
    if (!m_dragging)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(0, 0, kMarkerSize - 1, kMarkerSize - 1);
}

void TZoneCtrlPoint::mousePressEvent(QMouseEvent *event) {
    // Any new press, whatever its button, first drops a drag still in progress, without emitting
    // OnMoved.
    EndDrag();
    if (event->button() != Qt::LeftButton)
        return;
    if ((m_mode == 0 || m_mode == 2) && event->modifiers().testFlag(Qt::ControlModifier)) {
        emit OnCtrlClick(this);
        return;
    }
    // The press itself holds the mouse for this widget until the release.
    m_grab = event->position().toPoint();
    m_dragging = true;
    update();
}

void TZoneCtrlPoint::mouseMoveEvent(QMouseEvent *event) {
    // Positions are relative to the marker: grabbed at 7, 7 with the mouse now at 10, 7, it moves
    // 3 to the right.
    if (m_dragging)
        move(pos() + event->position().toPoint() - m_grab);
}

void TZoneCtrlPoint::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_dragging)
        return;
    EndDrag();
    if (m_mode != 0 || !event->modifiers().testFlag(Qt::ControlModifier))
        emit OnMoved(this);
}

void TZoneCtrlPoint::EndDrag() {
    if (m_dragging)
        update();
    m_dragging = false;
    m_grab = QPoint();
}
