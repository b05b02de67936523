#include "workstation/mainwindow/MapShortcuts.h"

#include "workstation/map/MapWindow2.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int NotchDelta = 120; // the angle of one wheel notch, in eighths of a degree
}

TMapShortcuts::TMapShortcuts(QWidget &window, std::function<TIMapShowForm *()> mapWindow)
    : QObject(&window), MouseWheelTimer(new QTimer(this)), window_(window), mapWindow_(std::move(mapWindow)) {
    MouseWheelTimer->setSingleShot(true);
    MouseWheelTimer->setInterval(200);
    connect(MouseWheelTimer, &QTimer::timeout, this, &TMapShortcuts::MouseWheelTimerTimer);
    qApp->installEventFilter(this);
}

void TMapShortcuts::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    TIMapShowForm *map = mapWindow_();
    if (!map)
        return;
    const bool keypad = shift.testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_Escape)
        map->CancelLastPoint();
    else if (keypad && key == Qt::Key_Plus)
        map->ActionCurZoomIn->trigger();
    else if (keypad && key == Qt::Key_Minus)
        map->ActionCurZoomOut->trigger();
    else if (keypad && key == Qt::Key_Asterisk)
        map->ActionShowIcons->trigger();
}

bool TMapShortcuts::CountNotch(int step) {
    MouseWheelTimer->start(); // restarts the wait
    PendingNotches += step;
    return true;
}

bool TMapShortcuts::FormMouseWheelUp() {
    TIMapShowForm *map = mapWindow_();
    if (!map)
        return false;
    if (map->MapKind == 2)
        return CountNotch(1);
    map->ActionCurZoomIn->trigger();
    return false; // the control under the wheel scrolls as well
}

bool TMapShortcuts::FormMouseWheelDown() {
    TIMapShowForm *map = mapWindow_();
    if (!map)
        return false;
    if (map->MapKind == 2)
        return CountNotch(-1);
    map->ActionCurZoomOut->trigger();
    return true;
}

// Up to five notches are one zoom level, six to ten two, and so on.
void TMapShortcuts::MouseWheelTimerTimer() {
    MouseWheelTimer->stop();
    const int notches = PendingNotches;
    PendingNotches = 0;
    TIMapShowForm *map = mapWindow_();
    if (!map || notches == 0)
        return;
    map->ZoomBy(notches > 0 ? int(std::ceil(0.2 * notches)) : int(std::floor(0.2 * notches)));
}

bool TMapShortcuts::InWindow(QObject *watched) const {
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && (widget == &window_ || window_.isAncestorOf(widget));
}

// The wheel belongs to the control under the pointer: only a turn over the
// map shown zooms it, never one over the charts or lists while the map is
// hidden behind them.
bool TMapShortcuts::OverMap(QObject *watched) const {
    const TIMapShowForm *map = mapWindow_();
    auto *widget = qobject_cast<QWidget *>(watched);
    return map && widget && map->isVisible() && (widget == map || map->isAncestorOf(widget));
}

bool TMapShortcuts::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && InWindow(watched)) {
        // A key travels up from the focused control; it is seen once, there.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : &window_;
        if (watched == first) {
            const auto *key = static_cast<QKeyEvent *>(event);
            FormKeyDown(key->key(), key->modifiers());
        }
    } else if (event->type() == QEvent::Wheel && InWindow(watched) && OverMap(watched)) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A turn not handled travels up from the control under the pointer,
        // keeping its time; it is counted once, there.
        auto *widget = static_cast<QWidget *>(watched);
        if (wheel->timestamp() == lastWheelTime_ && lastWheelTarget_ && widget != lastWheelTarget_ &&
            widget->isAncestorOf(lastWheelTarget_))
            return false;
        lastWheelTime_ = wheel->timestamp();
        lastWheelTarget_ = widget;
        // High-resolution wheels send parts of a notch; they add up.
        partialDelta_ += wheel->angleDelta().y();
        bool handled = false;
        while (partialDelta_ >= NotchDelta) {
            partialDelta_ -= NotchDelta;
            handled = FormMouseWheelUp() || handled;
        }
        while (partialDelta_ <= -NotchDelta) {
            partialDelta_ += NotchDelta;
            handled = FormMouseWheelDown() || handled;
        }
        // Over a map drawn by the control, a part of a notch belongs to the count too.
        const TIMapShowForm *map = mapWindow_();
        return handled || (map && map->MapKind == 2);
    }
    return QObject::eventFilter(watched, event);
}
