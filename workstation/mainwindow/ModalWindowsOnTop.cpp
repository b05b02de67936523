#include "workstation/mainwindow/ModalWindowsOnTop.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

TModalWindowsOnTop::TModalWindowsOnTop(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

// The show event comes before the window is mapped: the window system takes
// the flag with it, and the widget is not made again.
bool TModalWindowsOnTop::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || !window->isModal() || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return false;
    window->overrideWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(window->windowFlags());
    return false;
}
