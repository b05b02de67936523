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
    void DrawImage(QPoint at, const QImage &image);
    // What the layer holds goes onto the target; the layer is left transparent.
    void End();

private:
    void Flush(const QRect &area);
    // Whether a pixel there is neither empty nor opaque.
    bool SeeThrough(const QRect &area) const;

    QImage image_;
    uchar *bits_ = nullptr;
    qsizetype stride_ = 0;
    QPainter *target_ = nullptr;
    std::optional<QPainter> painter_;
};
