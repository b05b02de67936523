#pragma once

#include <QStringList>

class TCustomIniFile;
class TVectorLayer;

// The parts of a font text of the local layers file: split at ";" and at
// blanks, a double-quoted part kept whole ("\"Times New Roman\";10;0;0;0;").
QStringList SplitFontText(const QString &text);

// Gives a layer the labels and drawing options of its section of the local
// layers file, with the map window's own defaults for missing values.
void ApplyLocalLayerStyle(const TCustomIniFile &file, const QString &section, TVectorLayer &layer);
