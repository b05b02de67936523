/*
 * Loads the numbered standard pictures from the program's resources and fits a picture into the
 * map's square.
 */
#include "workstation/core/VehiclePictures.h"

#include <QPainter>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitVehicleResources() { Q_INIT_RESOURCE(vehicles); }

namespace VehiclePictures {

TPictureList Standard() {
    InitVehicleResources();
    TPictureList pictures;
    for (int i = 1; i <= 16; ++i)
        pictures << QImage(QStringLiteral(":/vehicles/pictures/%1.png").arg(i, 2, 10, QChar(u'0')));
    return pictures;
}

QImage Fit(const QImage &picture) {
    QImage square(Side, Side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    const QImage scaled = picture.scaled(Side, Side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&square);
    // Half the spare room goes on each side: a 48 x 24 picture becomes 24 x 12 and is drawn at 0,
    // 6.
    painter.drawImage((Side - scaled.width()) / 2, (Side - scaled.height()) / 2, scaled);
    return square;
}

} // namespace VehiclePictures
