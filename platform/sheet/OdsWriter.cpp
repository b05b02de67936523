/*
 * Writes a sheet document as an OpenDocument spreadsheet. WriteOds has TContentWriter stream the
 * rows into a temporary file, builds the styles and meta parts in memory, then zips them with the
 * pictures into a second temporary file and commits that one. Rows have to arrive in ascending
 * order, since the merges still open are carried from one row to the next. The parts hang together
 * by names: cell, column and row styles, the page style "Default" and the picture paths have to be
 * the same wherever they are written.
 */
#include "platform/sheet/OdsWriter.h"

#include "platform/datetime/DateTime.h"
#include "platform/sheet/OdfNamespaces.h"
#include "platform/sheet/OdsPackage.h"
#include "platform/sheet/OdsStyles.h"
#include "platform/sheet/SheetFile.h"
#include "platform/sheet/SpilledText.h"
#include "platform/sheet/XmlText.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamWriter>

namespace {

using OdfNamespace::Dc;
using OdfNamespace::Draw;
using OdfNamespace::Fo;
using OdfNamespace::Meta;
using OdfNamespace::Office;
using OdfNamespace::Style;
using OdfNamespace::Svg;
using OdfNamespace::Table;
using OdfNamespace::Text;
using OdfNamespace::XLink;

const QString SpreadsheetType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");

// Declares the prefixes before the root element is opened, so that QXmlStreamWriter puts them on
// the root and the elements inside need not declare them again. The root is left open; the
// caller's writeEndDocument closes it.
void StartDocument(QXmlStreamWriter &xml, const QString &root) {
    xml.writeStartDocument();
    const std::pair<QString, QString> namespaces[] = {
        {Office, QStringLiteral("office")}, {Style, QStringLiteral("style")},
        {Text, QStringLiteral("text")},     {Table, QStringLiteral("table")},
        {Draw, QStringLiteral("draw")},     {Fo, QStringLiteral("fo")},
        {XLink, QStringLiteral("xlink")},   {Dc, QStringLiteral("dc")},
        {Meta, QStringLiteral("meta")},     {OdfNamespace::Number, QStringLiteral("number")},
        {Svg, QStringLiteral("svg")}};
    for (const auto &[uri, prefix] : namespaces)
        xml.writeNamespace(uri, prefix);
    xml.writeStartElement(Office, root);
    xml.writeAttribute(Office, QStringLiteral("version"), QStringLiteral("1.2"));
}

// Packs a cell position into one hash key. Columns stay below MaxSheetColumns, 16384, and so fit
// in the 20 low bits: row 3, column 5 gives 3 * 1048576 + 5 = 3145733.
qint64 Key(int row, int column) { return qint64(row) << 20 | column; }

// Runs of blanks, blanks at the start and tabs are marked so that readers
// keep them.
void WriteLine(QXmlStreamWriter &xml, QStringView line) {
    QString chunk;
    int blanks = 0;
    // Writes the text gathered so far first, then the mark for the blanks after it, so that the
    // order stays. An s element without a count stands for one blank.
    const auto flushBlanks = [&] {
        if (blanks == 0)
            return;
        xml.writeCharacters(chunk);
        chunk.clear();
        xml.writeEmptyElement(Text, QStringLiteral("s"));
        if (blanks > 1)
            xml.writeAttribute(Text, QStringLiteral("c"), QString::number(blanks));
        blanks = 0;
    };
    for (qsizetype at = 0; at < line.size(); ++at) {
        const QChar c = line[at];
        // A single blank between words stays in the text. With three blanks between "a" and "b"
        // the first goes into the chunk and the other two become one s element with the count 2.
        if (c == u' ' && (at == 0 || line[at - 1] == u' ')) {
            ++blanks;
            continue;
        }
        flushBlanks();
        if (c == u'\t') {
            xml.writeCharacters(chunk);
            chunk.clear();
            xml.writeEmptyElement(Text, QStringLiteral("tab"));
        } else if (c != u'\r') {
            chunk += c;
        }
    }
    // Blanks at the end of the line have no character after them to flush them.
    flushBlanks();
    xml.writeCharacters(chunk);
}

// Streams the content part of one document. merges_ moves along with the rows, while styles_ and
// pictures_ are filled on construction and then only read. The document is held by reference and
// has to outlive the writer.
class TContentWriter {
public:
    explicit TContentWriter(const TSheetDocument &document) : document_(document), styles_(document) {
        for (int index = 0; index < int(document.Pictures().size()); ++index) {
            const TSheetPicture &picture = document.Pictures()[index];
            // Several pictures may start at one cell, hence a multi-hash.
            pictures_.insert(Key(picture.Row, picture.Column), index);
        }
    }

    // Into the file as the rows are made, so that memory does not grow with
    // them. False with the system's reason in *error.
    bool Write(const QString &path, QString *error) {
        TSpilledText spill(path);
        if (!spill.Open(error))
            return false;
        QXmlStreamWriter xml(spill.Device());
        StartDocument(xml, QStringLiteral("document-content"));
        xml.writeStartElement(Office, QStringLiteral("automatic-styles"));
        xml.writeStartElement(Style, QStringLiteral("style"));
        xml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("ta1"));
        xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table"));
        xml.writeAttribute(Style, QStringLiteral("master-page-name"), QStringLiteral("Default"));
        xml.writeEmptyElement(Style, QStringLiteral("table-properties"));
        xml.writeAttribute(Table, QStringLiteral("display"), QStringLiteral("true"));
        xml.writeEndElement();
        styles_.Write(xml);
        xml.writeEndElement();
        xml.writeStartElement(Office, QStringLiteral("body"));
        xml.writeStartElement(Office, QStringLiteral("spreadsheet"));
        xml.writeStartElement(Table, QStringLiteral("table"));
        xml.writeAttribute(Table, QStringLiteral("name"), XmlSafeText(document_.SheetName));
        xml.writeAttribute(Table, QStringLiteral("style-name"), QStringLiteral("ta1"));
        const int columns = std::max(1, document_.UsedColumns());
        // Counting the used rows walks every merge: once, not per row.
        const int rows = std::max(1, document_.UsedRows());
        WriteColumns(xml, columns);
        int next = 0;
        const bool written = document_.ForEachRow(
            [&](const TSheetRowRecord &row) {
                WriteRow(xml, row, columns);
                // The row after the last one delivered; the loop below goes on from there.
                next = row.Row + 1;
                return spill.Spill(false, error);
            },
            error);
        if (!written)
            return false;
        // Used rows may go on past the last record. With the last record at row 4 and 8 rows used,
        // rows 5, 6 and 7 are written without cells of their own, yet WriteRow still marks what an
        // open merge covers.
        for (TSheetRowRecord empty; next < rows; ++next) {
            empty.Row = next;
            WriteRow(xml, empty, columns);
        }
        // Closes table, spreadsheet, body and root. It has to come before the last Spill, or the
        // end tags would miss it.
        xml.writeEndDocument();
        if (!spill.Spill(true, error))
            return false;
        return true;
    }

private:
    // Columns are told by their position, so one without settings needs an element too, or the
    // settings after it would move to the left.
    void WriteColumns(QXmlStreamWriter &xml, int columns) {
        for (int column = 0; column < columns; ++column) {
            xml.writeEmptyElement(Table, QStringLiteral("table-column"));
            const QString style = styles_.ColumnStyleName(column);
            if (!style.isEmpty())
                xml.writeAttribute(Table, QStringLiteral("style-name"), style);
            const auto setting = document_.Columns().find(column);
            if (setting != document_.Columns().end() && setting->second.Hidden)
                xml.writeAttribute(Table, QStringLiteral("visibility"), QStringLiteral("collapse"));
            xml.writeAttribute(Table, QStringLiteral("default-cell-style-name"), QStringLiteral("Default"));
        }
    }

    // A record may hold fewer cells than the sheet has columns; nullptr stands for the missing
    // ones. The pointer is into the record and lasts no longer than its cells.
    static const TSheetCell *CellOf(const TSheetRowRecord &row, int column) {
        return column < int(row.Cells.size()) ? &row.Cells[std::size_t(column)] : nullptr;
    }

    // The merge that starts at the cell, or nullptr; *covered for a cell a merge hides.
    const TCellRange *MergeAt(int row, int column, bool *covered) const {
        *covered = false;
        for (const TCellRange &merge : merges_) {
            if (!merge.Contains(row, column))
                continue;
            if (merge.FirstRow == row && merge.FirstColumn == column)
                return &merge;
            *covered = true;
        }
        return nullptr;
    }

    // A cell is blank when nothing is lost by folding it into a repeated element: no value, style
    // 0, no picture, and neither the start of a merge nor covered by one.
    bool IsBlank(const TSheetRowRecord &row, int column) const {
        const TSheetCell *cell = CellOf(row, column);
        bool covered = false;
        // MergeAt sets covered, so it has to stand before the test of covered; && keeps that
        // order.
        return (!cell || (cell->Kind == TSheetCell::TKind::Empty && cell->Style == 0)) &&
               !MergeAt(row.Row, column, &covered) && !covered && !pictures_.contains(Key(row.Row, column));
    }

    // Needs ascending rows: a merge that ended above this row is dropped for good, and one that
    // starts here is added before a cell asks MergeAt.
    void WriteRow(QXmlStreamWriter &xml, const TSheetRowRecord &row, int columns) {
        // The merges over this row: those still open and those that start on it.
        std::erase_if(merges_, [&](const TCellRange &merge) { return merge.LastRow < row.Row; });
        merges_.insert(merges_.end(), row.Merges.begin(), row.Merges.end());
        xml.writeStartElement(Table, QStringLiteral("table-row"));
        if (row.Height)
            xml.writeAttribute(Table, QStringLiteral("style-name"), styles_.RowStyleName(*row.Height));
        // Neighbouring blanks become one element with a repeat count: a value, three blanks and a
        // value give three elements, the middle one repeated 3 times.
        for (int column = 0; column < columns;) {
            int blanks = 0;
            while (column + blanks < columns && IsBlank(row, column + blanks))
                ++blanks;
            if (blanks > 0) {
                xml.writeEmptyElement(Table, QStringLiteral("table-cell"));
                if (blanks > 1)
                    xml.writeAttribute(Table, QStringLiteral("number-columns-repeated"), QString::number(blanks));
                column += blanks;
                continue;
            }
            WriteCell(xml, row, column++);
        }
        xml.writeEndElement();
    }

    // Writes the attributes first, then pictures and text, since an attribute can be added to an
    // element only before its content begins.
    void WriteCell(QXmlStreamWriter &xml, const TSheetRowRecord &row, int column) {
        const qint64 key = Key(row.Row, column);
        bool isCovered = false;
        const TCellRange *merge = MergeAt(row.Row, column, &isCovered);
        // A cell may be covered by one merge and start another; the start wins, so that its spans
        // stand on an ordinary cell.
        isCovered = isCovered && !merge;
        xml.writeStartElement(Table, isCovered ? QStringLiteral("covered-table-cell") : QStringLiteral("table-cell"));
        if (merge) {
            // Both spans count the starting cell: columns 1 to 3 and rows 1 to 2 give 3 and 2.
            const TCellRange &range = *merge;
            xml.writeAttribute(Table, QStringLiteral("number-columns-spanned"),
                               QString::number(range.LastColumn - range.FirstColumn + 1));
            xml.writeAttribute(Table, QStringLiteral("number-rows-spanned"),
                               QString::number(range.LastRow - range.FirstRow + 1));
        }
        const TSheetCell *cell = CellOf(row, column);
        if (cell && cell->Style != 0)
            xml.writeAttribute(Table, QStringLiteral("style-name"), TOdsStyles::CellStyleName(cell->Style));
        if (cell)
            WriteValue(xml, *cell);
        // Entries with equal keys stand next to each other, so the loop ends at the first other
        // key. A picture is written even where the record has no cell.
        const auto picture = pictures_.constFind(key);
        for (auto it = picture; it != pictures_.constEnd() && it.key() == key; ++it)
            WritePicture(xml, it.value());
        if (cell && cell->Kind == TSheetCell::TKind::Text)
            WriteText(xml, cell->Text, row.LinkAt(column));
        xml.writeEndElement();
    }

    void WriteValue(QXmlStreamWriter &xml, const TSheetCell &cell) {
        switch (cell.Kind) {
        case TSheetCell::TKind::Empty:
            return;
        case TSheetCell::TKind::Text:
            xml.writeAttribute(Office, QStringLiteral("value-type"), QStringLiteral("string"));
            return;
        case TSheetCell::TKind::Number:
        case TSheetCell::TKind::DateTime:
            break;
        }
        // The style's format decides, not the kind: a Number under a date format is written as a
        // date, a DateTime under a plain format as a float, so that the value matches the data
        // style TOdsStyles wrote.
        if (IsDateTimeFormat(document_.Styles()[cell.Style].NumberFormat)) {
            const QDateTime moment = ToQDateTime(cell.Number);
            QString text = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            // Milliseconds are added only when there are some, so a whole second stays in the
            // plain form.
            if (moment.time().msec() != 0)
                text += moment.toString(QStringLiteral(".zzz"));
            xml.writeAttribute(Office, QStringLiteral("value-type"), QStringLiteral("date"));
            xml.writeAttribute(Office, QStringLiteral("date-value"), text);
        } else {
            xml.writeAttribute(Office, QStringLiteral("value-type"), QStringLiteral("float"));
            // The shortest text that reads back as the same double, so 0.1 stays 0.1.
            xml.writeAttribute(Office, QStringLiteral("value"), QString::number(cell.Number, 'g', QLocale::FloatingPointShortest));
        }
    }

    void WriteText(QXmlStreamWriter &xml, const QString &text, const TSheetHyperlink *link) {
        // One paragraph per line. split keeps empty parts, so blank lines stay and an empty text
        // still gives one paragraph. The link is opened anew in each paragraph, since an element
        // cannot reach across two.
        for (const QStringView line : QStringView(text).split(u'\n')) {
            xml.writeStartElement(Text, QStringLiteral("p"));
            if (link) {
                xml.writeStartElement(Text, QStringLiteral("a"));
                xml.writeAttribute(XLink, QStringLiteral("href"), link->Address);
                xml.writeAttribute(XLink, QStringLiteral("type"), QStringLiteral("simple"));
                if (!link->Tip.isEmpty())
                    xml.writeAttribute(Office, QStringLiteral("title"), link->Tip);
            }
            WriteLine(xml, line);
            if (link)
                xml.writeEndElement();
            xml.writeEndElement();
        }
    }

    // The frame stands inside the cell's element with no offset, so it starts at the cell's
    // corner. z-index follows the document's order of pictures, whatever order the multi-hash
    // returns them in.
    void WritePicture(QXmlStreamWriter &xml, int index) {
        const TSheetPicture &picture = document_.Pictures()[index];
        xml.writeStartElement(Draw, QStringLiteral("frame"));
        xml.writeAttribute(Draw, QStringLiteral("z-index"), QString::number(index));
        xml.writeAttribute(Draw, QStringLiteral("name"), QStringLiteral("Picture %1").arg(index + 1));
        xml.writeAttribute(Svg, QStringLiteral("width"), OdsLength(picture.WidthMm));
        xml.writeAttribute(Svg, QStringLiteral("height"), OdsLength(picture.HeightMm));
        xml.writeAttribute(Svg, QStringLiteral("x"), QStringLiteral("0mm"));
        xml.writeAttribute(Svg, QStringLiteral("y"), QStringLiteral("0mm"));
        xml.writeStartElement(Draw, QStringLiteral("image"));
        xml.writeAttribute(XLink, QStringLiteral("href"), PicturePath(index));
        xml.writeAttribute(XLink, QStringLiteral("type"), QStringLiteral("simple"));
        xml.writeAttribute(XLink, QStringLiteral("show"), QStringLiteral("embed"));
        xml.writeAttribute(XLink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
        xml.writeEndElement();
        xml.writeEndElement();
    }

public:
    // Public because WriteOds names the package entries with it, while WritePicture links to the
    // same path. Index 0 in the format "jpeg" gives "Pictures/picture1.jpg"; a format other than
    // "jpeg" gets the ending png.
    QString PicturePath(int index) const {
        const TSheetPicture &picture = document_.Pictures()[index];
        return QStringLiteral("Pictures/picture%1.%2")
            .arg(index + 1)
            .arg(picture.Format == "jpeg" ? QStringLiteral("jpg") : QStringLiteral("png"));
    }

private:
    const TSheetDocument &document_;
    TOdsStyles styles_;
    std::vector<TCellRange> merges_; // those over the row being written
    QMultiHash<qint64, int> pictures_;
};

// Holds the page settings. The table style ta1 in the content names the master page Default, which
// names the page layout pm1, so these names have to change together.
QByteArray StylesXml(const TPageSetup &page) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    StartDocument(xml, QStringLiteral("document-styles"));
    xml.writeStartElement(Office, QStringLiteral("styles"));
    xml.writeEmptyElement(Style, QStringLiteral("style"));
    xml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Default"));
    xml.writeAttribute(Style, QStringLiteral("family"), QStringLiteral("table-cell"));
    xml.writeEndElement();
    xml.writeStartElement(Office, QStringLiteral("automatic-styles"));
    xml.writeStartElement(Style, QStringLiteral("page-layout"));
    xml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("pm1"));
    xml.writeEmptyElement(Style, QStringLiteral("page-layout-properties"));
    // A4 in millimetres; landscape swaps the sides as well as naming the orientation.
    xml.writeAttribute(Fo, QStringLiteral("page-width"), page.Landscape ? QStringLiteral("297mm") : QStringLiteral("210mm"));
    xml.writeAttribute(Fo, QStringLiteral("page-height"), page.Landscape ? QStringLiteral("210mm") : QStringLiteral("297mm"));
    xml.writeAttribute(Style, QStringLiteral("print-orientation"),
                       page.Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    if (const auto &m = page.Margins) {
        xml.writeAttribute(Fo, QStringLiteral("margin-left"), OdsLength(m->Left));
        xml.writeAttribute(Fo, QStringLiteral("margin-top"), OdsLength(m->Top));
        xml.writeAttribute(Fo, QStringLiteral("margin-right"), OdsLength(m->Right));
        xml.writeAttribute(Fo, QStringLiteral("margin-bottom"), OdsLength(m->Bottom));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(Office, QStringLiteral("master-styles"));
    // No header or footer: the master page has none.
    xml.writeEmptyElement(Style, QStringLiteral("master-page"));
    xml.writeAttribute(Style, QStringLiteral("name"), QStringLiteral("Default"));
    xml.writeAttribute(Style, QStringLiteral("page-layout-name"), QStringLiteral("pm1"));
    xml.writeEndDocument();
    return bytes;
}

// The creation date is the local time of this call, written without a zone.
QByteArray MetaXml(const QString &title) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    StartDocument(xml, QStringLiteral("document-meta"));
    xml.writeStartElement(Office, QStringLiteral("meta"));
    xml.writeTextElement(Dc, QStringLiteral("title"), XmlSafeText(title));
    xml.writeTextElement(Meta, QStringLiteral("creation-date"),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    xml.writeEndDocument();
    return bytes;
}

} // namespace

bool WriteOds(const TSheetDocument &document, const QString &path, QString *error) {
    // The rows wait in a file of their own beside the target until they are
    // zipped; it goes with this call, or with the next write there after a kill.
    TReplacingFile rows(path);
    if (rows.TemporaryPath().isEmpty()) {
        *error = rows.Error();
        return false;
    }
    TContentWriter content(document);
    // The rows have to be complete before the package is written, since AddFile keeps just the
    // path and libzip reads the file later. The object rows has to live until then as well; it is
    // not committed.
    if (!content.Write(rows.TemporaryPath(), error))
        return false;
    TOdsPackage package(SpreadsheetType);
    package.AddFile(QStringLiteral("content.xml"), QStringLiteral("text/xml"), rows.TemporaryPath());
    package.Add(QStringLiteral("styles.xml"), QStringLiteral("text/xml"), StylesXml(document.Page));
    package.Add(QStringLiteral("meta.xml"), QStringLiteral("text/xml"), MetaXml(document.Title));
    for (int index = 0; index < int(document.Pictures().size()); ++index) {
        const TSheetPicture &picture = document.Pictures()[index];
        package.Add(content.PicturePath(index), QStringLiteral("image/") + QString::fromLatin1(picture.Format),
                    picture.Data);
    }
    // A second temporary file takes the zip, and Commit is reached only after the package has been
    // written whole.
    TReplacingFile file(path);
    if (file.TemporaryPath().isEmpty()) {
        *error = file.Error();
        return false;
    }
    if (!package.Write(file.TemporaryPath(), error))
        return false;
    if (!file.Commit()) {
        *error = file.Error();
        return false;
    }
    return true;
}
