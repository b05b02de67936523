#pragma once

#include "workstation/core/Color.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class TMapWinMap;

// The map's hint: its lines on a rounded box of the hint's colour.
class TMyHintWindow : public QWidget {
    Q_OBJECT

public:
    TMyHintWindow();

    void SetHint(const QString &text, TColor color);
    const QStringList &Lines() const { return m_lines; }
    // The box for the text: the widest trimmed line (at least 4) plus 8 by
    // the font's height times the lines (at least one) plus 2.
    static QSize HintSize(const QFontMetrics &metrics, const QStringList &lines);
    static QStringList SplitLines(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_lines;
    TColor m_color = 0x00FFFF;
};

// Shows the map window's hints while the pointer rests on the map, and keeps
// every other hint of the program hidden while the map is in a measuring or
// point-adding mode. It watches the whole application's events.
class TMapHint : public QObject {
    Q_OBJECT

public:
    static constexpr int HintPause = 500;      // ms the pointer rests before a hint
    static constexpr int HintHidePause = 5000; // ms a hint stays
    static constexpr int HintShortPause = 100; // ms to the next hint once one was shown

    // The hint's text and colour for the pointer at a map pixel; empty when
    // nothing lies there.
    using TText = std::function<QString(int px, int py, TColor &color)>;

    // Hints over the control while the window's pointer mode is 0.
    TMapHint(TMapWinMap *const &control, const int &mode, TText text);
    ~TMapHint() override;

    TMyHintWindow &Window() { return m_window; }
    void Hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PointerMoved(QPoint position);
    void Show();

    TMapWinMap *const &m_control;
    const int &m_mode;
    TText m_text;
    TMyHintWindow m_window;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    QPoint m_pointer;
    QRect m_cursorRect; // the hint stays while the pointer is in here
};
