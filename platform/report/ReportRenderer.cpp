#include "platform/report/ReportRenderer.h"

#include <QPainter>

#include <algorithm>

QColor ColorOf(TColor color) { return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)); }

namespace {

QPen PenOf(const TReportFrame &frame) {
    QPen pen(ColorOf(frame.Color), frame.Width > 0 ? frame.Width : 1);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace

namespace {

QRectF BoxOf(const TReportView &view) { return {view.X, view.Y, view.Width, view.Height}; }

bool Opaque(const TReportView &view) { return view.FillColor != clNone && view.Kind != TReportView::TKind::Line; }

} // namespace

// A filled view hides what the views before it drew there: their lines of
// text under it are left out, so a PDF carries no text that nobody sees.
void TReportRenderer::DrawPage(QPainter &painter, const TPreparedPage &page) {
    std::vector<qsizetype> opaque;
    for (qsizetype i = 0; i < page.Views.size(); ++i)
        if (Opaque(page.Views[i]))
            opaque.push_back(i);
    for (qsizetype i = 0; i < page.Views.size(); ++i) {
        const TReportView &view = page.Views[i];
        const QRectF box = BoxOf(view);
        hidden_.clear();
        for (auto later = std::upper_bound(opaque.begin(), opaque.end(), i); later != opaque.end(); ++later)
            if (BoxOf(page.Views[*later]).intersects(box))
                hidden_.push_back(BoxOf(page.Views[*later]));
        DrawView(painter, view);
    }
    hidden_.clear();
}

void TReportRenderer::DrawView(QPainter &painter, const TReportView &view) {
    const QRectF box = BoxOf(view);
    painter.save();
    switch (view.Kind) {
    case TReportView::TKind::Memo:
        if (view.FillColor != clNone)
            painter.fillRect(box, ColorOf(view.FillColor));
        DrawText(painter, view, box);
        DrawFrame(painter, view, box);
        break;
    case TReportView::TKind::Picture:
        if (view.FillColor != clNone)
            painter.fillRect(box, ColorOf(view.FillColor));
        DrawPicture(painter, view, box);
        DrawFrame(painter, view, box);
        break;
    case TReportView::TKind::Line:
    case TReportView::TKind::Rectangle:
    case TReportView::TKind::RoundRectangle:
        DrawShape(painter, view, box);
        DrawText(painter, view, box);
        break;
    }
    painter.restore();
}

// Lines print as they were broken: at the template's line spacing, aligned
// with the template's metrics, and clipped to the view as on paper.
void TReportRenderer::DrawText(QPainter &painter, const TReportView &view, const QRectF &box) {
    if (view.Memo.isEmpty())
        return;
    const QFontMetricsF &metrics = layout_.Metrics(view.Font);
    // Pixel sizes are template pixels, which the transform maps to the device.
    // The clip is the text's alone: the frame drawn after it lies on the
    // box's right and bottom edges, which a raster clip leaves out. It is set
    // only once a line's ink may reach the box's edge; a pixel inside it
    // keeps antialiased edges the same with or without it.
    painter.save();
    painter.setFont(TMemoLayout::FontOf(view.Font));
    painter.setPen(ColorOf(view.Font.Color));
    const QRectF inside = box.adjusted(1, 1, -1, -1);
    bool clipped = false;

    // Lines more than the view holds start at its top, so the first stay seen.
    const double block = layout_.BlockHeight(view.Font, int(view.Memo.size()));
    double y = box.top() + TMemoLayout::PaddingY;
    if (block + 2 * TMemoLayout::PaddingY > box.height())
        y = box.top() + std::min(TMemoLayout::PaddingY, std::max(0.0, (box.height() - block) / 2));
    else if (view.VAlign == TVAlign::Center)
        y = box.top() + (box.height() - block) / 2;
    else if (view.VAlign == TVAlign::Bottom)
        y = box.bottom() - TMemoLayout::PaddingY - block;
    for (QString line : view.Memo) {
        if (line.endsWith(ParagraphEnd))
            line.chop(1);
        const double width = metrics.horizontalAdvance(line);
        double x = box.left() + TMemoLayout::PaddingX;
        if (view.HAlign == THAlign::Center)
            x = box.left() + (box.width() - width) / 2;
        else if (view.HAlign == THAlign::Right)
            x = box.right() - TMemoLayout::PaddingX - width;
        // A word let into the padding still stays within the frame.
        x = std::max(box.left(), std::min(x, box.right() - width));
        const QRectF lineBox = QRectF(x, y, width, metrics.lineSpacing()).intersected(box);
        const QPointF baseline(x, y + metrics.ascent());
        if (!Hidden(lineBox)) {
            if (!clipped && !inside.contains(ink_.Bounds(metrics, line, baseline, width))) {
                painter.setClipRect(box, Qt::IntersectClip);
                clipped = true;
            }
            painter.drawText(baseline, line);
        }
        y += metrics.lineSpacing();
    }
    painter.restore();
}

bool TReportRenderer::Hidden(const QRectF &line) const {
    return std::any_of(hidden_.begin(), hidden_.end(), [&line](const QRectF &cover) { return cover.contains(line); });
}

void TReportRenderer::DrawFrame(QPainter &painter, const TReportView &view, const QRectF &box) {
    const int lines = view.Frame.Lines;
    if (!lines)
        return;
    painter.setPen(PenOf(view.Frame));
    if (lines & TReportFrame::Left)
        painter.drawLine(box.topLeft(), box.bottomLeft());
    if (lines & TReportFrame::Top)
        painter.drawLine(box.topLeft(), box.topRight());
    if (lines & TReportFrame::Right)
        painter.drawLine(box.topRight(), box.bottomRight());
    if (lines & TReportFrame::Bottom)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
}

// A picture keeps its proportions, centred in the view.
void TReportRenderer::DrawPicture(QPainter &painter, const TReportView &view, const QRectF &box) {
    if (view.Picture.isNull() || box.isEmpty())
        return;
    QSizeF size = QSizeF(view.Picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.left() + (box.width() - size.width()) / 2,
                        box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, view.Picture);
}

void TReportRenderer::DrawShape(QPainter &painter, const TReportView &view, const QRectF &box) {
    painter.setPen(PenOf(view.Frame));
    painter.setBrush(view.FillColor == clNone ? QBrush(Qt::NoBrush) : QBrush(ColorOf(view.FillColor)));
    switch (view.Kind) {
    case TReportView::TKind::Line:
        painter.drawLine(box.topLeft(), box.bottomRight());
        break;
    case TReportView::TKind::Rectangle:
        painter.drawRect(box);
        break;
    default: {
        const double radius = std::min(box.width(), box.height()) / 4;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawRoundedRect(box, radius, radius);
        break;
    }
    }
}
