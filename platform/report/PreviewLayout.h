#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>

// Where the preview puts its pages: rows of one or two pages, centred, with
// a gap around them, at a scale of screen pixels per template pixel.
class TPreviewLayout {
public:
    static constexpr int Gap = 10;

    void Arrange(const QList<QSizeF> &pages, double scale, int columns, int viewportWidth);

    // The scale at which the widest and tallest page fits `columns` pages
    // across the width (and, with `wholeHeight`, the height too).
    static double FitScale(const QList<QSizeF> &pages, int columns, QSize viewport, bool wholeHeight);

    QSize Size() const { return size_; }
    int PageCount() const { return int(rects_.size()); }
    QRect PageRect(int index) const { return rects_[index]; }
    // The first page of the row shown at `y`, or -1 without pages.
    int PageAtHeight(int y) const;
    // The page under the point, or -1.
    int PageAt(QPoint point) const;
    int Columns() const { return columns_; }

private:
    QList<QRect> rects_;
    QSize size_;
    int columns_ = 1;
};
