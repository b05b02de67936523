/*
 * Streams a document's rows into the worksheet XML of a workbook written without them. Write()
 * splits the given sheet at its empty row element, sends each row through WriteRow(), and puts the
 * rest of the sheet after the rows. Merges and links are gathered in side files meanwhile and
 * appended once the rows end, while link relationships go straight to their own part. The counters
 * and the list of open merges are shared by these steps and are not reset, so an object serves one
 * Write().
 */
#include "platform/sheet/XlsxSheetXml.h"

#include "platform/sheet/SheetFile.h"
#include "platform/sheet/SpilledText.h"

#include <QCoreApplication>
#include <cctype>
#include <cmath>

namespace {

// Excel's limit on the characters in a cell; longer texts are cut to it.
constexpr int MaxCellText = 32767;

QByteArray Escaped(const QString &text, bool attribute) {
    QByteArray bytes = text.toUtf8();
    // The ampersand goes first; replaced later, it would spoil the entities just made, turning
    // "&lt;" into "&amp;lt;".
    bytes.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    if (attribute)
        bytes.replace('"', "&quot;");
    return bytes;
}

// Takes indexes from zero, while sheet references count from one: row index 4 is written as 5.
QByteArray CellName(int row, int column) { return ColumnLetters(column + 1).toLatin1() + QByteArray::number(row + 1); }

// As spreadsheet programs want a web address: the characters they refuse
// escaped, and an escape already there kept.
QByteArray EscapedUrl(const QByteArray &url) {
    static const QByteArray refused = " \"<>[]^`{}";
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    QByteArray escaped;
    for (qsizetype at = 0; at < url.size(); ++at) {
        const char c = url[at];
        // A percent sign followed by two hex digits is an escape already: "a%20b c%" becomes
        // "a%20b%20c%25".
        const bool escape = c == '%' && at + 2 < url.size() && isHex(url[at + 1]) && isHex(url[at + 2]);
        if (refused.contains(c) || (c == '%' && !escape))
            escaped += '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        else
            escaped += c;
    }
    return escaped;
}

// Sixteen significant digits keep 0.1 as "0.1", where seventeen would give 0.10000000000000001.
// The decimal point does not depend on the locale.
QByteArray Number(double value) { return QByteArray::number(value, 'G', 16); }

QByteArray InlineText(const QString &text) {
    const QString cut = text.left(MaxCellText);
    // Without the attribute a reader may drop the spaces at the ends of the text.
    const bool preserve = !cut.isEmpty() && (cut.front().isSpace() || cut.back().isSpace());
    return (preserve ? "<is><t xml:space=\"preserve\">" : "<is><t>") + Escaped(cut, false) + "</t></is>";
}

} // namespace

bool TXlsxSheetXml::TakesLink(const TSheetHyperlink *link) {
    // The length is measured in UTF-8 bytes, before any escaping. WriteLink() raises the count, so
    // a link is to be tested and written before the next one is tested.
    return link && linkCount_ < MaxLinks && link->Address.toUtf8().size() <= MaxLinkLength;
}

void TXlsxSheetXml::WriteLink(const TSheetHyperlink &link, QIODevice &links, QIODevice &relationships) {
    // Numbers run on from the relationships the sheet already had: after two of them the first
    // link is rId3. The same id ties the hyperlink to its relationship.
    const int id = firstLinkId_ + linkCount_++;
    const QByteArray address = link.Address.toUtf8();
    // The address is split at its first '#': "page.html#top" gives the target "page.html" and the
    // location "top".
    const qsizetype hash = address.indexOf('#');
    const QByteArray target = EscapedUrl(hash < 0 ? address : address.left(hash));
    links.write("<hyperlink ref=\"" + CellName(link.Row, link.Column) + "\" r:id=\"rId" + QByteArray::number(id) +
                '"');
    if (hash >= 0)
        links.write(" location=\"" + Escaped(QString::fromUtf8(address.mid(hash + 1)), true) + '"');
    // The tip is cut before it is escaped, so the cut cannot fall inside an entity.
    if (!link.Tip.isEmpty())
        links.write(" tooltip=\"" + Escaped(link.Tip.left(255), true) + '"');
    links.write("/>");
    relationships.write("<Relationship Id=\"rId" + QByteArray::number(id) +
                        "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                        "Target=\"" +
                        Escaped(QString::fromUtf8(target), true) + "\" TargetMode=\"External\"/>");
}

// A cell's own value and format win; an empty cell of no format under a
// merge takes the format of the merge's first cell.
void TXlsxSheetXml::WriteRow(const TSheetRowRecord &row, QIODevice &out, QIODevice &merges, QIODevice &links,
                             QIODevice &relationships) {
    // Rows must come in ascending order: a merge ending at row 5 is dropped when row 6 arrives and
    // could not serve an earlier row again.
    std::erase_if(open_, [&](const TOpenMerge &merge) { return merge.Range.LastRow < row.Row; });
    int columns = int(row.Cells.size());
    for (const TCellRange &range : row.Merges) {
        // The style is looked up in this row's cells, so a merge belongs in the record of its top
        // row. When the row is too short to reach the merge's first column, style 0 is taken.
        const int style = range.FirstColumn < int(row.Cells.size()) ? row.Cells[range.FirstColumn].Style : 0;
        open_.push_back({range, style == 0 ? formats_.Merged : formats_.ByStyle[style]});
        merges.write("<mergeCell ref=\"" + CellName(range.FirstRow, range.FirstColumn) + ':' +
                     CellName(range.LastRow, range.LastColumn) + "\"/>");
        ++mergeCount_;
    }
    // Merges can reach past the row's last cell: two cells under a merge whose last column index
    // is 4 make five columns to go through.
    for (const TOpenMerge &merge : open_)
        columns = std::max(columns, merge.Range.LastColumn + 1);
    QByteArray cells;
    for (int column = 0; column < columns; ++column) {
        const TSheetCell *cell = column < int(row.Cells.size()) ? &row.Cells[column] : nullptr;
        const TSheetHyperlink *link = row.LinkAt(column);
        // Only text cells carry links. A linked cell counts as having a value even when its text
        // is empty, because the address is shown instead.
        const bool linked = cell && cell->Kind == TSheetCell::TKind::Text && TakesLink(link);
        const bool valued = cell && (linked || cell->Kind == TSheetCell::TKind::Number ||
                                     cell->Kind == TSheetCell::TKind::DateTime ||
                                     (cell->Kind == TSheetCell::TKind::Text && !cell->Text.isEmpty()));
        int format = cell && cell->Style != 0 ? formats_.ByStyle[cell->Style] : 0;
        if (linked && cell->Style == 0)
            format = formats_.Link;
        // The search does not stop at the first hit, so if merges overlap, the one opened last
        // gives the format.
        if (!valued && format == 0)
            for (const TOpenMerge &merge : open_)
                if (merge.Range.Contains(row.Row, column))
                    format = merge.Format;
        // A cell with neither value nor format is left out; the next one still lands in place, as
        // each cell names its own reference.
        if (!valued && format == 0)
            continue;
        cells += "<c r=\"" + CellName(row.Row, column) + '"';
        if (format != 0)
            cells += " s=\"" + QByteArray::number(format) + '"';
        if (!valued)
            cells += "/>";
        else if (cell->Kind == TSheetCell::TKind::Text)
            // A link without a text shows its address.
            cells += " t=\"inlineStr\">" + InlineText(cell->Text.isEmpty() ? link->Address : cell->Text) + "</c>";
        else
            cells += "><v>" + Number(cell->Number) + "</v></c>";
        if (linked)
            WriteLink(*link, links, relationships);
    }
    // A row with no cells to write is still needed when it has a height of its own.
    if (cells.isEmpty() && !row.Height)
        return;
    QByteArray line = "<row r=\"" + QByteArray::number(row.Row + 1) + '"';
    // Millimetres become points, rounded to hundredths: 5 mm is 5 / 25.4 * 72 = 14.173, written as
    // 14.17.
    if (row.Height)
        line += " ht=\"" + Number(std::round(*row.Height / 25.4 * 72 * 100) / 100) + "\" customHeight=\"1\"";
    out.write(cells.isEmpty() ? line + "/>" : line + '>' + cells + "</row>");
}

bool TXlsxSheetXml::Write(const QByteArray &sheet, const QByteArray &relationships, const QString &sheetPath,
                          const QString &relationshipsPath, QString *error) {
    static const QByteArray emptyRows = "<sheetData/>";
    // The empty row element marks where the rows go; without it there is no place to split the
    // sheet, and nothing is written.
    const qsizetype at = sheet.indexOf(emptyRows);
    if (at < 0) {
        *error = QCoreApplication::translate("TXlsxSheetXml", "The workbook's sheet has an unknown shape");
        return false;
    }
    // An empty document counts as one cell, which leaves the dimension at "A1"; three rows of four
    // columns make it "A1:D3".
    const int rows = std::max(1, document_.UsedRows()), columns = std::max(1, document_.UsedColumns());
    QByteArray head = sheet.left(at);
    if (rows > 1 || columns > 1)
        head.replace("<dimension ref=\"A1\"/>", "<dimension ref=\"A1:" + CellName(rows - 1, columns - 1) + "\"/>");
    // The space in the search text keeps the enclosing "<Relationships" element from being
    // counted.
    firstLinkId_ = int(relationships.count("<Relationship ")) + 1;
    static const QByteArray relationshipsEnd = "</Relationships>";
    // The closing tag is cut off here and written again after the links' relationships.
    const QByteArray relationshipsHead =
        relationships.isEmpty() ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                             "relationships\">")
                                : relationships.left(relationships.lastIndexOf(relationshipsEnd));
    // The merges and links follow the rows: they wait in files of their own.
    TReplacingFile mergesFile(sheetPath), linksFile(sheetPath);
    // Neither file is committed, so both are removed when this method returns.
    if (mergesFile.TemporaryPath().isEmpty() || linksFile.TemporaryPath().isEmpty()) {
        *error = mergesFile.TemporaryPath().isEmpty() ? mergesFile.Error() : linksFile.Error();
        return false;
    }
    TSpilledText out(sheetPath), merges(mergesFile.TemporaryPath()), links(linksFile.TemporaryPath()),
        related(relationshipsPath);
    TSpilledText *const files[] = {&out, &merges, &links, &related};
    for (TSpilledText *file : files)
        if (!file->Open(error))
            return false;
    const auto spill = [&](bool all) {
        for (TSpilledText *file : files)
            if (!file->Spill(all, error))
                return false;
        return true;
    };
    out.Device()->write(head + "<sheetData>");
    related.Device()->write(relationshipsHead);
    const bool written = document_.ForEachRow(
        [&](const TSheetRowRecord &row) {
            WriteRow(row, *out.Device(), *merges.Device(), *links.Device(), *related.Device());
            return spill(false);
        },
        error);
    // Everything gathered must be in the files by now, because the merges and links are read back
    // from them below.
    if (!written || !spill(true))
        return false;
    out.Device()->write("</sheetData>");
    // The worksheet format wants merges before hyperlinks, both after the rows, and no empty
    // element for either.
    if (mergeCount_ > 0) {
        out.Device()->write("<mergeCells count=\"" + QByteArray::number(mergeCount_) + "\">");
        if (!out.AppendFile(mergesFile.TemporaryPath(), error))
            return false;
        out.Device()->write("</mergeCells>");
    }
    if (linkCount_ > 0) {
        out.Device()->write("<hyperlinks>");
        if (!out.AppendFile(linksFile.TemporaryPath(), error))
            return false;
        out.Device()->write("</hyperlinks>");
    }
    out.Device()->write(sheet.mid(at + emptyRows.size()));
    related.Device()->write(relationshipsEnd);
    return spill(true);
}

// Meaningful only after Write(), which counts the links. Relationships the sheet had before keep
// the part needed even without links.
bool TXlsxSheetXml::HasRelationships(const QByteArray &relationships) const {
    return linkCount_ > 0 || !relationships.isEmpty();
}
