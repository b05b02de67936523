/*
 * Turns charts into pictures in memory, in BMP and SVG files and on the clipboard. The bitmap
 * routes for a TChart share Bitmap, which like SaveSvg draws through RenderTo, while Render takes
 * any QCustomPlot. Files go through QSaveFile, so an existing file stays as it was until commit
 * succeeds.
 */
#include "platform/chart/ChartImages.h"

#include "platform/chart/Chart.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ChartImages {

QImage Bitmap(TChart &chart) {
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    chart.RenderTo(image, Qt::white, false);
    return image;
}

// The layout is done at `size` and only the painter is scaled: 400 × 300 at scale 2 fills 800 ×
// 600 pixels with text and lines twice as large.
QImage Render(QCustomPlot &plot, QSize size, qreal scale) {
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QCPPainter painter;
    if (painter.begin(&image)) {
        painter.scale(scale, scale);
        plot.toPainter(&painter, size.width(), size.height());
        painter.end();
    }
    return image;
}

bool SaveBitmap(TChart &chart, const QString &fileName) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // If encoding fails, commit is not reached and the unfinished file is dropped.
    return Bitmap(chart).save(&file, "BMP") && file.commit();
}

bool SaveSvg(TChart &chart, const QString &fileName) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(chart.size());
        svg.setViewBox(QRect(QPoint(0, 0), chart.size()));
        svg.setTitle(chart.TitleText());
        chart.RenderTo(svg, Qt::white, true);
    }
    // The generator sizes the picture in millimetres, which viewers round
    // differently; the chart's own pixel size is exact.
    QByteArray text = buffer.data();
    static const QRegularExpression size(QStringLiteral(R"(width="[0-9.]+mm" height="[0-9.]+mm")"));
    // Latin-1 maps each byte to one character, so the match's positions are also byte positions in
    // `text`. Only the start is searched, as the size stands in the root element.
    const QRegularExpressionMatch found = size.match(QString::fromLatin1(text.left(2048)));
    if (found.hasMatch())
        text.replace(found.capturedStart(), found.capturedLength(),
                     QStringLiteral(R"(width="%1" height="%2")").arg(chart.width()).arg(chart.height()).toLatin1());
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

void CopyBitmap(TChart &chart) { QGuiApplication::clipboard()->setImage(Bitmap(chart)); }

} // namespace ChartImages
