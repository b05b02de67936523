#pragma once

class QPainter;

// Whether the painter is the raster engine drawing whole pixels one for one
// (no scaling, no antialiasing, plain source-over, fully opaque): then a
// shape drawn once into an image and copied at a whole-pixel offset gives
// the very pixels of drawing the shape there.
bool DrawsPixelExact(const QPainter &painter);
