/*
 * Turns the map widget's mouse events into view changes. Press picks a gesture from the button,
 * the zoom bar and the cursor mode, Move carries it on and Release completes it, so the three
 * share the gesture, the press position and the moved flag. The view itself stays with the map:
 * panning, zooming and box fitting go through its methods.
 */
#include "platform/mapcontrol/MapNavigator.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "platform/mapcontrol/PanInertia.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace {

constexpr double DragThreshold = 4; // pixels a press may wander and still be a click

} // namespace

// Each axis is tested on its own: a move of (4, 4) is still a click, one of (5, 0) is a drag.
bool TMapNavigator::Dragged(QPointF position) const {
    const QPointF d = position - m_pressAt;
    return std::abs(d.x()) > DragThreshold || std::abs(d.y()) > DragThreshold;
}

void TMapNavigator::Press(QMouseEvent *event) {
    m_map.m_inertia->Stop();
    m_gesture = Gesture::None;
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    if (m_map.ShowZoomBar()) {
        const int level = m_zoomBar.LevelAt(at.toPoint(), m_map.CurrentZoom());
        // A hit on the bar returns with the gesture still None, so the release that follows does
        // not zoom a second time.
        if (level >= 0) {
            m_map.ZoomAbout(QPointF(m_map.width() / 2.0, m_map.height() / 2.0), level, true);
            return;
        }
    }
    m_pressAt = m_last = at;
    m_moved = false;
    switch (m_map.CursorMode()) {
    case TMapWinMap::cmPan:
        m_gesture = Gesture::Pan;
        m_map.m_inertia->Begin(at, event->timestamp());
        break;
    case TMapWinMap::cmZoomIn:
        m_gesture = Gesture::ZoomBox;
        break;
    case TMapWinMap::cmZoomOut:
    case TMapWinMap::cmMeasure:
        m_gesture = Gesture::Click;
        break;
    default:
        break;
    }
}

void TMapNavigator::Move(QMouseEvent *event) {
    const QPointF at = event->position();
    m_pointer = at;
    if (m_gesture == Gesture::None)
        return;
    // Once set, the flag stays, so a drag that comes back to its start does not turn into a click.
    m_moved = m_moved || Dragged(at);
    if (m_gesture == Gesture::Click && m_moved && m_map.CursorMode() == TMapWinMap::cmMeasure) {
        m_gesture = Gesture::Pan; // measuring pans too
        // Begins at the last position because the pan below still has to cover the step from there
        // to `at`.
        m_map.m_inertia->Begin(m_last, event->timestamp());
    }
    if (m_gesture == Gesture::Pan) {
        m_map.PanByPixels(at - m_last);
        m_map.m_inertia->Track(at, event->timestamp());
    }
    m_last = at;
    if (m_gesture == Gesture::ZoomBox)
        m_map.update();
}

void TMapNavigator::Release(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    const QPointF at = event->position();
    const int level = m_map.CurrentZoom();
    switch (gesture) {
    case Gesture::Pan:
        if (m_map.InertiaWanted())
            m_map.m_inertia->Release(event->timestamp());
        break;
    case Gesture::ZoomBox:
        if (m_moved) {
            TExtents box;
            // The press corner is taken as top left. A drag the other way swaps the bounds, which
            // FitBox accepts: it uses absolute sizes and the middle of the box.
            m_map.PixelToProj(m_pressAt.x(), m_pressAt.y(), box.xMin, box.yMax);
            m_map.PixelToProj(at.x(), at.y(), box.xMax, box.yMin);
            // A box flat in one direction has no area: it zooms like a click at its middle.
            if (!m_map.SetExtents(box))
                m_map.ZoomAbout((m_pressAt + at) / 2, level + 1, true);
        } else {
            m_map.ZoomAbout(at, level + 1, true);
        }
        m_map.update();
        break;
    case Gesture::Click:
        if (m_map.CursorMode() == TMapWinMap::cmZoomOut)
            m_map.ZoomAbout(at, level - 1, true);
        else if (m_map.CursorMode() == TMapWinMap::cmMeasure)
            m_map.AddMeasuringPoint(at);
        break;
    case Gesture::None:
        break;
    }
}

void TMapNavigator::DoubleClick(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_map.CursorMode() == TMapWinMap::cmMeasure) {
        // The first click of the pair already added the point.
        m_gesture = Gesture::None;
        m_map.Measuring().Finish();
        m_map.update();
        return;
    }
    Press(event);
}

void TMapNavigator::Wheel(QWheelEvent *event) {
    if (m_map.CursorMode() == TMapWinMap::cmSelection)
        return;
    // Fine-grained wheels send parts of a notch; a level per whole notch.
    m_wheelAngle += event->angleDelta().y();
    const int notches = m_wheelAngle / 120;
    if (notches == 0)
        return;
    // The rest is kept for the next event: three turns of 50 add up to 150, which gives one level
    // and leaves 30. Division truncates towards zero, so -150 gives -1 and leaves -30.
    m_wheelAngle -= notches * 120;
    m_map.ZoomAbout(event->position(), m_map.CurrentZoom() + notches, true);
}

QRect TMapNavigator::ZoomBox() const {
    if (m_gesture != Gesture::ZoomBox || !m_moved)
        return {};
    return QRectF(m_pressAt, m_last).normalized().toRect();
}
