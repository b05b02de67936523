#pragma once

#include "workstation/core/Color.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QCoreApplication>

class IMapPixels;

// The map's hint texts: the object shown on the map under the pointer
// (< 10 px, key order), else an event of a settled shown path by its flags,
// else a path point (±20 px, the last path wins).
class TMapHintText {
    Q_DECLARE_TR_FUNCTIONS(TMapHintText)

public:
    TMapHintText(const IMapPixels &pixels, TSMovePointSet &objects, const TTrackSet &paths);

    // The text for the pointer at map pixel (px, py) and its colour; empty
    // when nothing lies there.
    QString At(int px, int py, bool objectsShown, bool pathsShown, TColor &color) const;

private:
    // Keeps the object's pixel, as drawing does.
    bool ObjectNear(TSMovePoint &object, int px, int py) const;

    const IMapPixels &pixels_;
    TSMovePointSet &objects_;
    const TTrackSet &paths_;
};
