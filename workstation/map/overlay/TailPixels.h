#pragma once

#include "workstation/core/ObjectRecord.h"

#include <QPoint>

#include <unordered_map>
#include <vector>

class IMapPixels;

// The pixels of the live objects' tails. Each tail keeps its points' map
// metres until the points change: then a new view costs only the step from
// metres to pixels.
class TTailPixels {
public:
    // The pixels of the tail's points that project, in their order.
    const std::vector<QPoint> &For(quint64 objectId, const TCoordPointSet &tail, const IMapPixels &pixels);
    // Tails not asked for since the last call go.
    void EndPass();
    // Every kept metre goes (the projection changed).
    void Forget() {
        kept_.clear();
        asked_ = 0;
    }

private:
    struct TKept {
        TCoordPointSet Points;
        std::vector<QPointF> Metres; // of the points that project
        quint64 Pass = 0;            // the last that asked for it
    };

    std::unordered_map<quint64, TKept> kept_;
    quint64 pass_ = 1;
    size_t asked_ = 0; // tails asked for in this pass
    std::vector<QPoint> pixels_;
};
