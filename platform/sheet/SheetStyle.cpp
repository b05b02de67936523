/*
 * Hashes cell styles and tells date and time number formats from others.
 */
#include "platform/sheet/SheetStyle.h"

size_t qHash(const TSheetStyle &style, size_t seed) {
    const TSheetFont &font = style.Font;
    // Covers the same fields as operator==, so equal styles hash alike.
    return qHashMulti(seed, font.Name, font.Size, font.Color, font.Bold, font.Italic, font.Underline,
                      font.StrikeOut, style.HasBackground, style.Background, style.BorderWidth, style.BorderColor,
                      int(style.Horizontal), int(style.Vertical), style.Wrap, style.NumberFormat);
}

bool IsDateTimeFormat(const QString &code) {
    bool quoted = false;
    // `0.0 "days"` gives false, since its letters stand within quotes.
    for (const QChar c : code) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && QStringLiteral("dmyhsDMYHS").contains(c))
            return true;
    }
    return false;
}
