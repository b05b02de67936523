/*
 * Finds the features near a rectangle by sorting their boxes into equal cells and testing just
 * those in the cells it touches. Build must run first and copies the boxes; Query then returns
 * indices into that vector. Both turn coordinates into cells through the same clamping, so a box
 * and a view that meet share a cell.
 */
#include "platform/mapcontrol/FeatureGrid.h"

#include <algorithm>
#include <cmath>

void TFeatureGrid::Build(const std::vector<QRectF> &boxes, const QRectF &bounds) {
    m_boxes = boxes;
    m_bounds = bounds;
    // 10 boxes give a side of 4, so 16 cells; 100,000 would give 317 and are held to 256. No boxes
    // still give one cell.
    const int side = std::clamp(int(std::ceil(std::sqrt(double(boxes.size())))), 1, 256);
    m_columns = m_rows = side;
    // A layer of one point or a straight line still gets cells of some size.
    m_cellWidth = std::max(bounds.width() / side, 1e-9);
    m_cellHeight = std::max(bounds.height() / side, 1e-9);
    m_cells.assign(std::size_t(m_columns) * m_rows, {});
    for (int i = 0; i < int(boxes.size()); ++i) {
        const QRectF &box = boxes[std::size_t(i)];
        for (int row = Row(box.top()); row <= Row(box.bottom()); ++row)
            for (int column = Column(box.left()); column <= Column(box.right()); ++column)
                m_cells[std::size_t(row) * m_columns + column].push_back(i);
    }
}

namespace {

// Clamped before the conversion: a view far outside the layer (or a NaN)
// would overflow an int.
int CellOf(double offset, double cellSize, int cells) {
    const double cell = offset / cellSize;
    // Written as a negation so that a NaN, which fails every comparison, lands in cell 0 too.
    if (!(cell > 0))
        return 0;
    // The far edge belongs to the last cell: with 4 cells of 25, offset 100 gives 4 and is held to
    // 3.
    return cell >= cells - 1 ? cells - 1 : int(cell);
}

} // namespace

int TFeatureGrid::Column(double x) const { return CellOf(x - m_bounds.left(), m_cellWidth, m_columns); }

int TFeatureGrid::Row(double y) const { return CellOf(y - m_bounds.top(), m_cellHeight, m_rows); }

std::vector<int> TFeatureGrid::Query(const QRectF &area) const {
    std::vector<int> found;
    if (m_cells.empty() || area.right() < m_bounds.left() || area.left() > m_bounds.right() ||
        area.bottom() < m_bounds.top() || area.top() > m_bounds.bottom())
        return found;
    for (int row = Row(area.top()); row <= Row(area.bottom()); ++row)
        for (int column = Column(area.left()); column <= Column(area.right()); ++column)
            for (const int i : m_cells[std::size_t(row) * m_columns + column]) {
                // A cell also lists features that reach another part of it, so the box itself
                // decides.
                const QRectF &box = m_boxes[std::size_t(i)];
                if (box.right() >= area.left() && box.left() <= area.right() && box.bottom() >= area.top() &&
                    box.top() <= area.bottom())
                    found.push_back(i);
            }
    // A box that spans several cells is found once in each; sorting brings the repeats together
    // for unique.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
