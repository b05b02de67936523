#pragma once

#include "workstation/core/Color.h"
#include "workstation/map/overlay/LineStamps.h"
#include "workstation/map/overlay/PolylineRun.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <optional>

class TSmartPen;
class TSmartBrush;

// Where a path's line and arrows go, in the order they are drawn. A new pen
// ends the line gathered so far; an arrow is drawn with pen (1, black) over
// yellow.
class IPathStroke {
public:
    virtual ~IPathStroke() = default;
    virtual void SetPen(int width, TColor color) = 0;
    virtual void MoveTo(QPoint point) = 0;
    virtual void LineTo(QPoint point) = 0;
    virtual void Arrow(const QPolygon &arrow) = 0;
};

// Straight onto the pass's painter through its pen and brush holders.
class TDirectStroke : public IPathStroke {
public:
    TDirectStroke(TSmartPen &pen, TSmartBrush &brush, const QRect &view);

    void SetPen(int width, TColor color) override;
    void MoveTo(QPoint point) override { run_.MoveTo(point); }
    void LineTo(QPoint point) override { run_.LineTo(point); }
    void Arrow(const QPolygon &arrow) override;

private:
    TSmartPen &pen_;
    TSmartBrush &brush_;
    TPolylineRun run_;
};

// The path's own layer, a transparent image of the view that is copied
// onto the pass's painter (only for a painter that draws pixel-exact):
// short segments go as stamps, the rest through a painter on the layer, so
// the pixels are those of drawing on the pass's painter. Stamps go only
// within the clip; the painter's shapes are drawn whole, as the device's
// edge cuts them, so that a part of them can be taken from another image.
class TLayerStroke : public IPathStroke {
public:
    TLayerStroke(QImage &layer, TLineStamps &stamps, const QRect &clip);
    TLayerStroke(const TLayerStroke &) = delete;
    TLayerStroke &operator=(const TLayerStroke &) = delete;

    void SetPen(int width, TColor color) override;
    void MoveTo(QPoint point) override { current_ = point; }
    void LineTo(QPoint point) override;
    void Arrow(const QPolygon &arrow) override;

    // The box of what was drawn; the strokes after it are not.
    QRect Finish();

private:
    QPainter &Painter();

    QImage &layer_;
    TLineStamps &stamps_;
    TLineStamps::TTarget pixels_;
    std::optional<QPainter> painter_;
    QRect area_, drawn_;
    QPoint current_;
    int width_ = 1;
    TColor color_ = 0;
    QRgb rgb_ = 0;
    bool penSet_ = false, penChanged_ = false;
};
