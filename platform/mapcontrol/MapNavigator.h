#pragma once

#include "platform/mapcontrol/MapDecorations.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <optional>

class QMouseEvent;
class QWheelEvent;
class TMapWinMap;

// The gestures of the map by its cursor mode. Left button: pan mode drags
// the map; zoom-in mode zooms one level about a click or shows a dragged
// box; zoom-out mode zooms out one level about a click; measure mode adds a
// point per click, ends the measurement on a double click and drags the map
// like the pan mode; selection mode leaves the view alone. The wheel zooms
// one level per notch about the pointer in every mode but selection. The
// zoom bar, when shown, takes the clicks that land on it.
class TMapNavigator {
public:
    explicit TMapNavigator(TMapWinMap &map) : m_map(map) {}

    void Press(QMouseEvent *event);
    void Move(QMouseEvent *event);
    void Release(QMouseEvent *event);
    void DoubleClick(QMouseEvent *event);
    void Wheel(QWheelEvent *event);
    void Leave() { m_pointer.reset(); }

    // The zoom box being dragged, for painting; empty when none.
    QRect ZoomBox() const;
    // Where the pointer is over the map, when it is.
    std::optional<QPointF> Pointer() const { return m_pointer; }
    const TZoomBar &ZoomBar() const { return m_zoomBar; }

private:
    enum class Gesture { None, Pan, ZoomBox, Click };

    bool Dragged(QPointF position) const;

    TMapWinMap &m_map;
    TZoomBar m_zoomBar;
    Gesture m_gesture = Gesture::None;
    QPointF m_pressAt, m_last;
    bool m_moved = false;
    int m_wheelAngle = 0;
    std::optional<QPointF> m_pointer;
};
