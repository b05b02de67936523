#pragma once

#include <QImage>
#include <QList>

// The map's own picture sets.
namespace MapPictures {

// Path event icons, 17 x 17, by event kind: fuel loss, refuelling, parking,
// sensor change.
QList<QImage> EventIcons();
// Geofence pictures, 16 x 16, by the zone's Icon.
QList<QImage> ZoneIcons();

} // namespace MapPictures
