#pragma once

#include "workstation/core/Color.h"

#include <QIcon>

#include <array>

// The sixteen standard colours of the colour boxes, black to white, with
// their names as message ids for tr().
struct TStandardColor {
    const char *Name;
    TColor Color; // 0x00BBGGRR
};

extern const std::array<TStandardColor, 16> StandardColors;

// A framed 16 x 12 sample of a colour for a colour box entry.
QIcon ColorSwatch(TColor color);
