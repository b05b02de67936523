#pragma once

#include "platform/localtable/LocalRow.h"
#include "platform/localtable/LocalTableData.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

// An in-memory table with typed columns, saved to and loaded from a file of
// its own format. The object is a cursor on the rows: it stands on one row
// (the current row), whose values it reads through TLocalRowReader. Clone
// cursors share the same rows, each with its own place and filter; what one
// changes, the others see. A table and its clones belong to one thread.
//
// Editing follows the dataset idiom: Append or Edit, SetValue, Post. Moving
// to another row, appending again or saving posts a pending edit first.
class TLocalTable : public TLocalRowReader {
public:
    enum class TState { Browse, Edit, Insert };
    using TRowFilter = std::function<bool(const TLocalRowReader &row)>;

    TLocalTable();
    ~TLocalTable() override;
    TLocalTable(const TLocalTable &) = delete;
    TLocalTable &operator=(const TLocalTable &) = delete;

    // A new structure with no rows and no index, for this cursor and its clones.
    void CreateTable(const QList<TColumnDef> &columns);
    const QList<TColumnDef> &Columns() const { return data_->Columns(); }
    // Orders the rows by these columns, the first deciding first; rows equal
    // in all of them stay in the order they were posted. An empty list
    // orders by posting. The index belongs to the rows, so clones share it.
    void SetIndex(const QStringList &columnNames);
    QStringList Index() const { return data_->Index(); }

    // From now on walks source's rows, from the first, with no filter.
    void CloneCursor(const TLocalTable &source);
    // Drops a pending edit and lets go of the rows (the clones keep them):
    // the table is left with no columns and no rows.
    void Close();
    // Deletes every row, for the clones too.
    void EmptyTable();

    // Only the rows the filter accepts are walked and counted while Filtered.
    void SetFilter(TRowFilter filter);
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }

    // Moving. Next at the last row sets Eof and stays there; Prior at the
    // first sets Bof. First sets Bof, Last sets Eof; both are set when no row
    // is left to walk.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const;
    bool Eof() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    // Place of the current row among the rows walked, from 1; 0 when none.
    int RecNo() const;
    // Goes to the first row, in walking order, whose column holds the value
    // (a null value finds a null). False, staying in place, when none does.
    bool Locate(const QString &columnName, const QVariant &value);

    TState State() const;
    // A new row with every column null; posted, it takes its place by the index.
    void Append();
    void Edit();
    // Throws ELocalTableError when a required column is null; the edit stays.
    void Post();
    void Cancel();
    // Deletes the current row (an appended row not yet posted is dropped);
    // the next row becomes current, or the last when it was the last.
    void Delete();
    // Only while editing; the value is converted to the column's type.
    void SetValue(int column, const QVariant &value);
    void SetValue(const QString &columnName, const QVariant &value) { SetValue(ColumnIndex(columnName), value); }
    // Every column of this table that the source also has (by name, blind to
    // case) takes the source's value; the other columns keep theirs.
    void AssignByName(const TNamedRow &source);

    // Posts a pending edit, then writes the columns, the index and the rows;
    // the file is replaced only once it is complete. Throws ELocalTableError.
    void SaveToFile(const QString &fileName);
    // Replaces columns, index and rows (for the clones too) with the file's.
    // A missing, truncated, altered or foreign file throws ELocalTableError
    // and leaves the table without rows.
    void LoadFromFile(const QString &fileName);

    // The current row, or the row being edited.
    int ColumnCount() const override { return data_->ColumnCount(); }
    QString ColumnName(int column) const override;
    QVariant Value(int column) const override;
    using TLocalRowReader::Value;
    int FindColumn(const QString &name) const override { return data_->FindColumn(name); }
    TFieldType ColumnType(int column) const override;

private:
    bool Editing() const;
    void CheckBrowseMode();
    // Brings the walked rows and the place in them up to date with changes
    // made through any cursor.
    void Sync() const;
    void MoveTo(qsizetype place) const;
    qsizetype ViewSize() const;
    const TRowPtr &ViewRow(qsizetype place) const;
    bool ViewIsAll() const { return !filtered_ || !filter_; }

    std::shared_ptr<TLocalTableData> data_;
    TRowFilter filter_;
    bool filtered_ = false;

    TState state_ = TState::Browse;
    QList<QVariant> buffer_;          // the row being edited or appended
    quint64 bufferStructure_ = 0;     // structure the buffer was made for
    TRowPtr editedRow_;               // the row Edit began on

    // The place: the current row, and its index among the walked rows.
    mutable TRowPtr current_;
    mutable qsizetype place_ = 0;
    mutable bool bof_ = true;
    mutable bool eof_ = true;
    mutable std::vector<qsizetype> view_; // indexes of the accepted rows while filtered
    mutable quint64 syncedVersion_ = 0;
    mutable quint64 syncedStructure_ = 0;
    mutable bool viewWasAll_ = true;
};
