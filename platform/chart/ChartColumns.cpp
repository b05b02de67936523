/*
 * Boils a series down to one record per pixel column, so that drawing costs the width of the plot
 * and not the number of points. SampleColumns narrows the keys to the window with VisibleRange,
 * walks the segments between neighbouring points from left to right and merges a value into each
 * column they cross through Put. Keys must ascend, and values and colours must be at least as long
 * as keys; missing ranks count as 0.
 */
#include "platform/chart/ChartColumns.h"

#include <algorithm>
#include <cmath>

namespace {

// Calls must come in key order, as First is set once and Last by every call. On a tie of both rank
// and value the earlier colour stays.
void Put(TChartColumn &column, double value, QRgb colour, int rank) {
    if (!column.Used) {
        column.Used = true;
        column.Top = column.Bottom = column.First = value;
        column.Rank = rank;
        column.Colour = colour;
        column.RankValue = value;
    } else {
        column.Top = std::max(column.Top, value);
        column.Bottom = std::min(column.Bottom, value);
        if (rank > column.Rank || (rank == column.Rank && value > column.RankValue)) {
            column.Rank = rank;
            column.Colour = colour;
            column.RankValue = value;
        }
    }
    column.Last = value;
}

} // namespace

// With keys 1, 2, 3, 4, 5 and a window of 2.5 to 3.5 this gives begin 1 and end 4, that is the
// points 2, 3 and 4.
void VisibleRange(const std::vector<double> &keys, double lower, double upper, int &begin, int &end) {
    const auto first = std::lower_bound(keys.begin(), keys.end(), lower);
    const auto last = std::upper_bound(first, keys.end(), upper);
    begin = int(std::max<std::ptrdiff_t>(0, first - keys.begin() - 1));
    end = int(std::min<std::ptrdiff_t>(std::ptrdiff_t(keys.size()), last - keys.begin() + 1));
}

std::vector<TChartColumn> SampleColumns(const std::vector<double> &keys, const std::vector<double> &values,
                                        const std::vector<QRgb> &colours, const std::vector<int> &ranks,
                                        const TColumnMapping &mapping) {
    std::vector<TChartColumn> columns(std::size_t(std::max(0, mapping.Columns)));
    const double span = mapping.KeyUpper - mapping.KeyLower;
    // Written as a negated comparison so that a NaN span is turned away along with an empty or
    // reversed one.
    if (columns.empty() || keys.empty() || !(span > 0))
        return columns;
    // The window's upper key falls in the last column, not past it.
    const double scale = (mapping.Columns - 1) / span;
    const int lastColumn = mapping.Columns - 1;
    auto columnOf = [&](double key) { return (key - mapping.KeyLower) * scale; };
    auto rankOf = [&](int i) { return i < int(ranks.size()) ? ranks[std::size_t(i)] : 0; };

    int begin = 0;
    int end = 0;
    VisibleRange(keys, mapping.KeyLower, mapping.KeyUpper, begin, end);
    // No segment ends at the first point, so it is put here by itself, provided it lies inside the
    // window.
    const double firstColumn = std::floor(columnOf(keys[std::size_t(begin)]));
    if (firstColumn >= 0 && firstColumn <= lastColumn)
        Put(columns[std::size_t(firstColumn)], values[std::size_t(begin)], colours[std::size_t(begin)], rankOf(begin));
    for (int i = begin + 1; i < end; ++i) {
        const std::size_t a = std::size_t(i - 1);
        const std::size_t b = std::size_t(i);
        const double ca = columnOf(keys[a]);
        const double cb = columnOf(keys[b]);
        const double endColumn = std::floor(cb);
        // The start point's own column was filled in the step before, so the segment begins one
        // further on. From 2.3 to 5.6 it covers columns 3, 4 and 5.
        const double startColumn = std::floor(ca) == endColumn ? endColumn : std::floor(ca) + 1;
        const int from = int(std::max(0.0, startColumn));
        // Limited while still a double, because the point past the window may give a column number
        // too large for an int.
        const int to = int(std::min(double(lastColumn), endColumn));
        for (int c = from; c <= to; ++c) {
            double value = values[b];
            // The column the segment ends in takes the point's exact value, so peaks are not
            // flattened; the others take the line at their centre. The division is sound because
            // ca and cb lie in different columns there.
            if (c != int(endColumn)) {
                const double at = std::clamp((c + 0.5 - ca) / (cb - ca), 0.0, 1.0);
                value = mapping.Stairs ? values[a] : values[a] + (values[b] - values[a]) * at;
            }
            Put(columns[std::size_t(c)], value, colours[b], rankOf(i));
        }
    }
    return columns;
}
