#pragma once

#include <QStringList>

class TCustomIniFile;
class TVectorLayer;

// The parts of a font text of the local layers file: split at ";" and at
// blanks, a double-quoted part kept whole ("\"Times New Roman\";10;0;0;0;").
QStringList SplitFontText(const QString &text);

// Label fonts as the local layers file keeps them:
// "\"name\";size;0xBGR;bold;italic;" (the colour with red in the low byte).
struct TFontText {
    QString name;
    int size = 8;
    quint32 bgr = 0;
    bool bold = false;
    bool italic = false;
};
QString FormatFontText(const TFontText &font);
// False for a text of fewer than five parts: the font stays as it was.
// A size or colour that is not a whole number gives 8 or 0.
bool ParseFontText(const QString &text, TFontText &font);

// Gives a layer the labels and drawing options of its section of the local
// layers file, with the map window's own defaults for missing values.
void ApplyLocalLayerStyle(const TCustomIniFile &file, const QString &section, TVectorLayer &layer);
