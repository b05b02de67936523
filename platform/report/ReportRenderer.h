#pragma once

#include "platform/report/InkReach.h"
#include "platform/report/MemoLayout.h"
#include "platform/report/PreparedReport.h"

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;

QColor ColorOf(TColor color);

// Draws prepared pages onto a painter in template pixels (96 dpi); the
// caller's transform maps them to the device, so the preview, the printer
// and PDF show the same page.
class TReportRenderer {
public:
    void DrawPage(QPainter &painter, const TPreparedPage &page);
    void DrawView(QPainter &painter, const TReportView &view);

private:
    void DrawText(QPainter &painter, const TReportView &view, const QRectF &box);
    bool Hidden(const QRectF &line) const;
    static void DrawFrame(QPainter &painter, const TReportView &view, const QRectF &box);
    static void DrawPicture(QPainter &painter, const TReportView &view, const QRectF &box);
    static void DrawShape(QPainter &painter, const TReportView &view, const QRectF &box);

    TMemoLayout layout_;
    TInkReach ink_;
    // What views drawn later cover of the view being drawn.
    std::vector<QRectF> hidden_;
};
