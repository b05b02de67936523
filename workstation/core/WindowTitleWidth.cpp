#include "workstation/core/WindowTitleWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace {

// The title bar's icon and its three buttons.
constexpr int TitleBarChrome = 150;

} // namespace

int WindowTitleWidth(const QWidget &window) {
    QString title = window.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.contains(program))
        title += QStringLiteral(" \u2014 ") + program; // as Qt joins them for the desktop
    QFont font = QApplication::font(&window);
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2); // title bars set theirs a size larger
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarChrome;
}
