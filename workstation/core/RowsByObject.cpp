/*
 * Copies rows into a hash map of vectors under the key column's value; the rows share one column
 * description, built from the first row.
 */
#include "workstation/core/RowsByObject.h"

void TRowsByObject::Keep(const TLocalRowReader &row) {
    if (!columns_) {
        auto columns = std::make_shared<TRow::TColumns>();
        for (int column = 0; column < row.ColumnCount(); ++column) {
            columns->Names << row.ColumnName(column);
            columns->Types << row.ColumnType(column);
            // Of columns whose names differ only in case, the last is found by name.
            columns->ByName.insert(row.ColumnName(column).toUpper(), column);
        }
        columns_ = std::move(columns);
    }
    QVariantList values;
    values.reserve(row.ColumnCount());
    for (int column = 0; column < row.ColumnCount(); ++column)
        values << row.Value(column);
    rows_[quint64(row.AsLargeInt(keyColumn_))].emplace_back(columns_, std::move(values));
}

// An unknown object gets a shared empty list and adds no entry.
const std::vector<TRowsByObject::TRow> &TRowsByObject::Of(quint64 objectId) const {
    static const std::vector<TRow> none;
    const auto found = rows_.find(objectId);
    return found == rows_.end() ? none : found->second;
}
