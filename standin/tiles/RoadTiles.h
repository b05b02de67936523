#pragma once

#include "standin/roads/RoadLines.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <vector>

// The demo road network drawn as 256 x 256 PNG tiles of spherical Mercator
// (tiles counted from the north-west corner), roads styled by their KIND.
// The same tile always gives the same bytes.
class RoadTiles {
public:
    // Replaces the roads drawn with these lines.
    void Load(const std::vector<RoadLine> &lines);
    int RoadCount() const { return int(roads_.size()); }

    // An empty array for a tile outside the square.
    QByteArray RenderPng(int zoom, int x, int y) const;

private:
    enum class Kind { Street, Avenue, Ring, Regional, Highway };
    struct Road {
        Kind kind;
        std::vector<QPointF> points; // projected metres
        QRectF bounds;
    };

    std::vector<Road> roads_; // drawn in this order: minor roads below major ones
};
