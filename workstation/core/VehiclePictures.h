#pragma once

#include <QImage>
#include <QList>
#include <QString>

// A list of object pictures as the map draws them: 24 x 24 with transparency.
using TPictureList = QList<QImage>;

namespace VehiclePictures {

constexpr int Side = 24;

// Our sixteen standard pictures.
TPictureList Standard();
// A picture scaled into 24 x 24 keeping its proportions, centred on a
// transparent square.
QImage Fit(const QImage &picture);

} // namespace VehiclePictures
