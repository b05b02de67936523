#pragma once

#include <QRgb>

#include <vector>

// One pixel column of a series: the highest value that reaches it and the
// colour that wins it.
struct TChartColumn {
    bool Used = false;
    double Top = 0;
    double Bottom = 0; // the lowest value, for lines
    double First = 0;  // the first and last value in the column's order, for lines
    double Last = 0;
    QRgb Colour = 0;
    int Rank = -1;
    double RankValue = 0; // the highest value among the points of the winning rank
};

// The points of one series reduced to pixel columns. Only the points from just
// before the visible key range to just after it are read (found by binary
// search, keys ascending), so a redraw costs the visible points, not all.
// Between two points the column takes the line joining them (or, for stairs,
// the earlier point's value); a segment carries the colour of the point it
// ends at. A column shared by several segments takes the colour of the
// highest rank, and within a rank that of the highest value.
struct TColumnMapping {
    double KeyLower = 0;
    double KeyUpper = 1;
    int Columns = 0; // the plot's width in pixels
    bool Stairs = false;
};

std::vector<TChartColumn> SampleColumns(const std::vector<double> &keys, const std::vector<double> &values,
                                        const std::vector<QRgb> &colours, const std::vector<int> &ranks,
                                        const TColumnMapping &mapping);

// The index range [begin, end) of the points that matter for a key window:
// one point either side of it is kept so that segments cross the edges.
void VisibleRange(const std::vector<double> &keys, double lower, double upper, int &begin, int &end);
