/*
 * Keeps a path's picture between frames and updates it as cheaply as the change allows. A new
 * size, new strokes or a pan of a whole view or more draws it anew; a smaller pan shifts the
 * pixels and redraws boxes by way of the shared scratch image; otherwise the image is only copied.
 * The new offset is stored before drawing, since both ways of drawing read it.
 */
#include "workstation/map/overlay/PathLayer.h"

#include "workstation/map/overlay/LayerPixels.h"
#include "workstation/map/overlay/PathStroke.h"
#include "workstation/map/overlay/PathStrokes.h"

#include <cstdlib>
#include <vector>

void TPathLayer::Draw(QPainter &painter, const TPathStrokes &strokes, QPoint offset, QSize size,
                      TPathLayerTools &tools) {
    const QRect view(QPoint(0, 0), size);
    const QPoint moved = offset - offset_;
    const bool scrolls = made_ && image_.size() == size && strokes.Generation() == strokes_ &&
                         std::abs(moved.x()) < size.width() && std::abs(moved.y()) < size.height();
    offset_ = offset;
    if (!scrolls) {
        if (image_.size() != size)
            image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        TLayerStroke stroke(image_, tools.Stamps, view);
        strokes.Draw(stroke, offset_, view);
        drawn_ = stroke.Finish();
        strokes_ = strokes.Generation();
        made_ = true;
    } else if (!moved.isNull()) {
        if (!drawn_.isEmpty())
            ScrollPixels(image_, moved);
        drawn_ = drawn_.translated(moved) & view;
        // The columns that came in, the rows beside them, and the painter's
        // shapes that the edges cut, before the pan or now.
        const int w = size.width(), h = size.height(), dx = moved.x(), dy = moved.y();
        // With w = 800 and dx = 30 the column strip covers x 0 to 29 and the row strip starts at
        // 30, 770 wide, so their corner is not drawn twice; with dx = -30 they cover 770 to 799
        // and 0 to 769.
        const int left = dx > 0 ? dx : 0, width = w - std::abs(dx);
        std::vector<QRect> boxes;
        for (const QRect &edged : {view, view.translated(moved)})
            strokes.AddCutBoxes(offset_, edged, boxes);
        for (QRect &box : boxes)
            box &= view;
        std::erase_if(boxes, [](const QRect &box) { return box.isEmpty(); });
        MergeOverlapping(boxes);
        boxes.push_back(dx > 0 ? QRect(0, 0, dx, h) : QRect(w + dx, 0, -dx, h));
        boxes.push_back(dy > 0 ? QRect(left, 0, width, dy) : QRect(left, h + dy, width, -dy));
        for (const QRect &box : boxes)
            if (!box.isEmpty())
                Redraw(strokes, box, tools);
    }
    if (!drawn_.isEmpty())
        painter.drawImage(drawn_.topLeft(), image_, drawn_);
}

void TPathLayer::Redraw(const TPathStrokes &strokes, const QRect &box, TPathLayerTools &tools) {
    QImage &scratch = tools.Scratch;
    if (scratch.size() != image_.size()) {
        scratch = QImage(image_.size(), QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
    }
    TLayerStroke stroke(scratch, tools.Stamps, box);
    strokes.Draw(stroke, offset_, box);
    const QRect touched = stroke.Finish();
    CopyBox(scratch, image_, box);
    // The painter's shapes are drawn whole and may pass the box, so all that was touched is
    // cleared, not the box alone: the next Redraw counts on a transparent scratch.
    if (!touched.isEmpty())
        ClearBox(scratch, touched);
    drawn_ |= touched & box;
}
