#pragma once

#include <QHash>
#include <QRgb>
#include <QString>

// How the text of a cell looks. An empty name and size 0 leave the font to
// the reading program.
struct TSheetFont {
    QString Name;
    double Size = 0; // points
    QRgb Color = qRgb(0, 0, 0);
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TSheetFont &) const = default;
};

enum class THorizontalAlign { Default, Left, Center, Right };
enum class TVerticalAlign { Default, Top, Center, Bottom };

// Everything about a cell but its value. Lengths are millimetres.
struct TSheetStyle {
    TSheetFont Font;
    bool HasBackground = false;
    QRgb Background = qRgb(255, 255, 255);
    double BorderWidth = 0; // 0: no border
    QRgb BorderColor = qRgb(0, 0, 0);
    THorizontalAlign Horizontal = THorizontalAlign::Default;
    TVerticalAlign Vertical = TVerticalAlign::Default;
    bool Wrap = false;
    QString NumberFormat; // "dd.mm.yy hh:mm:ss", "0.0"...; empty: general

    bool operator==(const TSheetStyle &) const = default;
};

size_t qHash(const TSheetStyle &style, size_t seed = 0);

// True when a number format code shows a date or a time (it has one of the
// letters d, m, y, h or s outside quotes).
bool IsDateTimeFormat(const QString &code);
