/*
 * Handles the right-click menu of the charts, its save and copy commands, and the state labels
 * painted over digital sensor charts. A right press stores its position; a release at the same
 * spot stores the chart in menuChart_ and pops up the menu. The commands then work on menuChart_,
 * because one menu serves several charts. It is a QPointer that turns null when the chart is
 * destroyed, so the commands test it first.
 */
#include "platform/chart/Chart.h"
#include "platform/chart/ChartImages.h"
#include "workstation/core/Messenger.h"
#include "workstation/paths/ChartData.h"
#include "workstation/paths/PathCharts.h"

#include <QFileDialog>
#include <QMenu>
#include <QPainter>

void TPathCharts::ChartMouseDown(TChart &sender, Qt::MouseButton button, QPoint position) {
    if (button != Qt::RightButton)
        return;
    sender.setCursor(Qt::PointingHandCursor);
    pressed_ = position;
}

void TPathCharts::ChartMouseUp(TChart &sender, Qt::MouseButton button, QPoint position) {
    sender.unsetCursor();
    // Press and release must be at the same pixel, so a right-button drag opens no menu.
    if (button == Qt::RightButton && position == pressed_ && sender.PopupMenu) {
        menuChart_ = &sender;
        sender.PopupMenu->popup(sender.mapToGlobal(position));
    }
    // This point lies outside the chart and stands for no press, so a later release without a
    // right press does not match.
    pressed_ = QPoint(-10, -10);
}

// The label texts come from the title of the first series, which CreateCharts fills from the
// sensor's two reactions.
void TPathCharts::ZagigChart2AfterDraw(TChart &sender, QPainter &painter) {
    if (sender.SeriesCount() == 0)
        return;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    // Measured with the font set just above, so the boxes fit the text drawn in them.
    const QFontMetrics metrics(font);
    const auto boxes = ChartData::OverlayBoxes(sender.Series(0)->Title, sender.PlotRect(),
                                               int(sender.ValueToPixel(1)), [&](const QString &text) {
                                                   return QSize(metrics.horizontalAdvance(text), metrics.height());
                                               });
    if (!boxes)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::gray);
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    auto box = [&](const QRect &rect, const QString &text) {
        painter.setPen(Qt::gray);
        painter.drawRoundedRect(rect, 3, 3);
        painter.setPen(Qt::black);
        // drawText takes the baseline, not the top: with the box top at 20 and an ascent of 9 the
        // text sits on 30.
        painter.drawText(QPoint(rect.left() + 2, rect.top() + 1 + metrics.ascent()), text);
    };
    box(boxes->Upper, boxes->UpperText);
    box(boxes->Lower, boxes->LowerText);
}

void TPathCharts::SaveGraphImageToFileClick() {
    if (!menuChart_)
        return;
    if (!SaveDiagrammDlg) {
        SaveDiagrammDlg = new QFileDialog(&panel3_);
        SaveDiagrammDlg->setObjectName(QStringLiteral("SaveDiagrammDlg"));
        SaveDiagrammDlg->setOption(QFileDialog::DontUseNativeDialog);
        SaveDiagrammDlg->setAcceptMode(QFileDialog::AcceptSave);
        SaveDiagrammDlg->setDefaultSuffix(QStringLiteral("bmp"));
        // Connected once, when the dialog is made; a connection at each opening would save the
        // chart several times.
        connect(SaveDiagrammDlg, &QFileDialog::accepted, this, [this] {
            const QStringList files = SaveDiagrammDlg->selectedFiles();
            // The filter is told by its position, not its text, which changes with the language: 1
            // is the SVG entry.
            const bool vector = SaveDiagrammDlg->nameFilters().indexOf(SaveDiagrammDlg->selectedNameFilter()) == 1;
            if (!files.isEmpty())
                SaveDiagramTo(files.first(), vector);
        });
    }
    SaveDiagrammDlg->setWindowTitle(tr("Save chart"));
    SaveDiagrammDlg->setNameFilters({tr("Raster images (*.bmp)"), tr("Vector images (*.svg)")});
    SaveDiagrammDlg->open();
}

void TPathCharts::SaveDiagramTo(const QString &fileName, bool vector) {
    // The dialog opens without blocking, so the chart may have been destroyed before the user
    // accepted it.
    if (!menuChart_)
        return;
    if (QWidget *window = panel3_.window())
        window->update();
    const bool saved = vector ? ChartImages::SaveSvg(*menuChart_, fileName)
                              : ChartImages::SaveBitmap(*menuChart_, fileName);
    if (!saved)
        messenger_.ShowError(tr("The chart could not be saved to %1").arg(fileName));
}

void TPathCharts::CopyGraphImageClick() {
    if (!menuChart_)
        return;
    ChartImages::CopyBitmap(*menuChart_);
    messenger_.ShowMessage(tr("The image of the diagram is copied in a clipboard! Now it can be inserted into "
                              "office document or a graphic editor."));
}
