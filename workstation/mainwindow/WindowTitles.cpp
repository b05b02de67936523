/*
 * Keeps the application display name equal to what the callback returns, by watching the
 * application's language changes and calling Apply.
 */
#include "workstation/mainwindow/WindowTitles.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

TWindowTitles::TWindowTitles(std::function<QString()> programName, QObject *parent)
    : QObject(parent), programName_(std::move(programName)) {
    // A filter on the application sees the events of every object, so eventFilter must compare the
    // receiver before acting.
    qApp->installEventFilter(this);
    Apply();
}

void TWindowTitles::Apply() {
    const QString name = programName_();
    if (QGuiApplication::applicationDisplayName() == name)
        return;
    QGuiApplication::setApplicationDisplayName(name);
    // Widgets that have no native window yet are skipped.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (QWindow *window = widget->windowHandle())
            window->setTitle(window->title()); // the desktop's title is made again with the new name
}

bool TWindowTitles::eventFilter(QObject *watched, QEvent *event) {
    if (watched == qApp && event->type() == QEvent::LanguageChange)
        Apply();
    return QObject::eventFilter(watched, event);
}
