#include "standin/generator/DriverPhoto.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

QByteArray MakeDriverPhoto(FleetRandom &random) {
    // Twice the 56 × 72 panel that shows it.
    QImage image(112, 144, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(random.Int(180, 230), random.Int(20, 70), random.Int(200, 245)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(random.Int(0, 359), random.Int(60, 200), random.Int(60, 160)));
    painter.drawEllipse(QRectF(6, 100, 100, 90));   // shoulders
    const QColor skin = QColor::fromHsv(random.Int(15, 30), random.Int(60, 130), random.Int(150, 235));
    painter.setBrush(skin);
    painter.drawRect(QRectF(46, 80, 20, 26));        // neck
    painter.drawEllipse(QRectF(30, 26, 52, 64));     // face
    painter.setBrush(QColor::fromHsv(random.Int(15, 40), random.Int(40, 160), random.Int(20, 120)));
    painter.drawChord(QRectF(28, 20, 56, 44), 0, 180 * 16);   // hair
    painter.setBrush(QColor(40, 40, 40));
    painter.drawEllipse(QRectF(43, 52, 6, 5));
    painter.drawEllipse(QRectF(63, 52, 6, 5));
    painter.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return jpeg;
}
