#pragma once

#include <QIcon>

// The zones list's own pictures, 16 x 16, drawn rather than shipped.
namespace ZonesListIcons {
QIcon Add();     // a plus: the add-geofences button
QIcon Active();  // a tick: the column of the active mark
QIcon Visible(); // an eye: the column of the visible mark
} // namespace ZonesListIcons
