#pragma once

#include "workstation/map/overlay/LivePlaces.h"
#include "workstation/map/overlay/PathPixels.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

// One drawing of a live object in a frame: where and what it showed, and
// the box its pixels lie in.
struct TShownObject {
    quint64 Id = 0;
    bool Again = false; // the selected object's second drawing, the last
    QPoint At;
    quint64 Look = 0;   // grows whenever what the object shows about At changes
    qint64 Symbol = 0;  // the picture's cache key; 0 for none
    bool Tail = false;
    QRect Reach;

    // Whether it shows as before, moved by `shift`.
    bool SameAs(const TShownObject &before, QPoint shift) const {
        return At == before.At + shift && Look == before.Look && Symbol == before.Symbol && Tail == before.Tail;
    }
};

// Boxes in the view, by the squares of the view they reach, so a drawing
// finds at once whether it meets one.
class TBoxCells {
public:
    void Reset(QSize size);
    // A box within the view.
    void Add(const QRect &box);
    // The part of the box that the boxes reach, as one box; empty for none.
    QRect Within(const QRect &box) const;

private:
    static constexpr int Cell = 64;
    int columns_ = 0, rows_ = 0;
    std::vector<QRect> boxes_;
    std::vector<std::vector<quint32>> cells_; // the boxes reaching each square
};

// The live objects' pixels kept from frame to frame on a transparent image
// of the view. A frame draws again only the boxes where something changed:
// what objects showed before and show now where that differs, and after a
// pan (the pixels scrolled) the strips that came in and the objects an
// edge of the view cuts, before or now. Where see-through symbols lie over
// one another the blends' order counts: those places are left out and
// drawn onto the target each frame in their order (ShowLive()), or copied
// where neither they nor what lies under them changed; they stay until a
// frame draws one again.
class TKeptObjectLayer {
public:
    // The boxes to draw again, each drawn whole within the view; the
    // frame's objects in the order they are drawn. Also scrolls the
    // pixels with the view.
    const std::vector<QRect> &Plan(const std::vector<TShownObject> &shown, QSize size, const TPixelGrid &grid,
                                   int dpiX, int dpiY);
    // The part of a drawing's box within planned boxes.
    QRect Planned(const QRect &box) const { return plannedCells_.Within(box); }
    // The planned boxes' pixels from a layer on which every drawing that
    // meets them was made; `live` are the places whose blends keep their order.
    void Take(const QImage &drawn, std::vector<QRect> live);
    // The live places that show as before go onto the target; the others
    // are returned, to be drawn onto it, and afterwards kept (KeepLive).
    QRegion ShowLive(QPainter &target);
    // The part of a drawing's box within live places to draw.
    QRect InLive(const QRect &box) const { return liveCells_.Within(box); }
    void KeepLive(QPainter &target) { livePlaces_.Keep(target); }
    // What the layer holds goes onto the target.
    void Show(QPainter &target) const;
    // The next frame draws everything again.
    void Forget() { made_ = false; }

private:
    std::optional<QPoint> Shift(const TPixelGrid &grid, QSize size, int dpiX, int dpiY) const;
    void Add(const QRect &box);
    static QRegion Union(const std::vector<QRect> &boxes, size_t from, size_t to);

    QImage image_;
    bool made_ = false;
    TPixelGrid grid_;
    int dpiX_ = 0, dpiY_ = 0;
    std::vector<TShownObject> shown_;
    QRect reach_; // of what the layer holds
    std::vector<QRect> planned_, live_;
    TBoxCells plannedCells_, liveCells_;
    TLivePlaces livePlaces_;
};
