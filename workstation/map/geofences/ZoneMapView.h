#pragma once

#include "workstation/map/geometry/Zones.h"

#include <QRect>

class QWidget;

// The map view as the geofence store, the zone editor and the zones list
// see it: pixels of zone points, the view box, centring and redraws.
class TZoneMapView {
public:
    virtual ~TZoneMapView() = default;

    // The zone's pixels for the present view; points that do not project are left out.
    virtual void UpdateZoneScreenPoints(TZone &zone) = 0;
    virtual void RedrawMap() = 0;
    // Centres the view on the point, keeping the scale.
    virtual void ViewSelected(double lat, double lon) = 0;
    // False (outputs untouched) when the pixel does not convert.
    virtual bool PixelToLatLon(double x, double y, double &lon, double &lat) const = 0;
    // The last press on the map in degrees; false, outputs untouched, when there is none.
    virtual bool ClickedPointLatLon(double &lon, double &lat) const = 0;
    // The view's corners in radians; false unless the map is in use and both convert.
    virtual bool ViewCornersRadians(double &west, double &south, double &east, double &north) const = 0;
    // The map control, parent of the zone handles; none before the map is made.
    virtual QWidget *MapControl() const = 0;
    // Where the map lies in the window, also before the control exists.
    virtual QRect MapArea() const = 0;
};
