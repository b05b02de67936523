#pragma once

#include "workstation/map/overlay/LineStamps.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

class TPathStrokes;

// What the paths' layers share: the stamps, and a transparent image of the
// view on which a part of a layer is drawn again.
struct TPathLayerTools {
    TLineStamps Stamps;
    QImage Scratch;
};

// A path's line and arrows drawn on a transparent image of the view (for a
// painter that draws pixel-exact) and copied onto the painter, kept while
// the strokes stay: a pan moves the image and draws again only the strips
// that came into view and what the view's edges cut, before or now; a
// frame that moves nothing copies it again.
class TPathLayer {
public:
    // `offset` places the strokes' pixels in the view.
    void Draw(QPainter &painter, const TPathStrokes &strokes, QPoint offset, QSize size, TPathLayerTools &tools);

private:
    // Draws the box again, drawn as it is on the whole view.
    void Redraw(const TPathStrokes &strokes, const QRect &box, TPathLayerTools &tools);

    QImage image_;
    QPoint offset_;
    QRect drawn_; // holds every pixel drawn
    quint64 strokes_ = 0;
    bool made_ = false;
};
