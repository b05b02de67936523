/*
 * Shows a modal-style dialog that explains the chart colours with a picture of an invented day.
 * The constructor lays out the picture and a closing button, while LegendPicture paints axes, bars
 * and colour keys into an image without needing a dialog. The bars come from a fixed table, so no
 * real track data is involved.
 */
#include "workstation/mainwindow/LegendForm.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QColor Normal(0x1f, 0x5f, 0xd0);
constexpr QColor NoFix(0xd0, 0x20, 0x20);
constexpr QColor NoData(0x9a, 0x9a, 0x9a);

// The stretch runs from fromHour up to, but not including, toHour. Speed 0 marks missing data, not
// a standstill.
struct TBar {
    int fromHour, toHour, speed;
    QColor colour;
};

// One day of driving: speeds per stretch of hours.
const TBar Day[] = {{6, 8, 45, Normal},   {8, 9, 70, Normal},  {9, 10, 35, NoFix},   {10, 13, 60, Normal},
                    {13, 15, 0, NoData},  {15, 17, 80, Normal}, {17, 18, 50, NoFix},  {18, 20, 40, Normal}};

} // namespace

TLegendForm::TLegendForm(QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("LegendForm"));
    setWindowTitle(tr("Значение цветов графика"));
    auto *layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap::fromImage(LegendPicture()));
    layout->addWidget(Image1);
    sButton1 = new QPushButton(tr("Закрыть"), this);
    sButton1->setDefault(true);
    connect(sButton1, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(sButton1, 0, Qt::AlignRight);
    // The size is fixed last, because sizeHint depends on the picture and button already being in
    // the layout.
    setFixedSize(sizeHint());
}

QImage TLegendForm::LegendPicture() {
    QImage picture(PictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = painter.font();
    small.setPixelSize(9);
    painter.setFont(small);

    const QRect plot(34, 14, 346, 104); // 0..24 hours, 0..100 km/h
    // Multiplying before dividing keeps the integer result exact to a pixel: hour 12 gives 34 +
    // 346 * 12 / 24 = 207.
    const auto x = [&](int hour) { return plot.left() + plot.width() * hour / 24; };
    // Pixel rows grow downwards, so speed is subtracted from the bottom row 117: 50 km/h gives 117
    // - 52 = 65.
    const auto y = [&](int speed) { return plot.bottom() - plot.height() * speed / 100; };
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (int speed = 20; speed <= 100; speed += 20)
        painter.drawLine(plot.left(), y(speed), plot.right(), y(speed));
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    for (int speed = 0; speed <= 100; speed += 20)
        painter.drawText(QRect(0, y(speed) - 6, plot.left() - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(speed));
    for (int hour = 0; hour <= 24; hour += 3)
        painter.drawText(QRect(x(hour) - 10, plot.bottom() + 2, 20, 10), Qt::AlignCenter, QString::number(hour));
    painter.drawText(QRect(plot.left() + 4, 0, 120, 12), Qt::AlignLeft, tr("km/h"));

    for (const TBar &bar : Day) {
        const int height = bar.speed > 0 ? bar.speed : 100; // missing data spans the whole height
        // Ending one pixel before the next hour keeps neighbouring bars from overlapping, and
        // ending one row above the bottom leaves the time axis visible.
        painter.fillRect(QRect(QPoint(x(bar.fromHour), y(height)), QPoint(x(bar.toHour) - 1, plot.bottom() - 1)),
                         bar.colour);
    }

    const std::pair<QColor, QString> keys[] = {
        {Normal, tr("normal operation")}, {NoFix, tr("no navigation fix")}, {NoData, tr("no data")}};
    int left = plot.left();
    small.setPixelSize(11);
    painter.setFont(small);
    for (const auto &[colour, text] : keys) {
        painter.fillRect(QRect(left, 142, 14, 12), colour);
        painter.setPen(Qt::black);
        painter.drawText(QRect(left + 18, 140, 110, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
        // Three keys at this step end at 34 + 3 * 118 = 388, just inside the picture width of 392.
        left += 118;
    }
    return picture;
}
