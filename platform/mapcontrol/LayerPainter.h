#pragma once

class QPainter;
class TMapView;
class TVectorLayer;

// Draws the shapes of a layer that the view shows, with the layer's drawing
// options, then their labels.
void PaintVectorLayer(QPainter &painter, const TMapView &view, const TVectorLayer &layer);
