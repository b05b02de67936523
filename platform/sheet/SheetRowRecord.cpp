/*
 * Saves a sheet row to a QDataStream and reads it back. The stream holds no field names, so both
 * operators must handle the same fields, with the same widths, in the same order. Each list of
 * cells, links or merges follows its own count, which lets the reader size the vector before
 * filling it.
 */
#include "platform/sheet/SheetRowRecord.h"

namespace {

QDataStream &operator<<(QDataStream &out, const TCellRange &range) {
    return out << qint32(range.FirstRow) << qint32(range.FirstColumn) << qint32(range.LastRow)
               << qint32(range.LastColumn);
}

QDataStream &operator>>(QDataStream &in, TCellRange &range) {
    qint32 values[4] = {};
    for (qint32 &value : values)
        in >> value;
    range = {values[0], values[1], values[2], values[3]};
    return in;
}

} // namespace

QDataStream &operator<<(QDataStream &out, const TSheetRowRecord &row) {
    out << qint32(row.Row) << quint32(row.Cells.size());
    for (const TSheetCell &cell : row.Cells)
        out << quint8(cell.Kind) << qint32(cell.Style) << cell.Number << cell.Text;
    // A missing height still writes a 0 after its flag, so the reader takes the same fields for
    // any row.
    out << row.Height.has_value() << row.Height.value_or(0) << quint32(row.Links.size());
    for (const TSheetHyperlink &link : row.Links)
        out << qint32(link.Column) << link.Address << link.Tip;
    out << quint32(row.Merges.size());
    for (const TCellRange &merge : row.Merges)
        out << merge;
    return out;
}

QDataStream &operator>>(QDataStream &in, TSheetRowRecord &row) {
    qint32 number = 0;
    quint32 count = 0;
    in >> number >> count;
    row.Row = number;
    row.Cells.resize(count);
    for (TSheetCell &cell : row.Cells) {
        quint8 kind = 0;
        qint32 style = 0;
        in >> kind >> style >> cell.Number >> cell.Text;
        // The kind travels as one byte, so the enumerators' values are part of the stored form.
        cell.Kind = TSheetCell::TKind(kind);
        cell.Style = style;
    }
    bool hasHeight = false;
    double height = 0;
    in >> hasHeight >> height >> count;
    row.Height = hasHeight ? std::optional<double>(height) : std::nullopt;
    row.Links.resize(count);
    for (TSheetHyperlink &link : row.Links) {
        qint32 column = 0;
        in >> column >> link.Address >> link.Tip;
        // A link's row is not stored; it is the record's own, which has been read by now.
        link.Row = row.Row;
        link.Column = column;
    }
    in >> count;
    row.Merges.resize(count);
    for (TCellRange &merge : row.Merges)
        in >> merge;
    return in;
}
