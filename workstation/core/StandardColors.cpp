/*
 * Defines the table of named colours and draws the icon that shows one of them, both working on
 * the same TColor values.
 */
#include "workstation/core/StandardColors.h"

#include "workstation/core/Colors.h"

#include <QPainter>
#include <QPixmap>

// Red sits in the low byte: Maroon, 0x000080, is half-bright red, not blue. The macro only marks a
// name for translation; whoever shows it must call the translator.
const std::array<TStandardColor, 16> StandardColors = {{
    {QT_TRANSLATE_NOOP("StandardColors", "Black"), 0x000000},  {QT_TRANSLATE_NOOP("StandardColors", "Maroon"), 0x000080},
    {QT_TRANSLATE_NOOP("StandardColors", "Green"), 0x008000},  {QT_TRANSLATE_NOOP("StandardColors", "Olive"), 0x008080},
    {QT_TRANSLATE_NOOP("StandardColors", "Navy"), 0x800000},   {QT_TRANSLATE_NOOP("StandardColors", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("StandardColors", "Teal"), 0x808000},   {QT_TRANSLATE_NOOP("StandardColors", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("StandardColors", "Silver"), 0xC0C0C0}, {QT_TRANSLATE_NOOP("StandardColors", "Red"), 0x0000FF},
    {QT_TRANSLATE_NOOP("StandardColors", "Lime"), 0x00FF00},   {QT_TRANSLATE_NOOP("StandardColors", "Yellow"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("StandardColors", "Blue"), 0xFF0000},   {QT_TRANSLATE_NOOP("StandardColors", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("StandardColors", "Aqua"), 0xFFFF00},   {QT_TRANSLATE_NOOP("StandardColors", "White"), 0xFFFFFF},
}};

QIcon ColorSwatch(TColor color) {
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(color));
    // The one-pixel pen makes the outline span 16 x 12 pixels from a 15 x 11 rectangle.
    QPainter(&swatch).drawRect(0, 0, 15, 11);
    return QIcon(swatch);
}
