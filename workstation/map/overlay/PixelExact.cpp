/*
 * Judges the painter by its present state alone, so the answer holds only until its transform,
 * hints, opacity or composition mode change.
 */
#include "workstation/map/overlay/PixelExact.h"

#include <QPaintEngine>
#include <QPainter>

bool DrawsPixelExact(const QPainter &painter) {
    const QTransform &transform = painter.deviceTransform();
    // A shift of 10.5 differs from its int and fails; -3 passes.
    return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
           !painter.testRenderHint(QPainter::Antialiasing) && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           transform.type() <= QTransform::TxTranslate && transform.dx() == int(transform.dx()) &&
           transform.dy() == int(transform.dy());
}
