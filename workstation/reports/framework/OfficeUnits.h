#pragma once

#include "platform/sheet/SheetStyle.h"
#include "workstation/core/Color.h"

#include <QString>

// The font of a report label as the spreadsheet layer takes it.
struct TOfficeFont {
    QString Name;
    int Size = 10; // points
    TColor Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// A colour of the workstation (0x00BBGGRR, or a palette colour with the top
// bit set, resolved through the application's palette) as 0x00RRGGBB.
quint32 ColorToOle(TColor color);

// Alignment codes of the layer: 1 left/top, 2 centre, 3 right/bottom;
// 0 and any other code leave the reading program's default.
THorizontalAlign HorizontalFromCode(int code);
TVerticalAlign VerticalFromCode(int code);

// Lengths of the layer are hundredths of a millimetre.
inline double HundredthsToMm(int length) { return length / 100.0; }
