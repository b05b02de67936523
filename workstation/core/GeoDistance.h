#pragma once

// The distance in metres between two points on the WGS-84 ellipsoid (degrees),
// times `scale` (an object's odometer coefficient). The angle between the
// points is taken on the sphere and measured with the ellipsoid's radius of
// curvature in the direction of travel, the short way round across 180°. With `useHeight`, a height difference
// of more than 1 m and less than 500 m adds to it; smaller ones are noise and
// larger ones are bad fixes. Input that makes the arithmetic fail (NaN,
// infinities) gives 0 before the height term. Safe on any thread.
double GeoDistance(bool useHeight, double lon1, double lat1, double lon2, double lat2, double h1 = 0,
                   double h2 = 0, float scale = 1.0f);
