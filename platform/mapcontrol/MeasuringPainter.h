#pragma once

#include "platform/mapcontrol/Measuring.h"

#include <optional>

class QPainter;
class TMapView;

// Draws a measurement in the view: the line (type 0) with the running length
// at every point, or the polygon (type 1) with its area. While the
// measurement is open the pointer's place is its next point.
void PaintMeasuring(QPainter &painter, const TMeasuring &measuring, const TMapView &view,
                    const std::optional<TMeasuring::Point> &pointer);
