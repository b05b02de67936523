#pragma once

#include "workstation/map/overlay/PathPixels.h"

#include <QPoint>

// Degrees as the map control's pixels, for the overlay's layers: the two
// halves (degrees to the map's metres, then metres to pixels by the grid)
// and the view a pixel depends on. Every conversion fails while no map is
// in use and for a point that does not project.
class IMapPixels {
public:
    virtual bool LatLonToPixel(double lat, double lon, double &x, double &y) const = 0;
    virtual bool DegreesToMetres(double lat, double lon, double &x, double &y) const = 0;
    // Extents, size and tile level; all empty without a map.
    virtual TPathPixels::TView View() const = 0;
    // Metres to pixels as a scale and an offset, so what keeps its metres
    // or pixels across pans places them without a call per point.
    virtual TPixelGrid Grid() const = 0;
    // The second half alone: the pixel of the map's metres, as LatLonToPixel
    // places them.
    virtual bool MetresToPixel(double x, double y, double &px, double &py) const {
        const TPixelGrid grid = Grid();
        px = x * grid.ScaleX + grid.OffsetX;
        py = y * grid.ScaleY + grid.OffsetY;
        return grid.InUse;
    }

protected:
    ~IMapPixels() = default;
};

// The pixel truncated to integers: every pixel of the Mercator square fits
// one at the control's deepest level.
inline bool PixelOf(const IMapPixels &pixels, double lat, double lon, QPoint &pixel) {
    double x, y;
    if (!pixels.LatLonToPixel(lat, lon, x, y))
        return false;
    pixel = QPoint(int(x), int(y));
    return true;
}
