#pragma once

#include "workstation/core/Color.h"
#include "workstation/map/overlay/PictureCache.h"

#include <QPoint>
#include <QRect>

#include <array>

struct TSMovePoint;
class TSmartPen;
class TSmartBrush;

// The turns of an object's vector and arrow by its course, as sines and cosines.
struct TMarkTurns {
    double VectorSin = 0, VectorCos = 1, ArrowSin = 0, ArrowCos = 1;

    static TMarkTurns Of(float course);
};

// A live object's movement vector and drawn symbol as moves from its pixel.
struct TMarks {
    bool Vector = false;
    QPoint Shaft;
    std::array<QPoint, 3> Head{};
    enum { NoSymbol, StopCircle, Arrow } Symbol = NoSymbol;
    std::array<QPoint, 4> Corners{}; // of the arrow
    TColor Fill = 0;

    bool operator==(const TMarks &) const = default;

    // Of the object at its pixel (ScreenX, ScreenY), turned by its course.
    static TMarks Of(const TSMovePoint &object, bool vectors, const TMarkTurns &turns);
    bool Any() const { return Vector || Symbol != NoSymbol; }
    // The vector (shaft, then head) and the symbol about `at`.
    void Draw(TSmartPen &pen, TSmartBrush &brush, QPoint at) const;
    // The box holding the vector and the symbol.
    QRect Reach() const;
};

TPictureKey &operator<<(TPictureKey &key, const TMarks &marks);
