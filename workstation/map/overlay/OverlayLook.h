#pragma once

#include <QtGlobal>

// The window's switches as one overlay pass reads them.
struct TOverlayLook {
    bool Objects = true;    // the live objects
    bool Tails = true;      // their movement trails
    bool Vectors = true;    // their movement vectors
    bool Paths = true;      // the requested paths
    bool EventIcons = true; // the paths' events
    bool Zones = true;      // the geofences
    bool Hatch = true;      // the geofences hatched, else hollow
    quint64 Selected = 0;   // the object drawn again, last
    int LabelZoom = 14;     // from this tile level the events are drawn
    int TextZoom = 16;      // from this one with their labels
    bool Copies = true;     // shapes drawn once may be copied where that gives the same pixels
};
