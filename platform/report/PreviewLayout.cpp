/*
 * Arranges pages in centred rows and finds the rows and pages that a viewport meets. Arrange fills
 * the tables that the lookups read, so it comes first. A place holds only x and size, while the
 * row tops stay 64-bit; the viewport's top is subtracted before the result is narrowed to int.
 */
#include "platform/report/PreviewLayout.h"

#include <cmath>

void TPreviewLayout::Arrange(const QList<QSizeF> &pages, double scale, int columns, int viewportWidth) {
    columns_ = std::max(1, columns);
    places_.clear();
    rowTops_.clear();
    QList<int> rowWidths;
    qint64 y = Gap;
    int width = 0;
    for (qsizetype first = 0; first < pages.size(); first += columns_) {
        const qsizetype end = std::min(pages.size(), first + columns_);
        int rowWidth = Gap, rowHeight = 0;
        for (qsizetype i = first; i < end; ++i) {
            const QSize size(int(std::lround(pages[i].width() * scale)), int(std::lround(pages[i].height() * scale)));
            places_ << QRect(QPoint(rowWidth, 0), size);
            rowWidth += size.width() + Gap;
            rowHeight = std::max(rowHeight, size.height());
        }
        rowTops_.push_back(y);
        rowWidths << rowWidth;
        width = std::max(width, rowWidth);
        y += rowHeight + Gap;
    }
    width_ = std::max(width, viewportWidth);
    height_ = y;
    // Centring waits until the widest row is known. Two pages of 100 pixels make a row of 230 with
    // their gaps; in a width of 430 it moves right by 100.
    for (qsizetype i = 0; i < places_.size(); ++i)
        places_[i].translate((width_ - rowWidths[i / columns_]) / 2, 0);
}

double TPreviewLayout::FitScale(const QList<QSizeF> &pages, int columns, QSize viewport, bool wholeHeight) {
    // Starting at 1 keeps the divisions below defined without pages.
    double widest = 1, tallest = 1;
    for (const QSizeF &page : pages) {
        widest = std::max(widest, page.width());
        tallest = std::max(tallest, page.height());
    }
    const double across = (viewport.width() - (columns + 1) * Gap) / (columns * widest);
    const double down = (viewport.height() - 2 * Gap) / tallest;
    // The lower bound keeps the scale positive when the viewport is smaller than its gaps.
    return std::max(0.01, wholeHeight ? std::min(across, down) : across);
}

QRect TPreviewLayout::PageRect(int index, qint64 top) const {
    return places_[index].translated(0, int(PageTop(index) - top));
}

int TPreviewLayout::RowAt(qint64 y) const {
    // Needs rowTops_ in rising order, which the gap added after each row ensures. With tops 10 and
    // 220, y 219 gives row 0, y 220 row 1 and y 5 gives -1.
    return int(std::upper_bound(rowTops_.begin(), rowTops_.end(), y) - rowTops_.begin()) - 1;
}

std::pair<int, int> TPreviewLayout::PagesIn(qint64 top, int height) const {
    const int first = std::max(0, RowAt(top));
    const int end = RowAt(top + height - 1) + 1;
    return {std::min(PageCount(), first * columns_), std::min(PageCount(), end * columns_)};
}

int TPreviewLayout::PageAtHeight(qint64 y) const {
    if (rowTops_.empty())
        return -1;
    // The added gap counts the space just above a row as that row's.
    return std::max(0, RowAt(y + Gap)) * columns_;
}

int TPreviewLayout::PageAt(QPoint point, qint64 top) const {
    const int row = RowAt(top + point.y());
    if (row < 0)
        return -1;
    for (int i = row * columns_; i < std::min(PageCount(), (row + 1) * columns_); ++i)
        if (PageRect(i, top).contains(point))
            return i;
    return -1;
}

// A range below Limit gets one pixel per unit; a range of exactly Limit gets two, which halves the
// bar's maximum.
TScrollUnits::TScrollUnits(qint64 range) : range_(std::max<qint64>(0, range)), step_(range_ / Limit + 1) {}
