#pragma once

#include "platform/localtable/LocalValue.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

// One row. A cursor keeps a reference to the row it stands on, so that it can
// find its place again after other cursors changed the table.
struct TRowData {
    QList<QVariant> Cells; // one per column, in the form ToColumnValue gives
    quint64 Sequence = 0;  // order of posting: breaks ties of the index
    bool Removed = false;
};
using TRowPtr = std::shared_ptr<TRowData>;

// The columns, the index and the rows of a local table, shared by the table
// and its clone cursors. Rows are kept in index order, ties in the order they
// were posted; with no index, in the order they were posted. Sorting waits
// until someone walks the rows, so a run of appends costs no sorting at all.
class TLocalTableData {
public:
    const QList<TColumnDef> &Columns() const { return columns_; }
    int ColumnCount() const { return int(columns_.size()); }
    // Throws ELocalTableError for a column number out of range.
    const TColumnDef &Column(int column) const;
    int FindColumn(const QString &name) const;
    // Throws ELocalTableError for an empty or repeated name; drops the rows.
    void SetColumns(const QList<TColumnDef> &columns);
    // Column names; throws ELocalTableError for an unknown one.
    void SetIndex(const QStringList &names);
    QStringList Index() const;

    const std::vector<TRowPtr> &Rows() const;
    // Whether a sorts before b in the index order.
    bool Less(const TRowData &a, const TRowData &b) const;

    void Insert(TRowPtr row);
    void Update(TRowData &row, QList<QVariant> cells);
    void Remove(TRowData &row);
    void Clear();
    // Takes over another table's columns, index and rows.
    void Replace(TLocalTableData &&other);

    // Change counters for cursors: the order changes when rows come, go or
    // move; the content with every change.
    quint64 OrderVersion() const { return orderVersion_; }
    quint64 ContentVersion() const { return contentVersion_; }
    quint64 StructureVersion() const { return structureVersion_; }

private:
    void OrderChanged();

    QList<TColumnDef> columns_;
    QHash<QString, int> columnByName_;
    QList<int> index_;
    mutable std::vector<TRowPtr> rows_;
    mutable bool sorted_ = true;
    quint64 nextSequence_ = 1;
    quint64 orderVersion_ = 1;
    quint64 contentVersion_ = 1;
    quint64 structureVersion_ = 1;
};
