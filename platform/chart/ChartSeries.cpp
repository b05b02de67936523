/*
 * Keeps a series' points in four parallel vectors (X, Y, colour and rank) sorted by X, and draws
 * them through SampleColumns. Any change to the points must touch all four at the same index and
 * keep the order, because the visible range is found by binary search. The Y extremes are kept up
 * to date as points are added, so asking for them needs no scan. On a redraw the points become
 * pixel columns, which are then painted as an area or as a line.
 */
#include "platform/chart/ChartSeries.h"

#include <algorithm>

TChartSeries::TChartSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, TKind kind)
    : QCPAbstractPlottable(keyAxis, valueAxis), kind_(kind) {
    setAntialiased(false);
    setAntialiasedFill(false);
}

// Copied ranks act on points added afterwards, since a point's rank is looked up once, when it is
// added.
void TChartSeries::CopyLook(const TChartSeries &other) {
    stairs_ = other.stairs_;
    seriesColour_ = other.seriesColour_;
    linePen_ = other.linePen_;
    ranks_ = other.ranks_;
    Title = other.Title;
    Tag = other.Tag;
    setName(other.name());
    setVisible(other.visible());
}

// Only the points go; the look and the colour ranks stay for the next filling.
void TChartSeries::Clear() {
    keys_.clear();
    values_.clear();
    colours_.clear();
    pointRanks_.clear();
    minY_ = maxY_ = 0;
}

void TChartSeries::AddXY(double x, double y, const QColor &colour) {
    if (keys_.empty()) {
        minY_ = maxY_ = y;
    } else {
        minY_ = std::min(minY_, y);
        maxY_ = std::max(maxY_, y);
    }
    // Points come in time order; one out of order is moved to its place so
    // the binary search of the visible range stays right.
    std::size_t at = keys_.size();
    // upper_bound puts a point behind those of equal X, so duplicates keep their order of arrival:
    // 3 added to 1, 3, 3, 5 goes to index 3.
    if (!keys_.empty() && x < keys_.back())
        at = std::size_t(std::upper_bound(keys_.begin(), keys_.end(), x) - keys_.begin());
    const QRgb rgb = colour.rgb();
    // Looked up by RGB without alpha; a colour with no rank set counts as 0.
    const auto rank = ranks_.find(rgb);
    keys_.insert(keys_.begin() + std::ptrdiff_t(at), x);
    values_.insert(values_.begin() + std::ptrdiff_t(at), y);
    colours_.insert(colours_.begin() + std::ptrdiff_t(at), rgb);
    pointRanks_.insert(pointRanks_.begin() + std::ptrdiff_t(at), rank == ranks_.end() ? 0 : rank->second);
}

void TChartSeries::AddPoints(const std::vector<double> &x, const std::vector<double> &y,
                             const std::vector<QRgb> &colours) {
    // Surplus entries in the longer vectors are ignored.
    const std::size_t n = std::min({x.size(), y.size(), colours.size()});
    // The quick append needs a batch that is sorted and does not start before the last stored X;
    // an equal X is fine. Otherwise each point is placed by AddXY.
    const bool inOrder = std::is_sorted(x.begin(), x.begin() + std::ptrdiff_t(n)) &&
                         (keys_.empty() || n == 0 || x.front() >= keys_.back());
    if (!inOrder) {
        for (std::size_t i = 0; i < n; ++i)
            AddXY(x[i], y[i], QColor::fromRgb(colours[i]));
        return;
    }
    if (n == 0)
        return;
    // Starts the extremes from a real value. Left at 0, a first batch between 5 and 8 would report
    // a minimum of 0.
    if (keys_.empty())
        minY_ = maxY_ = y.front();
    const auto [low, high] = std::minmax_element(y.begin(), y.begin() + std::ptrdiff_t(n));
    minY_ = std::min(minY_, *low);
    maxY_ = std::max(maxY_, *high);
    keys_.insert(keys_.end(), x.begin(), x.begin() + std::ptrdiff_t(n));
    values_.insert(values_.end(), y.begin(), y.begin() + std::ptrdiff_t(n));
    colours_.insert(colours_.end(), colours.begin(), colours.begin() + std::ptrdiff_t(n));
    pointRanks_.reserve(keys_.size());
    QRgb lastColour = 0;
    int lastRank = 0;
    bool known = false;
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbouring points often share a colour, so the map is searched only when it changes.
        // `known` covers the first point, whose colour may equal the initial 0.
        if (!known || colours[i] != lastColour) {
            const auto rank = ranks_.find(colours[i]);
            lastColour = colours[i];
            lastRank = rank == ranks_.end() ? 0 : rank->second;
            known = true;
        }
        pointRanks_.push_back(lastRank);
    }
}

double TChartSeries::MaxX() const { return keys_.empty() ? 0 : keys_.back(); }
double TChartSeries::MinX() const { return keys_.empty() ? 0 : keys_.front(); }
double TChartSeries::MaxY() const { return maxY_; }
double TChartSeries::MinY() const { return minY_; }

// QCustomPlot reads a negative distance as no hit, so clicks never select a series.
double TChartSeries::selectTest(const QPointF &, bool, QVariant *) const { return -1; }

QCPRange TChartSeries::getKeyRange(bool &foundRange, QCP::SignDomain) const {
    foundRange = !keys_.empty();
    return QCPRange(MinX(), MaxX());
}

// Gives the range of all points; the sign domain and the key range asked for are not taken into
// account.
QCPRange TChartSeries::getValueRange(bool &foundRange, QCP::SignDomain, const QCPRange &) const {
    foundRange = !keys_.empty();
    return QCPRange(MinY(), MaxY());
}

void TChartSeries::draw(QCPPainter *painter) {
    if (keys_.empty() || !mKeyAxis || !mValueAxis)
        return;
    const QRect plot = mKeyAxis->axisRect()->rect();
    TColumnMapping mapping;
    mapping.KeyLower = mKeyAxis->range().lower;
    mapping.KeyUpper = mKeyAxis->range().upper;
    // One column per pixel of the plot's width, so a column's index plus the plot's left edge is
    // its x on screen.
    mapping.Columns = plot.width();
    mapping.Stairs = stairs_;
    const std::vector<TChartColumn> columns = SampleColumns(keys_, values_, colours_, pointRanks_, mapping);
    painter->save();
    // Values beyond the value axis' range map to pixels outside the plot, and the clip keeps them
    // off the labels.
    painter->setClipRect(plot);
    if (kind_ == Area)
        DrawArea(*painter, columns, plot);
    else
        DrawLine(*painter, columns, plot);
    painter->restore();
}

void TChartSeries::DrawArea(QCPPainter &painter, const std::vector<TChartColumn> &columns, const QRect &plot) {
    // The fill reaches down to the value 0, or to the plot's edge when 0 is out of view.
    // QRect::bottom() is the last row inside, hence the + 1: a plot from 10 with height 100 has
    // bottom 109 and ends at 110.
    const double base = std::clamp(mValueAxis->coordToPixel(0), double(plot.top()), double(plot.bottom() + 1));
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Neighbouring columns of one colour are filled in one go.
    std::size_t c = 0;
    while (c < columns.size()) {
        if (!columns[c].Used) {
            ++c;
            continue;
        }
        const QRgb colour = columns[c].Colour;
        QPolygonF outline;
        const std::size_t first = c;
        for (; c < columns.size() && columns[c].Used && columns[c].Colour == colour; ++c) {
            const double x = plot.left() + double(c);
            const double y = mValueAxis->coordToPixel(columns[c].Top);
            // Two points per column make a flat top one pixel wide, so the area's edge goes in
            // whole-pixel steps.
            outline << QPointF(x, y) << QPointF(x + 1, y);
        }
        // `c` is now one past the run, so its x is the right edge of the last column; the two base
        // points close the shape.
        outline << QPointF(plot.left() + double(c), base) << QPointF(plot.left() + double(first), base);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(colour));
        painter.drawPolygon(outline);
    }
}

void TChartSeries::DrawLine(QCPPainter &painter, const std::vector<TChartColumn> &columns, const QRect &plot) {
    QPolygonF line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TChartColumn &column = columns[c];
        if (!column.Used)
            continue;
        const double x = plot.left() + double(c);
        line << QPointF(x, mValueAxis->coordToPixel(column.First));
        if (column.Top != column.Bottom) {
            // Visits the extremes in the direction of travel. First 2, Last 5, Bottom 1 and Top 9
            // are drawn as 2, 1, 9, 5, so a peak between two pixels still shows at its full
            // height.
            const bool rising = column.Last >= column.First;
            line << QPointF(x, mValueAxis->coordToPixel(rising ? column.Bottom : column.Top))
                 << QPointF(x, mValueAxis->coordToPixel(rising ? column.Top : column.Bottom));
        }
        line << QPointF(x, mValueAxis->coordToPixel(column.Last));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen_);
    painter.drawPolyline(line);
}

// The points carry their own colours, so the legend shows the one set for the series as a whole.
void TChartSeries::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const {
    painter->fillRect(rect, seriesColour_);
}
