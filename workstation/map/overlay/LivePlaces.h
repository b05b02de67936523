#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <vector>

class QPainter;

// The map's pixels at the live places (where see-through symbols meet, so
// the objects there blend onto the map each frame in their order) as the
// last frame left them, with what the map held there before the objects.
// Where nothing over a place changed and the map holds the same under it
// again, the objects give the same pixels: those are copied instead.
class TLivePlaces {
public:
    // The places move with the pixels; those leaving the view go.
    void Move(QPoint by, QSize view);
    // Places where objects changed go.
    void Drop(const QRegion &changed);
    void Forget() { places_.clear(); }

    // Copies onto the target the places that show as before, and keeps
    // what lies under the rest of `live`; that rest is returned, for the
    // objects to be drawn there. All of `live` on a target whose pixels
    // cannot be read.
    QRegion Restore(QPainter &target, const QRegion &live);
    // The pixels the objects left at the places Restore returned.
    void Keep(QPainter &target);

private:
    struct TPlace {
        QRect Box;
        QImage Under, Over;
    };
    // The target's image when its pixels can be read and written as they are.
    static const QImage *Pixels(QPainter &target);

    std::vector<TPlace> places_;
    size_t kept_ = 0; // places made by the last Restore begin here
};
