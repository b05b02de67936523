#pragma once

#include <vector>

// The control's measuring tool as numbers: the points clicked so far, in
// degrees and in projected metres, and the geodesic length or area on the
// WGS 84 ellipsoid. Type 0 measures the length of the line, type 1 the area
// of the polygon closed from the last point back to the first.
class TMeasuring {
public:
    struct Point {
        double longitude, latitude, x, y;
    };

    int MeasuringType() const { return m_type; }
    // Another type starts a new measurement; values other than 0 and 1 are refused.
    void SetMeasuringType(int type);

    const std::vector<Point> &Points() const { return m_points; }
    int PointCount() const { return int(m_points.size()); }
    // A double click ends a measurement; the next point starts a new one.
    bool IsFinished() const { return m_finished; }

    void AddPoint(const Point &point);
    void Finish() { m_finished = true; }
    void Clear();

    // Metres along the points (type 1: around the closed polygon).
    double Length() const;
    // Square metres inside the polygon (type 1), 0 below three points and for a line.
    double Area() const;

    // Geodesic length of a line through the given points, and the area of the
    // polygon they close, WGS 84.
    static double LineLength(const std::vector<Point> &points);
    static double PolygonArea(const std::vector<Point> &points);

private:
    int m_type = 0;
    bool m_finished = false;
    std::vector<Point> m_points;
};
