#pragma once

#include <QtGlobal>

// A colour as the records and the settings files keep it: 0x00BBGGRR. A value
// with the high bit set names a colour of the palette (clWindow and friends)
// that the drawing code resolves when it paints.
using TColor = quint32;

constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;

// Plain colours in the same byte order.
namespace Colors {
constexpr TColor Black = 0x000000;
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x008000;
constexpr TColor Blue = 0xFF0000;
constexpr TColor Yellow = 0x00FFFF;
constexpr TColor Grey = 0x808080;
constexpr TColor Silver = 0xC0C0C0;
constexpr TColor White = 0xFFFFFF;
} // namespace Colors
