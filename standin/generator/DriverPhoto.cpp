/*
 * Paints two simple pictures, a portrait and a vehicle's side view, and returns them as JPEG
 * bytes. Both fill a background, paint shapes from back to front in colours drawn from the
 * caller's random source, and hand the finished image to one encoder. The source moves on with
 * each picture, so later draws from it depend on how many a picture takes.
 */
#include "standin/generator/DriverPhoto.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

QByteArray Jpeg(const QImage &image) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return jpeg;
}

} // namespace

QByteArray MakeDriverPhoto(FleetRandom &random) {
    // Twice the 56 × 72 panel that shows it.
    QImage image(112, 144, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(random.Int(180, 230), random.Int(20, 70), random.Int(200, 245)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(random.Int(0, 359), random.Int(60, 200), random.Int(60, 160)));
    // The ellipse reaches y = 190, past the image's 144 rows, so just its top shows.
    painter.drawEllipse(QRectF(6, 100, 100, 90));   // shoulders
    const QColor skin = QColor::fromHsv(random.Int(15, 30), random.Int(60, 130), random.Int(150, 235));
    painter.setBrush(skin);
    painter.drawRect(QRectF(46, 80, 20, 26));        // neck
    painter.drawEllipse(QRectF(30, 26, 52, 64));     // face
    painter.setBrush(QColor::fromHsv(random.Int(15, 40), random.Int(40, 160), random.Int(20, 120)));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this is the
    // upper half, y 20 to 42.
    painter.drawChord(QRectF(28, 20, 56, 44), 0, 180 * 16);   // hair
    painter.setBrush(QColor(40, 40, 40));
    painter.drawEllipse(QRectF(43, 52, 6, 5));
    painter.drawEllipse(QRectF(63, 52, 6, 5));
    // Painting has to end before the encoder reads the image.
    painter.end();
    return Jpeg(image);
}

QByteArray MakeObjectPicture(FleetRandom &random) {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(random.Int(190, 220), random.Int(30, 90), random.Int(210, 250)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    painter.drawRect(QRectF(0, 160, 320, 40));   // road
    painter.setBrush(QColor::fromHsv(random.Int(0, 359), random.Int(120, 230), random.Int(120, 220)));
    painter.drawRoundedRect(QRectF(30, 70, 260, 80), 10, 10);   // body
    painter.setBrush(QColor(200, 225, 245));
    painter.drawRect(QRectF(200, 82, 70, 30));   // window
    painter.setBrush(QColor(30, 30, 30));
    // Painted last, the wheels cover the body's lower edge and the road's upper one.
    painter.drawEllipse(QRectF(60, 128, 44, 44));
    painter.drawEllipse(QRectF(220, 128, 44, 44));
    painter.end();
    return Jpeg(image);
}
