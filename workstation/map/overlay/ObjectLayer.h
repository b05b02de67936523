#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <optional>
#include <vector>

// A picture's pixels as runs of opaque pixels along its rows. A picture
// with a see-through pixel has no runs and is not Opaque.
struct TPictureRuns {
    struct TRun {
        int Y, X, Length;
    };
    std::vector<TRun> Runs;
    std::vector<QRgb> Pixels; // the runs' pixels, one run after another
    bool Opaque = false;

    // Of a premultiplied 32-bit picture.
    static TPictureRuns Of(const QImage &picture);
};

// The live objects' layer: a transparent image standing for the pass's
// painter (one that draws pixel-exact without a transform), copied onto it
// once the objects are drawn. Opaque pictures go in as runs of pixels,
// shapes through a painter on the layer; a picture with see-through pixels
// is drawn on the layer where the layer holds no see-through pixels, else
// onto the pass's painter after what the layer holds under it went there.
// Every pixel so takes the shapes over it in their order.
class TObjectLayer {
public:
    static bool Fits(const QPainter &target);

    // The layer as large as the target's device, with its resolution and hints.
    void Begin(QPainter &target);
    QPainter &Painter() { return *painter_; }
    // False, nothing written, for runs that would reach beyond the layer.
    bool Write(const TPictureRuns &runs, QPoint at, QSize size);
    // Runs are written only within the box from now on (a null box: everywhere).
    void ClipWrites(const QRect &box) { clip_ = box; }
    void DrawImage(QPoint at, const QImage &image);
    // Kept drawing: pictures go onto the layer whatever lies under them;
    // the boxes where see-through pixels met go into `meetings` (elsewhere
    // the layer blends as the target would). Null: as on the target (the default).
    void Record(std::vector<QRect> *meetings) { meetings_ = meetings; }
    const QImage &Image() const { return image_; }
    // The box goes transparent.
    void Clear(const QRect &box);
    // What the layer holds within `area` goes onto the target; the area is left transparent.
    void End(const QRect &area);
    void End() { End(image_.rect()); }

private:
    void Flush(const QRect &area);
    // Whether a pixel there is neither empty nor opaque.
    bool SeeThrough(const QRect &area) const;
    // The box of the pixels where the image's and the layer's are both see-through.
    QRect Meeting(QPoint at, const QImage &image) const;

    QImage image_;
    uchar *bits_ = nullptr;
    qsizetype stride_ = 0;
    QPainter *target_ = nullptr;
    std::vector<QRect> *meetings_ = nullptr;
    QRect clip_;
    std::optional<QPainter> painter_;
};
