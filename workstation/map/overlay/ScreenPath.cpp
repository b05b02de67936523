/*
 * Thins a path's pixels to the vertices worth drawing and returns its own list, which the next
 * rebuild overwrites.
 */
#include "workstation/map/overlay/ScreenPath.h"

const std::vector<TScreenPath::TVertex> &TScreenPath::For(const TTrackPointSet &points,
                                                          const std::vector<TPathPixels::TPixel> &pixels,
                                                          quint64 generation, bool stopCheck) {
    // Changed points under an old generation number go unnoticed: only the number and the rule are
    // compared.
    if (made_ && generation == generation_ && stopCheck == stopCheck_)
        return vertices_;
    vertices_.clear();
    bool inStop = false;
    for (size_t i = 0; i < points.size() && i < pixels.size(); ++i) {
        if (!pixels[i].Shown)
            continue;
        const QPoint at = pixels[i].At;
        if (!vertices_.empty()) {
            // The first point only places the line; the slow-run rule starts after it.
            const bool slow = stopCheck && points[i].O_VEL < 1.0f;
            if (slow && inStop)
                continue;
            // Set before the pixel test, so a slow point dropped for sharing its pixel still
            // begins the slow run.
            inStop = slow;
            if (at == vertices_.back().At)
                continue;
        }
        vertices_.push_back({at, quint32(i), points[i].O_VEL});
    }
    generation_ = generation;
    stopCheck_ = stopCheck;
    made_ = true;
    return vertices_;
}
