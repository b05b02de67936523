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

// The text colour chosen for a background where it reads (a contrast ratio of
// at least 3 : 1 by the colours' relative luminance), else ContrastColor of
// the background where that reads, else black or white, whichever reads
// better: a colour picked on a dark skin stays readable on a light one.
TColor ReadableTextColor(TColor chosen, TColor background);

// A record colour (0x00BBGGRR, no palette bit) as Qt's and back.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor &color);
