#pragma once

#include "platform/chart/ChartColumns.h"

#include <QColor>
#include <QPen>
#include <QString>

#include <qcustomplot.h>

#include <map>
#include <vector>

// A series of a TChart: points in ascending X, each with its own colour,
// drawn as a filled area (optionally as stairs) or as a fast line. It is drawn
// one pixel column at a time from the visible points only, so a month of
// points redraws as fast zoomed out as zoomed in.
class TChartSeries : public QCPAbstractPlottable {
    Q_OBJECT

public:
    enum TKind { Area, FastLine };

    TChartSeries(QCPAxis *keyAxis, QCPAxis *valueAxis, TKind kind);

    TKind Kind() const { return kind_; }
    // Plain markers that the chart's users read back.
    QString Title;
    int Tag = 0;

    bool Stairs() const { return stairs_; }
    void SetStairs(bool on) { stairs_ = on; }
    bool Active() const { return visible(); }
    void SetActive(bool on) { setVisible(on); }
    QColor SeriesColor() const { return seriesColour_; }
    void SetSeriesColor(const QColor &colour) { seriesColour_ = colour; }
    QPen LinePen() const { return linePen_; }
    void SetLinePen(const QPen &pen) { linePen_ = pen; }
    // Colours of higher rank win a pixel column shared with others, so that a
    // point marked in them stays seen however far the chart is zoomed out.
    void SetColorRank(const QColor &colour, int rank) { ranks_[colour.rgb()] = rank; }
    const std::map<QRgb, int> &ColorRanks() const { return ranks_; }
    // Takes another series' kind and look, not its points.
    void CopyLook(const TChartSeries &other);

    void Clear();
    // Appends points in ascending X (each colour as QColor::rgb()).
    void AddPoints(const std::vector<double> &x, const std::vector<double> &y, const std::vector<QRgb> &colours);
    void AddXY(double x, double y, const QColor &colour);
    int Count() const { return int(keys_.size()); }
    double XValue(int index) const { return keys_.at(std::size_t(index)); }
    double YValue(int index) const { return values_.at(std::size_t(index)); }
    QColor ValueColor(int index) const { return QColor::fromRgb(colours_.at(std::size_t(index))); }
    // 0 for an empty series.
    double MaxX() const;
    double MinX() const;
    double MaxY() const;
    double MinY() const;

    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    void DrawArea(QCPPainter &painter, const std::vector<TChartColumn> &columns, const QRect &plot);
    void DrawLine(QCPPainter &painter, const std::vector<TChartColumn> &columns, const QRect &plot);

    TKind kind_;
    bool stairs_ = false;
    QColor seriesColour_ = Qt::red;
    QPen linePen_;
    std::map<QRgb, int> ranks_;
    std::vector<double> keys_;
    std::vector<double> values_;
    std::vector<QRgb> colours_;
    std::vector<int> pointRanks_;
    double minY_ = 0;
    double maxY_ = 0;
};
