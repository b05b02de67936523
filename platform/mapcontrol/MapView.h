#pragma once

// A box in the map's projected units (metres of spherical Mercator). Set by
// giving it new bounds; the z bounds are taken and ignored.
struct TExtents {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    void SetBounds(double x0, double y0, double /*zMin*/, double x1, double y1, double /*zMax*/) {
        xMin = x0, yMin = y0, xMax = x1, yMax = y1;
    }
    double Width() const { return xMax - xMin; }
    double Height() const { return yMax - yMin; }
};

// How pixels of one view land on the pixels of another of the same size:
// p' = p * scale + offset, per axis.
struct TViewMapping {
    double scale = 1, dx = 0, dy = 0;
};

// What the map shows: a centre in projected metres, a scale and the widget's
// size in pixels. The centre of the view is the pixel (width / 2, height / 2);
// y grows to the north in metres and to the bottom in pixels. The scale is a
// tile level (level z is EquatorResolution / 2^z metres per pixel); only the
// zoom animation makes views between two levels. One copy of the world: the
// centre never leaves the Mercator square.
class TMapView {
public:
    static constexpr double EquatorResolution = 156543.03392804097;
    static constexpr int MinLevel = 0;
    static constexpr int MaxLevel = 21;

    static double Resolution(int level);

    TMapView(); // level 1 at the projected origin, 256 x 256

    int Level() const { return m_level; }
    double MetresPerPixel() const { return m_resolution; }
    double CentreX() const { return m_cx; }
    double CentreY() const { return m_cy; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    TExtents Extents() const;
    void ProjToPixel(double x, double y, double &px, double &py) const;
    void PixelToProj(double px, double py, double &x, double &y) const;

    // A size below one pixel counts as one; centre and level are kept.
    void SetSize(int width, int height);
    void SetCentre(double x, double y);
    void SetLevel(int level); // clamped to MinLevel..MaxLevel, about the centre
    void PanByPixels(double dx, double dy);
    // The level changes and the projected point under the pixel stays there
    // (unless the centre must be pulled back into the square).
    void ZoomAbout(double px, double py, int level);
    // Shows the box whole at the largest level it fits, but none deeper than
    // `deepestLevel`, centred on it. A box with a non-finite bound or without
    // area leaves the view unchanged and gives false.
    bool FitBox(const TExtents &box, int deepestLevel = MaxLevel);

    // A view of any scale between two levels; only for the zoom animation.
    static TMapView Between(const TMapView &from, const TMapView &to, double t);
    // Where the pixels of `from` land in `to`.
    static TViewMapping Mapping(const TMapView &from, const TMapView &to);

    bool operator==(const TMapView &other) const;

private:
    void ClampCentre();

    double m_cx = 0, m_cy = 0;
    int m_level = 1;
    double m_resolution;
    int m_width = 256, m_height = 256;
};
