#pragma once

#include <QRectF>
#include <vector>

// A uniform grid over the boxes of a layer's features: each cell lists the
// features whose box reaches it, so a view finds its features without
// looking at every one.
class TFeatureGrid {
public:
    // About one feature per cell, at most 256 cells a side.
    void Build(const std::vector<QRectF> &boxes, const QRectF &bounds);
    // The features whose box meets the rectangle, ascending.
    std::vector<int> Query(const QRectF &area) const;

private:
    int Column(double x) const;
    int Row(double y) const;

    QRectF m_bounds;
    int m_columns = 0;
    int m_rows = 0;
    double m_cellWidth = 1;
    double m_cellHeight = 1;
    std::vector<std::vector<int>> m_cells;
    std::vector<QRectF> m_boxes;
};
