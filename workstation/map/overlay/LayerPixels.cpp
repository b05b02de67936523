/*
 * Scrolls, clears and copies rows of 32-bit pixels in place, and joins overlapping boxes. Nothing
 * here clips: boxes must lie within the images, and a scroll may not go further sideways than the
 * image is wide.
 */
#include "workstation/map/overlay/LayerPixels.h"

#include <cstdlib>
#include <cstring>

void ScrollPixels(QImage &image, QPoint by) {
    const int w = image.width(), h = image.height(), dx = by.x(), dy = by.y();
    const size_t kept = size_t(w - std::abs(dx)) * 4, cleared = size_t(std::abs(dx)) * 4, line = size_t(w) * 4;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto move = [&](int y) {
        uchar *to = bits + y * stride;
        // With dy = 2, row 5 takes row 3, while rows 0 and 1 have no source and are cleared.
        const int from = y - dy;
        if (from < 0 || from >= h) {
            std::memset(to, 0, line);
            return;
        }
        const uchar *source = bits + from * stride;
        if (dx >= 0) {
            std::memmove(to + cleared, source, kept);
            std::memset(to, 0, cleared);
        } else {
            std::memmove(to, source + cleared, kept);
            std::memset(to + kept, 0, cleared);
        }
    };
    // Going down, the rows are filled from the bottom, so each source row is read before it is
    // overwritten; going up, the order is the reverse. Within one row memmove copes with the
    // overlap.
    if (dy > 0)
        for (int y = h - 1; y >= 0; --y)
            move(y);
    else
        for (int y = 0; y < h; ++y)
            move(y);
}

void ClearBox(QImage &image, const QRect &box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
        std::memset(image.scanLine(y) + qsizetype(box.left()) * 4, 0, size_t(box.width()) * 4);
}

void CopyBox(const QImage &from, QImage &to, const QRect &box) {
    for (int y = box.top(); y <= box.bottom(); ++y)
        std::memcpy(to.scanLine(y) + qsizetype(box.left()) * 4, from.constScanLine(y) + qsizetype(box.left()) * 4,
                    size_t(box.width()) * 4);
}

// The boxes left share no pixel. Spans 0-9 and 20-29 stay apart until 5-24 arrives and joins both
// into 0-29; boxes that merely touch are not joined.
void MergeOverlapping(std::vector<QRect> &boxes) {
    std::vector<QRect> merged;
    for (QRect box : boxes) {
        for (auto other = merged.begin(); other != merged.end();) {
            if (other->intersects(box)) {
                box |= *other;
                other = merged.erase(other);
                other = merged.begin(); // the grown box may reach one passed before
            } else {
                ++other;
            }
        }
        merged.push_back(box);
    }
    boxes.swap(merged);
}
