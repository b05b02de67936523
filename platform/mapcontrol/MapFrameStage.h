#pragma once

class QPainter;
class TMapView;

// One stage of the map's frame below the overlay: the tiles, then the vector
// layers. A stage paints the view it is given into the frame and keeps its
// own data; it asks for a new frame through TMapWinMap::Redraw.
class TMapFrameStage {
public:
    virtual ~TMapFrameStage() = default;
    virtual void Paint(QPainter &painter, const TMapView &view) = 0;
};
