#include "platform/report/PreviewLayout.h"

#include <algorithm>
#include <cmath>

void TPreviewLayout::Arrange(const QList<QSizeF> &pages, double scale, int columns, int viewportWidth) {
    columns_ = std::max(1, columns);
    rects_.clear();
    QList<int> rowWidths;
    int y = Gap, width = 0;
    for (qsizetype first = 0; first < pages.size(); first += columns_) {
        const qsizetype end = std::min(pages.size(), first + columns_);
        int rowWidth = Gap, rowHeight = 0;
        for (qsizetype i = first; i < end; ++i) {
            const QSize size(int(std::lround(pages[i].width() * scale)), int(std::lround(pages[i].height() * scale)));
            rects_ << QRect(QPoint(rowWidth, y), size);
            rowWidth += size.width() + Gap;
            rowHeight = std::max(rowHeight, size.height());
        }
        rowWidths << rowWidth;
        width = std::max(width, rowWidth);
        y += rowHeight + Gap;
    }
    size_ = QSize(std::max(width, viewportWidth), y);
    for (qsizetype i = 0; i < rects_.size(); ++i)
        rects_[i].translate((size_.width() - rowWidths[i / columns_]) / 2, 0);
}

double TPreviewLayout::FitScale(const QList<QSizeF> &pages, int columns, QSize viewport, bool wholeHeight) {
    double widest = 1, tallest = 1;
    for (const QSizeF &page : pages) {
        widest = std::max(widest, page.width());
        tallest = std::max(tallest, page.height());
    }
    const double across = (viewport.width() - (columns + 1) * Gap) / (columns * widest);
    const double down = (viewport.height() - 2 * Gap) / tallest;
    return std::max(0.01, wholeHeight ? std::min(across, down) : across);
}

int TPreviewLayout::PageAtHeight(int y) const {
    int found = rects_.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < rects_.size(); i += columns_)
        if (rects_[i].top() - Gap <= y)
            found = int(i);
    return found;
}

int TPreviewLayout::PageAt(QPoint point) const {
    for (qsizetype i = 0; i < rects_.size(); ++i)
        if (rects_[i].contains(point))
            return int(i);
    return -1;
}
