/*
 * Holds the drawing state and helpers that overlay passes share. TSmartPen and TSmartBrush
 * remember what they last set, skip repeated changes and put the painter's earlier pen or brush
 * back when they go. TOverlayCanvas sets up the font and background, measures texts through a
 * width table that outlives it, and writes text without disturbing the shapes' pen. SpeedColor and
 * DrawCallout build on the same colours and holders.
 */
#include "workstation/map/overlay/OverlayCanvas.h"

#include "workstation/core/Color.h"
#include "workstation/core/Colors.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QPolygon>

#include <algorithm>

namespace {

constexpr TColor HatchColor = 0xC0C0C0;
using Colors::Black;
using Colors::Grey;
// Labels change with the objects' texts; past this many the widths start over.
constexpr qsizetype MaxKeptWidths = 65536;

} // namespace

// The old pen is saved before SetPen replaces it. The held width starts at -1, so the first call
// with a real width does set the pen.
TSmartPen::TSmartPen(QPainter &painter, int width, TColor color) : m_painter(painter), m_previous(painter.pen()) {
    SetPen(width, color);
}

// Holders nested on one painter must go in reverse order of their making, or an inner one brings
// back the wrong pen.
TSmartPen::~TSmartPen() { m_painter.setPen(m_previous); }

void TSmartPen::SetPen(int width, TColor color) {
    // Compared with the values held here, not with the painter's own pen: code that changes that
    // pen directly must restore it.
    if (width == m_width && color == m_color)
        return;
    m_width = width;
    m_color = color;
    m_painter.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

TSmartBrush::TSmartBrush(QPainter &painter, TColor color)
    : m_painter(painter), m_previous(painter.brush()), m_color(color) {
    // Set directly, because m_color already holds the colour and SetColor would return at once.
    m_painter.setBrush(ToQColor(color));
}

TSmartBrush::~TSmartBrush() { m_painter.setBrush(m_previous); }

void TSmartBrush::SetColor(TColor color) {
    if (color == m_color)
        return;
    m_color = color;
    m_painter.setBrush(ToQColor(color));
}

void TSmartBrush::SetHatch() { m_painter.setBrush(QBrush(ToQColor(HatchColor), Qt::BDiagPattern)); }

void TSmartBrush::SetHollow() { m_painter.setBrush(Qt::NoBrush); }

TOverlayCanvas::TOverlayCanvas(QPainter &painter, TTextWidths &widths, bool copies)
    : m_painter(painter), m_metrics(OverlayFont(), painter.device()), m_widths(widths), m_copies(copies) {
    const QPaintDevice *device = painter.device();
    const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
    // Widths measured at one resolution do not fit another, so a change of DPI empties the table.
    // A painter without a device counts as 0 DPI.
    if (dpiX != m_widths.DpiX || dpiY != m_widths.DpiY || m_widths.Widths.size() > MaxKeptWidths) {
        m_widths.Widths.clear();
        m_widths.DpiX = dpiX;
        m_widths.DpiY = dpiY;
    }
    // Must be the font that m_metrics was built with, else the kept widths would not match the
    // text drawn.
    m_painter.setFont(OverlayFont());
    m_painter.setBackground(Qt::white);
    SetOpaque(false);
}

void TOverlayCanvas::SetOpaque(bool opaque) { m_painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode); }

void TOverlayCanvas::SetBackgroundColor(TColor color) { m_painter.setBackground(ToQColor(color)); }

QSize TOverlayCanvas::TextExtent(const QString &text) const {
    auto kept = m_widths.Widths.constFind(text);
    // A text is measured once and then found in the table; only the width is kept, as the height
    // is the font's.
    if (kept == m_widths.Widths.constEnd())
        kept = m_widths.Widths.insert(text, m_metrics.horizontalAdvance(text));
    return QSize(*kept, m_metrics.height());
}

void TOverlayCanvas::TextOut(int x, int y, const QString &text) {
    DrawText(QRect(x, y, TextExtent(text).width(), m_metrics.height()), Qt::AlignLeft | Qt::AlignTop, text);
}

void TOverlayCanvas::DrawText(const QRect &box, int flags, const QString &text) {
    // In the opaque mode the painter fills the text's own box with the background.
    const QPen shapes = m_painter.pen();
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(box, flags | Qt::TextDontClip, text);
    // A TSmartPen on this painter still believes its own pen is set, so the text's pen must not
    // stay.
    m_painter.setPen(shapes);
}

TColor SpeedColor(const TTrackPoint &point, const TSMovePoint &object) { return SpeedColor(point.O_VEL, object); }

TColor SpeedColor(float speed, const TSMovePoint &object) {
    int range = int(qint16(object.MaxVel)) - int(qint16(object.MinVel));
    // With this range each unit of speed is one step of red: both limits 0 and speed 60 give red
    // 60, green 195.
    if (range < 1)
        range = 255;
    // Limits 20 and 120 with speed 70 give 50 * 255 / 100 = 127.5, so red 127 and green 128.
    const int red = std::clamp(int((speed - qint16(object.MinVel)) * 255 / range), 0, 255);
    return TColor(red) | TColor(255 - red) << 8;
}

QFont OverlayFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    return font;
}

void DrawCallout(TSmartPen &pen, TSmartBrush &brush, const QRect &box, QPoint tip, TColor background) {
    QPainter &painter = pen.Painter();
    const auto roundRect = [&painter](const QRect &rect) { painter.drawRoundedRect(rect, 2.5, 2.5); };
    // One past the last row, since QRect::bottom() is top + height - 1: a box at top 10 with
    // height 20 gives 30, and the callout's base lies at 28.
    const int left = box.left(), bottom = box.top() + box.height();
    const QPoint base1(left + 8, bottom - 2), base2(left + 14, bottom - 2);
    pen.SetPen(1, Grey);
    brush.SetColor(Grey);
    roundRect(box.translated(2, 2));
    // The shadow's base is shifted but its tip is not, so shadow and callout meet at the same
    // point.
    painter.drawPolygon(QPolygon{base1 + QPoint(2, 2), tip, base2 + QPoint(2, 2)});
    pen.SetPen(1, Black);
    brush.SetColor(background);
    roundRect(box);
    painter.drawPolygon(QPolygon{base1, tip, base2});
    // Drawn last, this line covers the black outlines where callout and box join. The pen is left
    // in the background colour.
    pen.SetPen(1, background);
    painter.drawLine(base1, QPoint(left + 17, bottom - 2));
}
