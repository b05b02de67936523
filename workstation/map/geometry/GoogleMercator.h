#pragma once

#include <QtGlobal>

// Tile arithmetic of the spherical Mercator projection with 256-pixel tiles
// counted from the north-west corner. Its levels count from 1: level z has
// the resolution of the common web tile scheme's level z - 1, so level 18
// gives about 1.1943 m per pixel.
class TGoogleMercator {
public:
    struct Meters {
        double X = 0;
        double Y = 0;
    };
    // Pixels and tiles of the whole grid; 64-bit so that no level overflows.
    struct Cell {
        qint64 X = 0;
        qint64 Y = 0;
        bool operator==(const Cell &) const = default;
    };

    static constexpr int TileSize = 256;
    static constexpr double OriginShift = 20037508.342789244;
    static constexpr double InitialResolution = 2 * OriginShift / TileSize;

    explicit TGoogleMercator(int zoom) { SetZoom(zoom); }

    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    double Resolution() const { return resolution_; } // metres per pixel

    static Meters LatLonToMeters(double lat, double lon);
    // Truncated toward zero; pixel y grows to the south.
    Cell MetersToPixels(double x, double y) const;
    // A pixel on a tile's left or top edge belongs to the tile before it:
    // pixel 0 lies in tile -1.
    static Cell PixelsToTile(qint64 px, qint64 py);
    Cell MetersToTile(double x, double y) const;

private:
    int zoom_ = 0;
    double resolution_ = InitialResolution;
};
