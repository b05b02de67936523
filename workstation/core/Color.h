#pragma once

#include <QtGlobal>

// A colour as the records and the settings files keep it: 0x00BBGGRR. A value
// with the high bit set names a colour of the palette (clWindow and friends)
// that the drawing code resolves when it paints.
using TColor = quint32;

constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
