#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>
#include <algorithm>
#include <utility>
#include <vector>

// Where the preview puts its pages: rows of one or two pages, centred, with
// a gap around them, at a scale of screen pixels per template pixel. Heights
// are 64-bit, as the pages of a long report together outgrow any widget:
// places are asked for in a viewport whose top is a height in the layout.
class TPreviewLayout {
public:
    static constexpr int Gap = 10;

    void Arrange(const QList<QSizeF> &pages, double scale, int columns, int viewportWidth);

    // The scale at which the widest and tallest page fits `columns` pages
    // across the width (and, with `wholeHeight`, the height too).
    static double FitScale(const QList<QSizeF> &pages, int columns, QSize viewport, bool wholeHeight);

    int Width() const { return width_; }
    qint64 Height() const { return height_; }
    int PageCount() const { return int(places_.size()); }
    int Columns() const { return columns_; }
    qint64 PageTop(int index) const { return rowTops_[index / columns_]; }
    // The page's place in a viewport whose top is at `top`, for a page near it.
    QRect PageRect(int index, qint64 top) const;
    // The pages from the first to past the last of the rows that meet the
    // viewport's height.
    std::pair<int, int> PagesIn(qint64 top, int height) const;
    // The first page of the row shown at `y`, or -1 without pages.
    int PageAtHeight(qint64 y) const;
    // The page under the point of a viewport whose top is at `top`, or -1.
    int PageAt(QPoint point, qint64 top) const;

private:
    // The row at `y` or the last one above it; -1 above the first.
    int RowAt(qint64 y) const;

    // Each page's place in its row, whose top is in rowTops_.
    QList<QRect> places_;
    std::vector<qint64> rowTops_;
    int columns_ = 1;
    int width_ = 0;
    qint64 height_ = 0;
};

// The vertical scroll bar over a 64-bit height: a unit of the bar is as many
// pixels as keep its range within an int.
class TScrollUnits {
public:
    // Well below the int's end, so the bar's own sums stay in range too.
    static constexpr qint64 Limit = qint64(1) << 30;

    explicit TScrollUnits(qint64 range = 0);

    qint64 Range() const { return range_; }
    int Maximum() const { return int((range_ + step_ - 1) / step_); }
    // The value at the offset or just before it; the pages' end is the bar's end.
    int Value(qint64 offset) const { return offset >= range_ ? Maximum() : int(offset / step_); }
    qint64 Offset(int value) const { return std::min(range_, value * step_); }
    // A distance in units, at least one.
    int Units(int pixels) const { return int(std::max<qint64>(1, pixels / step_)); }

private:
    qint64 range_;
    qint64 step_;
};
