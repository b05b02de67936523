/*
 * Shows a hint once the pointer has rested on the map, driven by the application's events and two
 * single-shot timers. Each move over the map goes to PointerMoved, which starts the wait or leaves
 * a visible hint alone; when the wait ends, Show asks the callback for the text, places the window
 * and starts the timer that hides it. A pointer mode other than 0 stops all this and swallows
 * tooltip events throughout the program.
 */
#include "workstation/map/overlay/MapHint.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

QFont HintFont() {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(9);
    return font;
}

} // namespace

// ---------------------------------------------------------------- the window

TMyHintWindow::TMyHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MapHintWindow"));
    // Lets the corners outside the rounded box show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(HintFont());
}

QStringList TMyHintWindow::SplitLines(const QString &text) {
    // "a\nb\n" gives two lines, and an empty text still gives one empty line.
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // a closing line break starts no line
    return lines;
}

QSize TMyHintWindow::HintSize(const QFontMetrics &metrics, const QStringList &lines) {
    int width = 4;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line.trimmed()));
    // Two lines, the widest 60 pixels, in a font 15 high give a box of 68 by 32.
    return QSize(width + 8, metrics.height() * std::max<int>(1, int(lines.size())) + 2);
}

void TMyHintWindow::SetHint(const QString &text, TColor color) {
    m_lines = SplitLines(text);
    m_color = color;
    resize(HintSize(fontMetrics(), m_lines));
    update();
}

void TMyHintWindow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The outline falls one pixel past the rectangle's right and bottom, so the box is shrunk by
    // one to keep it inside the window.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setBrush(ToQColor(m_color));
    painter.drawRoundedRect(box, 2.5, 2.5);
    const int step = fontMetrics().height();
    // drawText takes the baseline, hence the ascent: with height 15 and ascent 12 the lines stand
    // at 14 and 29.
    for (int i = 0; i < m_lines.size(); ++i)
        painter.drawText(3, i * step + 2 + fontMetrics().ascent(), m_lines.at(i).trimmed());
}

// ---------------------------------------------------------------- the filter

TMapHint::TMapHint(TMapWinMap *const &control, const int &mode, TText text)
    : m_control(control), m_mode(mode), m_text(std::move(text)) {
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &TMapHint::Show);
    connect(&m_hideTimer, &QTimer::timeout, this, &TMapHint::Hide);
    qApp->installEventFilter(this);
}

// A hint may go after the application object (a window kept past the end of
// main): then there is no filter left to remove.
TMapHint::~TMapHint() {
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void TMapHint::Hide() {
    // Stopping the wait too keeps a hint already due from appearing after the pointer has left or
    // a button was pressed.
    m_showTimer.stop();
    m_hideTimer.stop();
    m_window.hide();
}

bool TMapHint::eventFilter(QObject *watched, QEvent *event) {
    // m_control refers to the owner's pointer, so a map set or cleared later is noticed; while it
    // is null, nothing counts as the map.
    const bool onMap = watched && watched == m_control;
    switch (event->type()) {
    case QEvent::ToolTip:
        if (m_mode != 0) {
            QToolTip::hideText();
            return true; // no hint anywhere while measuring or adding points
        }
        return onMap; // the map shows its own hints
    case QEvent::MouseMove:
        if (onMap)
            PointerMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (onMap)
            Hide();
        break;
    default:
        break;
    }
    // The pointer events are only watched: false lets them go on to the map.
    return false;
}

void TMapHint::PointerMoved(QPoint position) {
    m_pointer = position;
    if (m_mode != 0) {
        Hide();
        return;
    }
    if (m_window.isVisible()) {
        // Small moves neither hide the hint nor prolong its stay. Shown at (100, 80), it remains
        // while the pointer is within 95-105 by 75-85.
        if (m_cursorRect.contains(position))
            return;
        Hide();
        m_showTimer.start(HintShortPause);
        return;
    }
    // Starting a running timer begins its wait again, so the pause is counted from the last move.
    m_showTimer.start(HintPause);
}

void TMapHint::Show() {
    // The mode or the map may have changed during the wait, so both are checked again.
    if (m_mode != 0 || !m_control)
        return;
    TColor color;
    const QString text = m_text(m_pointer.x(), m_pointer.y(), color);
    if (text.isEmpty())
        return;
    m_cursorRect = QRect(m_pointer - QPoint(5, 5), m_pointer + QPoint(5, 5));
    m_window.SetHint(text, color);
    // Twenty pixels below the pointer, so the window does not cover the spot it describes.
    m_window.move(m_control->mapToGlobal(m_pointer + QPoint(0, 20)));
    m_window.show();
    m_hideTimer.start(HintHidePause);
}
