#include "platform/report/PagedOutput.h"

#include "platform/report/ReportRenderer.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

void SetSheet(QPagedPaintDevice &device, QSizeF page) {
    // Template pixels are 96 to the inch, points 72.
    const double shortSide = std::min(page.width(), page.height()) * 0.75;
    const double longSide = std::max(page.width(), page.height()) * 0.75;
    device.setPageSize(QPageSize(QSizeF(shortSide, longSide), QPageSize::Point));
    device.setPageOrientation(page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A printer may keep its own least margins; it then prints from the paper's corner all the same.
    device.setPageMargins(QMarginsF());
}

} // namespace

bool PagedOutput::Paint(QPagedPaintDevice &device, qsizetype count,
                        const std::function<TPreparedPage(qsizetype)> &pageAt,
                        const std::function<void(qsizetype)> &painted) {
    if (count == 0)
        return true;
    TPreparedPage page = pageAt(0);
    SetSheet(device, {page.Width, page.Height});
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    TReportRenderer renderer;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) {
            page = pageAt(i);
            SetSheet(device, {page.Width, page.Height});
            device.newPage();
        }
        painter.save();
        painter.scale(device.logicalDpiX() / 96.0, device.logicalDpiY() / 96.0);
        // The painter passes on only a pen that differs from its own, and Qt's
        // PDF writer starts its first page without one (a later page starts
        // with the pen of the moment): a frame in the default pen would draw
        // otherwise there. So every page tells its pen afresh.
        const QPen pen = painter.pen();
        painter.setPen(Qt::NoPen);
        painter.setPen(pen);
        renderer.DrawPage(painter, page);
        painter.restore();
        if (painted)
            painted(i);
    }
    return painter.end();
}

bool PagedOutput::Paint(QPagedPaintDevice &device, const TPreparedReport &report, const QList<int> &order,
                        const std::function<void(int page)> &onProgress) {
    return Paint(
        device, order.size(), [&](qsizetype i) { return report.Pages[order[i]]; },
        [&](qsizetype i) {
            if (onProgress)
                onProgress(order[i] + 1);
        });
}
