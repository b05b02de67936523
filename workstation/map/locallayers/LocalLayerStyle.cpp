/*
 * Reads a layer's look from one settings section and converts label fonts to and from their text
 * form. ApplyLocalLayerStyle fills the label settings, with the font text going through
 * ParseFontText and SplitFontText, and then the drawing settings. Each key has a fallback, so a
 * section without any of them still gives a complete style. FormatFontText writes the text that
 * ParseFontText reads.
 */
#include "workstation/map/locallayers/LocalLayerStyle.h"

#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/VectorLayer.h"
#include "workstation/core/Colors.h"

// Splits at semicolons and blanks outside quotes and drops the quotes, so "Times New Roman";8
// gives Times New Roman and 8. pending records that a part is still due at the end: after a
// closing semicolon an empty part is added, after a closing blank none.
QStringList SplitFontText(const QString &text) {
    QStringList parts;
    QString part;
    bool quoted = false, pending = false;
    for (const QChar c : text) {
        if (c == '"') {
            quoted = !quoted;
            // Makes an empty pair of quotes at the end count as a part, though it adds no
            // characters.
            pending = true;
        } else if (!quoted && (c == ';' || c == ' ')) {
            parts.append(part);
            part.clear();
            pending = c == ';';
        } else {
            part += c;
            pending = true;
        }
    }
    if (pending || !part.isEmpty())
        parts.append(part);
    return parts;
}

namespace {

// The index is the position in the form's PointFonts list; any other number gives an empty name.
QString PointFontName(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("Webdings");
    case 1:
        return QStringLiteral("Wingdings");
    case 2:
        return QStringLiteral("Arial");
    default:
        return QString();
    }
}

// Whole numbers as the settings file reads them, "0x" hexadecimal included.
int IntegerOf(const QString &text, int fallBack) {
    bool ok = false;
    // The prefix is cut off before the base 16 conversion. Digits beyond the range of int fail and
    // give the fallback, as does any text that is not a number.
    const int value = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
    return ok ? value : fallBack;
}

} // namespace

// Quotes the name so that its blanks survive the split. Arial, size 8, black, bold and not italic
// becomes "Arial";8;0x00;1;0; with the colour padded to at least two digits.
QString FormatFontText(const TFontText &font) {
    const auto flag = [](bool on) { return on ? QStringLiteral("1;") : QStringLiteral("0;"); };
    return '"' + font.name + QStringLiteral("\";") + QString::number(font.size) + QStringLiteral(";0x") +
           QString::number(font.bgr, 16).toUpper().rightJustified(2, '0') + ';' + flag(font.bold) +
           flag(font.italic);
}

bool ParseFontText(const QString &text, TFontText &font) {
    const QStringList parts = SplitFontText(text);
    // More than five parts are normal: the closing semicolon adds an empty sixth. With fewer, font
    // is left untouched, which LoadFromItem relies on.
    if (parts.size() < 5)
        return false;
    font.name = parts[0];
    font.size = IntegerOf(parts[1], 8);
    font.bgr = quint32(IntegerOf(parts[2], 0));
    font.bold = IntegerOf(parts[3], 0) != 0;
    font.italic = IntegerOf(parts[4], 0) != 0;
    return true;
}

void ApplyLocalLayerStyle(const TCustomIniFile &file, const QString &section, TVectorLayer &layer) {
    const auto integer = [&](const char *key, int fallBack) { return file.ReadInteger(section, key, fallBack); };
    const QString expression = file.ReadString(section, "Label", "[ID]");
    // An empty expression leaves the layer's label settings alone; the drawing settings below are
    // applied either way.
    if (!expression.isEmpty()) {
        layer.GenerateLabels(expression);
        TLayerLabels &labels = layer.Labels();
        labels.frameVisible = integer("Label.FrameVisible", 1) != 0;
        labels.haloVisible = integer("Label.HaloVisible", 0) != 0;
        labels.haloSize = integer("Label.HaloSize", 1);
        TFontText font;
        // The fallback needs no quotes, as its font name has no blank.
        if (ParseFontText(file.ReadString(section, "Font", "Arial;8;0;0;0;"), font)) {
            labels.fontName = font.name;
            labels.fontSize = font.size;
            labels.fontColor = font.bgr;
            labels.bold = font.bold;
            labels.italic = font.italic;
        }
    }
    TLayerDrawing &drawing = layer.Drawing();
    drawing.pointType = integer("Point.Type", 1);
    drawing.pointSize = integer("Point.Size", 4);
    drawing.pointShape = integer("Point.Shape", 0);
    drawing.pointCharacter = integer("Point.Character", 42);
    drawing.pointRotation = integer("Point.Rotation", 0);
    drawing.pointFont = PointFontName(integer("Point.Font", 0));
    drawing.lineStipple = integer("Line.Stipple", 0);
    drawing.lineWidth = integer("Line.Width", 10);
    drawing.lineTransparency = integer("Line.Transparency", 200);
    // The settings hold a colour as an index into the named colours, the same index that the
    // form's swatch lists store.
    drawing.lineColor = KnownColorToArgb(integer("Line.Color", 0));
    drawing.lineVisible = integer("Line.Visible", 1) != 0;
    drawing.fillColor = KnownColorToArgb(integer("Fill.Color", 0));
    drawing.fillTransparency = integer("Fill.Transparency", 200);
    drawing.fillBgColor = KnownColorToArgb(integer("Fill.BgColor", 0));
    drawing.fillVisible = integer("Fill.Visible", 1) != 0;
}
