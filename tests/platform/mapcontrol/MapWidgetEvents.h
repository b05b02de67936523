#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

// Mouse events delivered to a widget as the window system would, with the
// buttons held and the modifiers stated, 10 ms apart by their time stamps.
namespace MapEvents {

inline quint64 &Stamp() {
    static quint64 ms = 1000;
    return ms;
}

inline quint64 NextTimestamp() { return Stamp() += 10; }

// The user holds still for a while.
inline void Pause(quint64 ms) { Stamp() += ms; }

inline void Send(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    event.setTimestamp(NextTimestamp());
    QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget *w, QPointF at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    Send(w, QEvent::MouseButtonPress, at, b, b, m);
}

inline void Release(QWidget *w, QPointF at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    Send(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton, m);
}

inline void Move(QWidget *w, QPointF at, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    Send(w, QEvent::MouseMove, at, Qt::NoButton, held, m);
}

inline void Click(QWidget *w, QPointF at) {
    Press(w, at);
    Release(w, at);
}

// A double click as it arrives: press, release, double-click press, release.
inline void DoubleClick(QWidget *w, QPointF at) {
    Click(w, at);
    Send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(w, at);
}

inline void Drag(QWidget *w, QPointF from, QPointF to, int steps = 3) {
    Press(w, from);
    for (int i = 1; i <= steps; ++i)
        Move(w, from + (to - from) * i / steps);
    Release(w, to);
}

inline void Wheel(QWidget *w, QPointF at, int angle) {
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(NextTimestamp());
    QApplication::sendEvent(w, &event);
}

} // namespace MapEvents
