#pragma once

#include <QImage>
#include <QString>

class QCustomPlot;
class QSize;
class TChart;

namespace ChartImages {

// The chart at its own size on a white ground.
QImage Bitmap(TChart &chart);
// Writes the bitmap as BMP, or the chart as SVG, replacing the file only once
// the whole picture is written. False when the file cannot be written.
bool SaveBitmap(TChart &chart, const QString &fileName);
bool SaveSvg(TChart &chart, const QString &fileName);
// A report's picture: the plot laid out at `size` and drawn `scale` times as
// many pixels a side on white, so that it stays sharp in print.
QImage Render(QCustomPlot &plot, QSize size, qreal scale);
// Puts the bitmap on the clipboard.
void CopyBitmap(TChart &chart);

} // namespace ChartImages
