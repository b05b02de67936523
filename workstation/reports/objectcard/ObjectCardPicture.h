#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The object's picture on the card and in its spreadsheet.
namespace ObjectCardPicture {

// The box the spreadsheet's picture is composed in, in pixels.
inline constexpr QSize Box(281, 141);

// The picture the bytes hold: read as JPEG first, then in the format the
// bytes show; null when neither reads.
QImage Read(const QByteArray &bytes);

// The size a picture is drawn in the box: a landscape picture wider than the
// box, or an upright one taller, shrinks to fit keeping its proportions
// (each side truncated); any other is drawn as it is, cut by the box.
QSize DrawnSize(QSize picture);

// The picture drawn at the top left of a white box; null for a null picture.
QImage Compose(const QImage &picture);

} // namespace ObjectCardPicture
