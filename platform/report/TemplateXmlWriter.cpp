/*
 * Writes a report template as XML, nesting pages, bands and views, and saves it to a file. The
 * element and attribute names and the word for each choice must match what the template reader
 * accepts, so a change here needs the same change there. Optional attributes are left out where
 * the reader's fallback gives the same value. Saving builds the whole document in memory first and
 * only then hands it to the file in one commit.
 */
#include "platform/report/TemplateXml.h"

#include "platform/files/AtomicFile.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace {

// Seventeen significant digits bring a double back bit for bit, so a template compares equal after
// a round trip. The price is text such as 0.10000000000000001 for 0.1.
QString Number(double value) { return QString::number(value, 'g', 17); }
QString Flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
// clNone needs its own word: as a number it takes eight hex digits, and the reader accepts exactly
// six. Smaller values are padded, so 0xFF becomes "#0000ff".
QString Colour(TColor colour) {
    return colour == clNone ? QStringLiteral("none") : QStringLiteral("#%1").arg(colour, 6, 16, QChar('0'));
}

const char *HAlignName(THAlign align) {
    return align == THAlign::Left ? "left" : align == THAlign::Center ? "center" : "right";
}
const char *VAlignName(TVAlign align) {
    return align == TVAlign::Top ? "top" : align == TVAlign::Center ? "center" : "bottom";
}

// A mask of 9 gives "left bottom". No sides give an empty text, which the reader splits into
// nothing and so reads back as 0.
QString FrameLines(int lines) {
    QStringList sides;
    if (lines & TReportFrame::Left) sides << "left";
    if (lines & TReportFrame::Top) sides << "top";
    if (lines & TReportFrame::Right) sides << "right";
    if (lines & TReportFrame::Bottom) sides << "bottom";
    return sides.join(' ');
}

void WriteView(QXmlStreamWriter &xml, const TReportView &view) {
    xml.writeStartElement("view");
    xml.writeAttribute("kind", ViewKindName(view.Kind));
    xml.writeAttribute("name", view.Name);
    xml.writeAttribute("x", Number(view.X));
    xml.writeAttribute("y", Number(view.Y));
    xml.writeAttribute("width", Number(view.Width));
    xml.writeAttribute("height", Number(view.Height));
    xml.writeAttribute("tag", view.Tag);
    xml.writeAttribute("visible", Flag(view.Visible));
    xml.writeAttribute("fill", Colour(view.FillColor));
    xml.writeAttribute("halign", HAlignName(view.HAlign));
    xml.writeAttribute("valign", VAlignName(view.VAlign));
    xml.writeAttribute("wrap", Flag(view.WordWrap));
    xml.writeAttribute("stretch", Flag(view.Stretch));
    xml.writeAttribute("format", view.DisplayFormat);
    // Left out when null, since the reader refuses an empty separator.
    if (!view.DecimalSeparator.isNull())
        xml.writeAttribute("decimal-separator", QString(view.DecimalSeparator));

    // The attributes written next still belong to this empty element; it is closed when the
    // following element starts.
    xml.writeEmptyElement("font");
    xml.writeAttribute("name", view.Font.Name);
    xml.writeAttribute("size", Number(view.Font.Size));
    xml.writeAttribute("bold", Flag(view.Font.Bold));
    xml.writeAttribute("italic", Flag(view.Font.Italic));
    xml.writeAttribute("underline", Flag(view.Font.Underline));
    xml.writeAttribute("color", Colour(view.Font.Color));
    xml.writeAttribute("charset", QString::number(view.Font.Charset));

    xml.writeEmptyElement("frame");
    xml.writeAttribute("lines", FrameLines(view.Frame.Lines));
    xml.writeAttribute("width", Number(view.Frame.Width));
    xml.writeAttribute("color", Colour(view.Frame.Color));

    // Each memo line has an element of its own, so empty lines and their number survive.
    for (const QString &line : view.Memo)
        xml.writeTextElement("line", line);

    if (!view.Picture.isNull() || !view.PictureFile.isEmpty() || !view.PictureDataset.isEmpty()) {
        xml.writeStartElement("picture");
        xml.writeAttribute("file", view.PictureFile);
        xml.writeAttribute("dataset", view.PictureDataset);
        xml.writeAttribute("field", view.PictureField);
        // PNG keeps the pixels without loss, and base64 makes the bytes legal XML text. The
        // characters must follow the attributes, because they close the start tag.
        if (!view.Picture.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            view.Picture.save(&buffer, "PNG");
            xml.writeCharacters(QString::fromLatin1(png.toBase64()));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void WriteBand(QXmlStreamWriter &xml, const TReportBand &band) {
    xml.writeStartElement("band");
    xml.writeAttribute("type", BandTypeName(band.Type));
    xml.writeAttribute("name", band.Name);
    xml.writeAttribute("dataset", band.Dataset);
    xml.writeAttribute("height", Number(band.Height));
    xml.writeAttribute("stretch", Flag(band.Stretch));
    xml.writeAttribute("child", band.ChildBand);
    // Written only when set, as a missing flag reads as false.
    if (band.PrintIfEmpty)
        xml.writeAttribute("print-if-empty", Flag(true));
    if (band.Repeat)
        xml.writeAttribute("repeat", Flag(true));
    for (const TReportView &view : band.Views)
        WriteView(xml, view);
    xml.writeEndElement();
}

} // namespace

namespace TemplateXml {

// The device must already be open for writing.
void Write(const TReportTemplate &tpl, QIODevice *device) {
    QXmlStreamWriter xml(device);
    // The line breaks and indents this adds lie between elements, where the reader passes over
    // them.
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("report-template");
    xml.writeAttribute("version", QString::number(Version));
    for (const TReportPage &page : tpl.Pages) {
        xml.writeStartElement("page");
        xml.writeAttribute("width", Number(page.Width));
        xml.writeAttribute("height", Number(page.Height));
        xml.writeAttribute("orientation", page.Landscape ? "landscape" : "portrait");
        xml.writeAttribute("left", Number(page.LeftMargin));
        xml.writeAttribute("top", Number(page.TopMargin));
        xml.writeAttribute("right", Number(page.RightMargin));
        xml.writeAttribute("bottom", Number(page.BottomMargin));
        for (const TReportBand &band : page.Bands)
            WriteBand(xml, band);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}

void SaveFile(const TReportTemplate &tpl, const QString &fileName) {
    // The document goes to memory first, so the target is not touched while it is being built.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Write(tpl, &buffer);
    TAtomicFile file(fileName);
    if (!file.Commit(bytes))
        throw EReportError(TReportText::tr("The template %1 cannot be written: %2").arg(fileName, file.ErrorString()));
}

} // namespace TemplateXml
