#pragma once

#include "workstation/core/Color.h"

#include <QColor>
#include <QtGlobal>

// The colour of one of the 140 named web colours (AliceBlue = 0 ... YellowGreen
// = 139) as 0xAARRGGBB with full alpha; any other index gives AliceBlue.
quint32 KnownColorToArgb(int index);

// A readable text colour on a background: each of red, green and blue is 255
// where the background's channel is dark (below 128) and 0 where it is light.
// The top byte of the argument is ignored and comes back 0.
TColor ContrastColor(TColor color);

// A record colour (0x00BBGGRR, no palette bit) as Qt's and back.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);
