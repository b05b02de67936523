/*
 * Holds the rows that a table and its clone cursors share, keeps them in index order and counts
 * changes so that a cursor can tell when its view is out of date. Changes that may disturb the
 * order only clear sorted_, and Rows() sorts when next called, so code that depends on the order
 * must go through Rows() and not read rows_ directly. A row that leaves the table is flagged
 * Removed, because a cursor may still hold a reference to it.
 */
#include "platform/localtable/LocalTableData.h"

#include <algorithm>

const TColumnDef &TLocalTableData::Column(int column) const {
    if (column < 0 || column >= columns_.size())
        throw ELocalTableError(TLocalTableText::tr("The table has no column %1").arg(column));
    return columns_[column];
}

int TLocalTableData::FindColumn(const QString &name) const {
    const auto exact = columnByName_.constFind(name);
    if (exact != columnByName_.constEnd())
        return exact.value();
    // The hash knows only the declared spelling: "NAME" misses a column declared as "Name" and is
    // found by this scan.
    for (int column = 0; column < columns_.size(); ++column) {
        if (columns_[column].Name.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

void TLocalTableData::SetColumns(const QList<TColumnDef> &columns) {
    QHash<QString, int> byName;
    for (int column = 0; column < columns.size(); ++column) {
        const QString &name = columns[column].Name;
        const QString key = name.toUpper();
        if (name.isEmpty() || std::any_of(columns.begin(), columns.begin() + column, [&](const TColumnDef &other) {
                return other.Name.toUpper() == key;
            })) {
            throw ELocalTableError(
                TLocalTableText::tr("The column name \"%1\" is empty or repeated").arg(name));
        }
        byName.insert(name, column);
    }
    // Every name has been checked by now, so a refused list leaves the old columns and rows as
    // they were.
    Clear();
    columns_ = columns;
    columnByName_ = byName;
    // The index holds column numbers, which would point at unrelated columns of the new structure.
    index_.clear();
    ++structureVersion_;
}

void TLocalTableData::SetIndex(const QStringList &names) {
    QList<int> index;
    for (const QString &name : names) {
        const int column = FindColumn(name);
        if (column < 0)
            throw ELocalTableError(TLocalTableText::tr("The table has no column %1").arg(name));
        index.append(column);
    }
    index_ = index;
    sorted_ = false;
    OrderChanged();
}

QStringList TLocalTableData::Index() const {
    QStringList names;
    for (int column : index_)
        names.append(columns_[column].Name);
    return names;
}

const std::vector<TRowPtr> &TLocalTableData::Rows() const {
    if (!sorted_) {
        std::sort(rows_.begin(), rows_.end(), [this](const TRowPtr &a, const TRowPtr &b) { return Less(*a, *b); });
        sorted_ = true;
    }
    return rows_;
}

bool TLocalTableData::Less(const TRowData &a, const TRowData &b) const {
    for (int column : index_) {
        const int order = CompareColumnValues(a.Cells[column], b.Cells[column], columns_[column].Type);
        if (order != 0)
            return order < 0;
    }
    // No two rows of a table share a Sequence, so different rows never compare equal. That gives
    // ties their posting order although std::sort is not stable, and lets Remove find one exact
    // row by binary search.
    return a.Sequence < b.Sequence;
}

void TLocalTableData::Insert(TRowPtr row) {
    row->Sequence = nextSequence_++;
    row->Removed = false;
    // Rows that come in index order keep the table sorted.
    if (sorted_ && !rows_.empty() && Less(*row, *rows_.back()))
        sorted_ = false;
    rows_.push_back(std::move(row));
    OrderChanged();
}

void TLocalTableData::Update(TRowData &row, QList<QVariant> cells) {
    // Must be worked out before the cells are replaced. Sequence stays as it is, so an edited row
    // keeps its rank among rows with equal keys.
    const bool moves = std::any_of(index_.begin(), index_.end(), [&](int column) {
        return CompareColumnValues(row.Cells[column], cells[column], columns_[column].Type) != 0;
    });
    row.Cells = std::move(cells);
    if (moves) {
        sorted_ = false;
        OrderChanged();
    } else {
        ++contentVersion_;
    }
}

void TLocalTableData::Remove(TRowData &row) {
    const std::vector<TRowPtr> &rows = Rows();
    const auto place = std::lower_bound(rows.begin(), rows.end(), row,
                                        [this](const TRowPtr &a, const TRowData &b) { return Less(*a, b); });
    // A row that is not in this table, such as one already removed through another cursor, is
    // ignored.
    if (place == rows.end() || place->get() != &row)
        return;
    row.Removed = true;
    rows_.erase(place);
    OrderChanged();
}

void TLocalTableData::Clear() {
    for (const TRowPtr &row : rows_)
        row->Removed = true;
    rows_.clear();
    sorted_ = true;
    OrderChanged();
}

void TLocalTableData::Replace(TLocalTableData &&other) {
    Clear();
    columns_ = std::move(other.columns_);
    columnByName_ = std::move(other.columnByName_);
    index_ = std::move(other.index_);
    rows_ = std::move(other.rows_);
    sorted_ = other.sorted_;
    // The counter comes along with the rows; otherwise a new row could get a number that a
    // taken-over row already has.
    nextSequence_ = other.nextSequence_;
    ++structureVersion_;
    OrderChanged();
}

void TLocalTableData::OrderChanged() {
    ++orderVersion_;
    ++contentVersion_;
}
