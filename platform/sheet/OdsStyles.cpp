/*
 * Turns the styles, column widths and row heights of a sheet document into the automatic styles of
 * an OpenDocument sheet. The constructor gives out the names, such as N1 for a number format, co0
 * for a column and ro1 for a height, and Write puts out the definitions to which the cells,
 * columns and rows refer by these names. Format codes are translated piece by piece into date or
 * number elements. With QXmlStreamWriter an attribute belongs to the element opened last, an empty
 * one included, so the order of the calls decides where it lands.
 */
#include "platform/sheet/OdsStyles.h"

#include "platform/sheet/OdfNamespaces.h"

#include <QRegularExpression>

namespace {

using OdfNamespace::Fo;
using OdfNamespace::Number;
using OdfNamespace::Style;

// Looks ahead for the next of the letters y, m, d, h and s in either case and returns it in lower
// case; null when the rest of the code has none.
QChar NextDatePart(const QString &code, qsizetype from) {
    for (qsizetype at = from; at < code.size(); ++at) {
        const QChar letter = code[at].toLower();
        if (QStringLiteral("ymdhs").contains(letter))
            return letter;
    }
    return QChar();
}

// The date and time parts of a format code: runs of one letter, and the text between them.
void WriteDateParts(QXmlStreamWriter &xml, const QString &code) {
    // Group 1 is a run of one date letter, group 2 the text inside quotes, group 3 any other
    // single character. A run is taken whole, so "yyyy" is one part and not four.
    static const QRegularExpression part(QStringLiteral(R"re((y+|m+|d+|h+|s+)|"([^"]*)"|(.))re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString text;
    QString previous;
    const auto flushText = [&] {
        if (!text.isEmpty())
            xml.writeTextElement(Number, QStringLiteral("text"), text);
        text.clear();
    };
    for (auto it = part.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString letters = match.captured(1).toLower();
        if (letters.isEmpty()) {
            // Text is gathered until the next date part, so that neighbouring characters share one
            // text element. Quoted text goes in without its quotes.
            text += match.hasCaptured(2) ? match.captured(2) : match.captured(3);
            continue;
        }
        flushText();
        // Two letters of a year are its short form; of anything else, the long one.
        const bool isLong = letters.size() > (letters[0] == u'y' ? 2 : 1);
        QString element;
        switch (letters[0].unicode()) {
        case u'y': element = QStringLiteral("year"); break;
        case u'd': element = QStringLiteral("day"); break;
        case u'h': element = QStringLiteral("hours"); break;
        case u's': element = QStringLiteral("seconds"); break;
        default: // "m" after an hour or before seconds means minutes
            // In "dd.mm.yyyy hh:mm" the first mm follows a day and has a y ahead, so it is the
            // month; the second follows hours and is minutes. In "mm:ss" the s ahead decides.
            element = previous == u"hours" || NextDatePart(code, match.capturedEnd()) == u's'
                          ? QStringLiteral("minutes")
                          : QStringLiteral("month");
        }
        xml.writeStartElement(Number, element);
        xml.writeAttribute(Number, QStringLiteral("style"), isLong ? QStringLiteral("long") : QStringLiteral("short"));
        xml.writeEndElement();
        // Set for date parts only, so the ":" between hours and minutes does not hide the hours.
        previous = element;
    }
    flushText();
}

// Counts the zeros on both sides of the point: "#,##0.00" gives 2 decimal places, at least 1
// integer digit and grouping. Without a point the fraction is empty and decimal-places is 0.
void WriteNumberPart(QXmlStreamWriter &xml, const QString &code) {
    const qsizetype point = code.indexOf(u'.');
    const QString whole = point < 0 ? code : code.left(point);
    const QString fraction = point < 0 ? QString() : code.mid(point + 1);
    xml.writeStartElement(Number, QStringLiteral("number"));
    xml.writeAttribute(Number, QStringLiteral("decimal-places"), QString::number(fraction.count(u'0')));
    xml.writeAttribute(Number, QStringLiteral("min-integer-digits"), QString::number(whole.count(u'0')));
    if (whole.contains(u','))
        xml.writeAttribute(Number, QStringLiteral("grouping"), QStringLiteral("true"));
    xml.writeEndElement();
}

// OpenDocument names the sides by reading direction, start and end. Default gives an empty text,
// so WriteCellStyle tests for it before writing.
QString TextAlign(THorizontalAlign align) {
    switch (align) {
    case THorizontalAlign::Left: return QStringLiteral("start");
    case THorizontalAlign::Center: return QStringLiteral("center");
    case THorizontalAlign::Right: return QStringLiteral("end");
    case THorizontalAlign::Default: break;
    }
    return QString();
}

QString VerticalAlign(TVerticalAlign align) {
    switch (align) {
    case TVerticalAlign::Top: return QStringLiteral("top");
    case TVerticalAlign::Center: return QStringLiteral("middle");
    case TVerticalAlign::Bottom: return QStringLiteral("bottom");
    case TVerticalAlign::Default: break;
    }
    return QString();
}

} // namespace

QString OdsLength(double millimetres) { return QString::number(millimetres, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) + QStringLiteral("mm"); }

// The mask drops the alpha byte, and padding to six digits keeps leading zeros: pure blue is
// #0000ff.
QString OdsColour(QRgb rgb) { return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QChar(u'0')); }

// Keeps a reference to the document, which has to outlive this object and keep its styles and
// sizes unchanged until Write is done.
TOdsStyles::TOdsStyles(const TSheetDocument &document) : document_(document) {
    // Styles with the same format code share one data style, numbered by the size before the
    // insertion.
    for (const TSheetStyle &style : document.Styles())
        if (!style.NumberFormat.isEmpty() && !dataStyles_.contains(style.NumberFormat))
            dataStyles_.insert(style.NumberFormat, QStringLiteral("N%1").arg(dataStyles_.size() + 1));
    for (const auto &[column, setting] : document.Columns())
        if (setting.Width > 0)
            columnStyles_.insert(column, QStringLiteral("co%1").arg(column));
    // emplace leaves a height already there alone, so a repeated height would use up no number.
    for (const double height : document.RowHeights())
        rowStyles_.emplace(height, QStringLiteral("ro%1").arg(rowStyles_.size() + 1));
}

void TOdsStyles::Write(QXmlStreamWriter &xml) const {
    for (auto it = dataStyles_.cbegin(); it != dataStyles_.cend(); ++it)
        WriteDataStyle(xml, it.value(), it.key());
    for (const auto &[column, setting] : document_.Columns()) {
        // The same test as in the constructor: such a column has been given no name.
        if (setting.Width <= 0)
            continue;
        xml.writeStartElement(Style, QStringLiteral("style"));
        xml.writeAttribute(Style, QStringLiteral("name"), columnStyles_.value(column));
        xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-column"));
        xml.writeEmptyElement(Style, QStringLiteral("table-column-properties"));
        xml.writeAttribute(Fo, QStringLiteral("break-before"), QStringLiteral("auto"));
        xml.writeAttribute(Style, QStringLiteral("column-width"), OdsLength(setting.Width));
        xml.writeEndElement();
    }
    for (const auto &[height, name] : rowStyles_) {
        xml.writeStartElement(Style, QStringLiteral("style"));
        xml.writeAttribute(Style, QStringLiteral("name"), name);
        xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-row"));
        xml.writeEmptyElement(Style, QStringLiteral("table-row-properties"));
        xml.writeAttribute(Style, QStringLiteral("row-height"), OdsLength(height));
        xml.writeAttribute(Style, QStringLiteral("use-optimal-row-height"), QStringLiteral("false"));
        xml.writeEndElement();
    }
    for (int index = 0; index < int(document_.Styles().size()); ++index)
        WriteCellStyle(xml, index);
}

// The kind of element follows IsDateTimeFormat, the same test by which the content writer chooses
// between date and float values, so a value and its style agree.
void TOdsStyles::WriteDataStyle(QXmlStreamWriter &xml, const QString &name, const QString &code) const {
    xml.writeStartElement(Number, IsDateTimeFormat(code) ? QStringLiteral("date-style") : QStringLiteral("number-style"));
    xml.writeAttribute(Style, QStringLiteral("name"), name);
    if (IsDateTimeFormat(code))
        WriteDateParts(xml, code);
    else
        WriteNumberPart(xml, code);
    xml.writeEndElement();
}

// Values left at their default are not written, so the parent style Default applies; the font
// colour is written in any case.
void TOdsStyles::WriteCellStyle(QXmlStreamWriter &xml, int index) const {
    const TSheetStyle &style = document_.Styles()[index];
    xml.writeStartElement(Style, QStringLiteral("style"));
    xml.writeAttribute(Style, QStringLiteral("name"), CellStyleName(index));
    xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-cell"));
    xml.writeAttribute(Style, QStringLiteral("parent-style-name"), QStringLiteral("Default"));
    if (!style.NumberFormat.isEmpty())
        xml.writeAttribute(Style, QStringLiteral("data-style-name"), dataStyles_.value(style.NumberFormat));

    xml.writeEmptyElement(Style, QStringLiteral("table-cell-properties"));
    if (style.HasBackground)
        xml.writeAttribute(Fo, QStringLiteral("background-color"), OdsColour(style.Background));
    if (style.BorderWidth > 0)
        xml.writeAttribute(Fo, QStringLiteral("border"),
                           OdsLength(style.BorderWidth) + QStringLiteral(" solid ") + OdsColour(style.BorderColor));
    if (style.Wrap)
        xml.writeAttribute(Fo, QStringLiteral("wrap-option"), QStringLiteral("wrap"));
    if (style.Vertical != TVerticalAlign::Default)
        xml.writeAttribute(Style, QStringLiteral("vertical-align"), VerticalAlign(style.Vertical));
    if (style.Horizontal != THorizontalAlign::Default) {
        // Still an attribute of table-cell-properties, so it has to come before
        // paragraph-properties is opened. "fix" makes the given alignment win over one chosen by
        // the value's type.
        xml.writeAttribute(Style, QStringLiteral("text-align-source"), QStringLiteral("fix"));
        xml.writeEmptyElement(Style, QStringLiteral("paragraph-properties"));
        xml.writeAttribute(Fo, QStringLiteral("text-align"), TextAlign(style.Horizontal));
    }

    const TSheetFont &font = style.Font;
    xml.writeEmptyElement(Style, QStringLiteral("text-properties"));
    if (!font.Name.isEmpty())
        xml.writeAttribute(Fo, QStringLiteral("font-family"), font.Name);
    if (font.Size > 0)
        xml.writeAttribute(Fo, QStringLiteral("font-size"), QString::number(font.Size) + QStringLiteral("pt"));
    xml.writeAttribute(Fo, QStringLiteral("color"), OdsColour(font.Color));
    if (font.Bold)
        xml.writeAttribute(Fo, QStringLiteral("font-weight"), QStringLiteral("bold"));
    if (font.Italic)
        xml.writeAttribute(Fo, QStringLiteral("font-style"), QStringLiteral("italic"));
    if (font.Underline) {
        xml.writeAttribute(Style, QStringLiteral("text-underline-style"), QStringLiteral("solid"));
        xml.writeAttribute(Style, QStringLiteral("text-underline-width"), QStringLiteral("auto"));
        xml.writeAttribute(Style, QStringLiteral("text-underline-color"), QStringLiteral("font-color"));
    }
    if (font.StrikeOut)
        xml.writeAttribute(Style, QStringLiteral("text-line-through-style"), QStringLiteral("solid"));
    // Closes the style itself; the property elements were written empty and need no end.
    xml.writeEndElement();
}
