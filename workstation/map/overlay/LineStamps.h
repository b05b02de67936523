#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

// The pixels a round-ended pen covers along a short segment, kept by pen
// width and the segment's step: Qt's own drawing of that segment, made once
// and then copied into a 32-bit image as runs of pixels. The raster engine
// draws a segment between whole pixels the same wherever it lies, so a
// stamp is the segment's drawing without Qt's stroker.
class TLineStamps {
public:
    // The longest step across or down a stamp covers.
    static constexpr int Reach = 16;

    // The 32-bit pixels painted on, within the clip (the image's, unless
    // given), and the box of what was painted.
    class TTarget {
    public:
        explicit TTarget(QImage &image, const QRect &clip = QRect());
        QRect Drawn() const;

    private:
        friend class TLineStamps;
        uchar *bits_;
        qsizetype stride_;
        QRect clip_;
        int left_, top_, right_ = -1, bottom_ = -1; // what was painted, inclusive
    };

    // Paints the segment in the opaque colour; false, painting nothing, for
    // a step beyond the reach.
    bool Draw(TTarget &target, QPoint from, QPoint to, int width, QRgb color);

private:
    struct TRun {
        int Dy, Left, Right; // from the segment's start; Right inclusive
    };
    struct TStamp {
        std::vector<TRun> Runs;
        QRect Bounds;
        bool Made = false;
    };

    const TStamp &Stamp(int width, QPoint step);

    // By width, then by step; made at first use.
    std::vector<std::vector<TStamp>> stamps_;
};
