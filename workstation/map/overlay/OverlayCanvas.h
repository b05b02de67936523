#pragma once

#include "workstation/core/Color.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRect>
#include <QString>

struct TSMovePoint;
struct TTrackPoint;

// The pen of one painter during an overlay pass: a new pen is set only when
// width or colour differ from the one held, so runs of equal shapes share it.
// Width 0 is the one-pixel pen. The painter's pen before the first change
// comes back when the holder goes.
class TSmartPen {
public:
    TSmartPen(QPainter &painter, int width, TColor color);
    ~TSmartPen();
    TSmartPen(const TSmartPen &) = delete;
    TSmartPen &operator=(const TSmartPen &) = delete;

    void SetPen(int width, TColor color);
    QPainter &Painter() { return m_painter; }
    int Width() const { return m_width; }
    TColor Color() const { return m_color; }

private:
    QPainter &m_painter;
    QPen m_previous;
    int m_width = -1;
    TColor m_color = 0;
};

// The brush of one painter during an overlay pass. SetColor changes the brush
// only when the colour differs from the last solid colour asked for; the
// hatch and the hollow brush keep that colour, so asking for it again keeps
// them in place.
class TSmartBrush {
public:
    TSmartBrush(QPainter &painter, TColor color);
    ~TSmartBrush();
    TSmartBrush(const TSmartBrush &) = delete;
    TSmartBrush &operator=(const TSmartBrush &) = delete;

    void SetColor(TColor color);
    void SetHatch();
    void SetHollow();
    TColor Color() const { return m_color; }

private:
    QPainter &m_painter;
    QBrush m_previous;
    TColor m_color = 0;
};

// The widths of the label texts measured in earlier passes: the same labels
// come back every frame, and measuring one is a text shaping.
struct TTextWidths {
    int DpiX = 0, DpiY = 0; // of the device they were measured for
    QHash<QString, int> Widths;
};

// The painter as the overlay writes text on it: the text and background
// colours and the background mode are its own state (the pen stays the
// shapes' pen). Opaque text is written on the background colour. `copies`:
// shapes may be drawn once and copied (the painter draws pixel-exact).
class TOverlayCanvas {
public:
    TOverlayCanvas(QPainter &painter, TTextWidths &widths, bool copies);

    QPainter &Painter() { return m_painter; }
    bool Copies() const { return m_copies; }
    const QFontMetrics &Metrics() const { return m_metrics; }
    TTextWidths &Widths() const { return m_widths; }

    void SetOpaque(bool opaque);
    void SetTextColor(TColor color) { m_textColor = color; }
    void SetBackgroundColor(TColor color);
    TColor TextColor() const { return m_textColor; }

    // The size of the text on one line.
    QSize TextExtent(const QString &text) const;
    // The text with its top-left corner at (x, y).
    void TextOut(int x, int y, const QString &text);
    // The text in the box with Qt's alignment flags (no clipping).
    void DrawText(const QRect &box, int flags, const QString &text);

private:
    QPainter &m_painter;
    QFontMetrics m_metrics;
    TTextWidths &m_widths;
    TColor m_textColor = 0;
    bool m_copies;
};

// A GDI-style box (left, top, right, bottom exclusive) as Qt's rectangle.
inline QRect BoxRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// The colour of a path segment by its end point's speed: green at or below
// the object's MinVel, red at or above MaxVel (a range below 1 counts as 255).
TColor SpeedColor(const TTrackPoint &point, const TSMovePoint &object);
TColor SpeedColor(float speed, const TSMovePoint &object);

// A label box with its shadow and a callout pointing at the tip, then the
// join of box and callout in the label's colour.
void DrawCallout(TSmartPen &pen, TSmartBrush &brush, const QRect &box, QPoint tip, TColor background);

// The overlay's label font: "Arial" 7 points.
QFont OverlayFont();
