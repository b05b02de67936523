#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

// One slice of a pie: its legend text, its value (a share of the sum of all
// values; negative counts as 0) and its colour.
struct TPieSlice {
    QString Label;
    double Value = 0;
    QColor Colour;
};

// A pie drawn with some depth: the top face is an ellipse, the rim below its
// front half shows the slices' own colours, and a legend beside it lists the
// slices' labels in bold with a colour key; no frame. Slices start at three
// o'clock and run counter-clockwise in their order.
namespace ChartPie {

// Where the top face lies in an area of the given size, so that a point at
// angle a (radians, counter-clockwise from three o'clock) of relative radius
// r is centre + (r × width/2 × cos a, −r × height/2 × sin a).
QRectF TopFace(const QSizeF &area, const std::vector<TPieSlice> &slices);

// The legend's text of each slice as it is drawn: a label too long for the
// legend's width is broken between words onto further lines, never cut.
std::vector<QStringList> LegendLines(const QSizeF &area, const std::vector<TPieSlice> &slices);
// The widest of those lines may take, in the picture's pixels.
double LegendTextWidth(const QSizeF &area, const std::vector<TPieSlice> &slices);

// Draws the pie and its legend into [0, area) of the painter's coordinates.
// With all values 0 only the empty outline and the legend are drawn.
void Paint(QPainter &painter, const QSizeF &area, const std::vector<TPieSlice> &slices);

// The pie on white, `size` in the picture's own pixels, rendered `scale`
// times as many device pixels a side for sharp printing.
QImage Image(const std::vector<TPieSlice> &slices, QSize size, qreal scale);

} // namespace ChartPie
