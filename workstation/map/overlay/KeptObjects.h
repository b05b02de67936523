#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/map/overlay/ObjectMarks.h"
#include "workstation/map/overlay/PictureCache.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <unordered_map>
#include <vector>

class IMapPixels;

// What drawing a live object worked out in the last pass, kept while what
// it depends on stays: the map metres of its place, its label's size and
// picture, its marks and their picture, its tail's picture. A frame that
// shows the object as before then builds no key and looks nothing up.
struct TKeptObject {
    // Place.
    quint64 LatBits = 0, LonBits = 0;
    bool Placed = false, Projects = false;
    double MetresX = 0, MetresY = 0;

    // Label.
    QString Text;
    TColor Background = 0, Ink = 0;
    int DpiX = -1, DpiY = -1;
    QSize TextSize;
    TKeptPicture Label;

    // Marks, which depend on the pixel too (their points are rounded there).
    QPoint MarksAt;
    quint32 SpeedBits = 0, CourseBits = 0;
    int IconType = 0;
    quint16 MinVel = 0, MaxVel = 0;
    bool Vectors = false, MarksMade = false;
    TMarkTurns Turns; // of CourseBits
    TMarks Marks;
    TKeptPicture MarksPicture;

    // Tail, as moves from the object's pixel, and the box they reach about it.
    std::vector<QPoint> TailMoves;
    QRect TailReach;
    TKeptPicture Tail;

    quint64 Pass = 0;
    quint64 Look = 0; // grows with each change of the label, the marks' shapes or the tail's moves

    // The object's pixel from the kept metres, into ScreenX and ScreenY;
    // false, the object untouched, for a place that does not project.
    bool Place(TSMovePoint &object, const IMapPixels &pixels);
    // Whether the label's text, colours or the device's resolution changed;
    // then they are taken and the label's picture forgotten.
    bool LabelChanged(const TSMovePoint &object, int dpiX, int dpiY);
    // The marks of the object at its pixel, made again when that changed.
    const TMarks &MarksOf(const TSMovePoint &object, bool vectors);
    // Whether the tail's moves differ from the kept ones; then they are taken.
    bool TailChanged(const std::vector<QPoint> &points, QPoint at);
};

// The kept objects by identifier; those a pass did not ask for go at its end.
class TKeptObjects {
public:
    TKeptObject &For(quint64 id);
    void EndPass();
    // Every kept place goes (the projection changed).
    void Forget() { kept_.clear(); }

private:
    std::unordered_map<quint64, TKeptObject> kept_;
    quint64 pass_ = 1;
    size_t asked_ = 0;
};
