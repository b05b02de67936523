#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <map>
#include <vector>

// One geographic point of a geofence.
struct TZonePoint {
    double Lat = 0;
    double Lon = 0;
    int Index = 0; // its position in the zone's list, set when handles are laid out
};
using TZonePointsList = std::vector<TZonePoint>;

// A geofence: a circle (its centre and a radius) or a polygon (its vertices
// in order, not closed).
struct TZone {
    enum : quint32 { Circle = 0, Polygon = 1 };

    QString Name;
    QString Address;
    quint32 Type = Circle;
    bool Active = true;
    bool Visible = true;
    TZonePointsList Points;
    // The points in pixels of the current view, closed by a copy of the first.
    std::vector<QPoint> ScreenPoints;
    int Radius = 100; // metres
    int Icon = 0;
    int EditState = 0; // the zones list's pending change; the map leaves it alone
    // The pixel box of ScreenPoints (folded from left and top 32000, right and
    // bottom 0); the name is drawn only when it fits in its width.
    struct {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    } ScreenBounds;
};

// Keyed by the zone number.
using TZonesList = std::map<quint32, TZone>;

// The number of a new zone: the largest in use plus 1, the numbers compared
// as signed 32-bit values; 0 for an empty list.
quint32 NextZoneKey(const TZonesList &zones);
