/*
 * Moves a cursor over rows held in a TLocalTableData, which clones share while each keeps its own
 * filter, place and edit buffer. Reads and moves first call Sync, which compares the data's
 * version numbers with those last seen and, when they differ, rebuilds the view and finds the
 * current row again. Append and Edit fill buffer_, SetValue changes it, and Post hands it to the
 * shared data. Moving the cursor or changing the filter posts an open edit first, so these calls
 * can throw what Post throws.
 */
#include "platform/localtable/LocalTable.h"

#include "platform/localtable/LocalTableFile.h"


namespace {

// A posted row as the filter sees it.
class TRowView : public TLocalRowReader {
public:
    TRowView(const TLocalTableData &table, const TRowData &row) : table_(table), row_(row) {}
    int ColumnCount() const override { return table_.ColumnCount(); }
    QString ColumnName(int column) const override { return table_.Column(column).Name; }
    QVariant Value(int column) const override {
        // Called only for its check of the column number, before the cells are indexed with it.
        table_.Column(column);
        return row_.Cells[column];
    }
    int FindColumn(const QString &name) const override { return table_.FindColumn(name); }
    TFieldType ColumnType(int column) const override { return table_.Column(column).Type; }
    using TLocalRowReader::Value;

private:
    const TLocalTableData &table_;
    const TRowData &row_;
};

} // namespace

TLocalTable::TLocalTable() : data_(std::make_shared<TLocalTableData>()) {}

TLocalTable::~TLocalTable() = default;

void TLocalTable::CreateTable(const QList<TColumnDef> &columns) {
    // An open edit is dropped, not posted, because its values belong to the old columns. Clones
    // share the data and so get the new columns too.
    Cancel();
    data_->SetColumns(columns);
}

void TLocalTable::SetIndex(const QStringList &columnNames) {
    CheckBrowseMode();
    data_->SetIndex(columnNames);
}

void TLocalTable::CloneCursor(const TLocalTable &source) {
    Cancel();
    // The rows are shared, not copied, so a change through either table shows in both. The
    // source's filter and place are not taken over.
    data_ = source.data_;
    filter_ = {};
    filtered_ = false;
    current_.reset();
    syncedVersion_ = 0;
}

void TLocalTable::Close() {
    Cancel();
    // Fresh data is put in place instead of clearing the old, so clones keep their rows.
    // EmptyTable, by contrast, empties the shared data for all of them.
    data_ = std::make_shared<TLocalTableData>();
    current_.reset();
    syncedVersion_ = 0;
}

void TLocalTable::EmptyTable() {
    Cancel();
    data_->Clear();
}

void TLocalTable::SetFilter(TRowFilter filter) {
    CheckBrowseMode();
    filter_ = std::move(filter);
    // A new filter does not change the data's versions, so the remembered one is dropped to make
    // Sync build the view again.
    syncedVersion_ = 0;
}

void TLocalTable::SetFiltered(bool filtered) {
    CheckBrowseMode();
    filtered_ = filtered;
    syncedVersion_ = 0;
}

void TLocalTable::Sync() const {
    const bool all = ViewIsAll();
    // With all rows in view only their order matters. With a filter, any changed value may let a
    // row in or out, so the content version is watched. These are separate counters, which is why
    // viewWasAll_ is compared as well.
    const quint64 version = all ? data_->OrderVersion() : data_->ContentVersion();
    if (version == syncedVersion_ && all == viewWasAll_ && syncedStructure_ == data_->StructureVersion())
        return;
    if (syncedStructure_ != data_->StructureVersion()) {
        // The row we stood on belongs to columns that are gone.
        current_.reset();
        syncedStructure_ = data_->StructureVersion();
    }
    const std::vector<TRowPtr> &rows = data_->Rows();
    // view_ holds positions in Rows() and stays empty when all rows are walked directly.
    view_.clear();
    if (!all) {
        for (qsizetype row = 0; row < qsizetype(rows.size()); ++row) {
            if (filter_(TRowView(*data_, *rows[row])))
                view_.push_back(row);
        }
    }
    syncedVersion_ = version;
    // This must be set before ViewSize and ViewRow are called, since they choose between view_ and
    // all rows by it.
    viewWasAll_ = all;

    const qsizetype size = ViewSize();
    if (size == 0) {
        current_.reset();
        place_ = 0;
        bof_ = eof_ = true;
        return;
    }
    if (!current_) {
        MoveTo(0);
        bof_ = true;
        eof_ = false;
        return;
    }
    // The walked rows are sorted, so the current row, or the row after the
    // place it left, is found by halving.
    qsizetype low = 0;
    qsizetype high = size;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (data_->Less(*ViewRow(middle), *current_))
            low = middle + 1;
        else
            high = middle;
    }
    // The pointers are compared, so only the very same row counts, not one with equal values. The
    // flags then stay as they were.
    if (low < size && ViewRow(low) == current_) {
        place_ = low;
        return;
    }
    // With keys 10, 20, 40 and a vanished row 30, low ends at 2, the row 40. For a vanished 50 it
    // ends at 3, past the end, and the last row is taken.
    MoveTo(qMin(low, size - 1));
    bof_ = eof_ = false;
}

void TLocalTable::MoveTo(qsizetype place) const {
    place_ = place;
    current_ = ViewRow(place);
}

qsizetype TLocalTable::ViewSize() const {
    return viewWasAll_ ? qsizetype(data_->Rows().size()) : qsizetype(view_.size());
}

// The place must lie below ViewSize() after a Sync; the reference points into the shared rows and
// must not be kept across a change to them.
const TRowPtr &TLocalTable::ViewRow(qsizetype place) const {
    return data_->Rows()[size_t(viewWasAll_ ? place : view_[size_t(place)])];
}

void TLocalTable::First() {
    CheckBrowseMode();
    Sync();
    if (ViewSize() > 0)
        MoveTo(0);
    bof_ = true;
    eof_ = ViewSize() == 0;
}

void TLocalTable::Last() {
    CheckBrowseMode();
    Sync();
    if (ViewSize() > 0)
        MoveTo(ViewSize() - 1);
    bof_ = ViewSize() == 0;
    eof_ = true;
}

void TLocalTable::Next() {
    CheckBrowseMode();
    Sync();
    if (place_ + 1 < ViewSize()) {
        MoveTo(place_ + 1);
        bof_ = eof_ = false;
    } else {
        // The cursor stays on the last row and only the flag changes, so a loop that runs until
        // Eof() handles the last row before it stops.
        eof_ = true;
    }
}

void TLocalTable::Prior() {
    CheckBrowseMode();
    Sync();
    if (current_ && place_ > 0) {
        MoveTo(place_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

bool TLocalTable::Bof() const {
    Sync();
    return bof_;
}

bool TLocalTable::Eof() const {
    Sync();
    return eof_;
}

int TLocalTable::RecordCount() const {
    Sync();
    return int(ViewSize());
}

int TLocalTable::RecNo() const {
    Sync();
    return current_ ? int(place_) + 1 : 0;
}

bool TLocalTable::Locate(const QString &columnName, const QVariant &value) {
    CheckBrowseMode();
    const int column = ColumnIndex(columnName);
    const TFieldType type = ColumnType(column);
    const QVariant wanted = ToColumnValue(value, type);
    Sync();
    // Walks the view from its first row, so rows hidden by the filter are not found. Without a
    // match the cursor stays where it was.
    for (qsizetype place = 0; place < ViewSize(); ++place) {
        if (CompareColumnValues(ViewRow(place)->Cells[column], wanted, type) == 0) {
            MoveTo(place);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

TLocalTable::TState TLocalTable::State() const { return Editing() ? state_ : TState::Browse; }

bool TLocalTable::Editing() const {
    // A structure made anew through a clone voids an edit begun before.
    return state_ != TState::Browse && bufferStructure_ == data_->StructureVersion();
}

// An edit voided by a new structure is cancelled, since its buffer no longer fits the columns.
// When Post throws, the caller's move is not made and the edit stays open.
void TLocalTable::CheckBrowseMode() {
    if (Editing())
        Post();
    else
        Cancel();
}

void TLocalTable::Append() {
    CheckBrowseMode();
    // One invalid QVariant per column, which is a null; the shared data gets no row until Post.
    buffer_ = QList<QVariant>(ColumnCount());
    bufferStructure_ = data_->StructureVersion();
    state_ = TState::Insert;
}

void TLocalTable::Edit() {
    if (State() == TState::Edit)
        return;
    CheckBrowseMode();
    Sync();
    if (!current_)
        throw ELocalTableError(TLocalTableText::tr("The table has no current row"));
    // The cells are copied, so clones see the old values until Post. The pointer in editedRow_
    // keeps the row alive even if a clone removes it.
    buffer_ = current_->Cells;
    bufferStructure_ = data_->StructureVersion();
    editedRow_ = current_;
    state_ = TState::Edit;
}

void TLocalTable::Post() {
    if (!Editing()) {
        Cancel();
        return;
    }
    // Checked before the buffer is moved away, so after the throw the edit is still open and the
    // missing value can be set.
    for (int column = 0; column < ColumnCount(); ++column) {
        if (Columns()[column].Required && !buffer_[column].isValid())
            throw ELocalTableError(TLocalTableText::tr("The column %1 needs a value").arg(Columns()[column].Name));
    }
    if (state_ == TState::Insert) {
        auto row = std::make_shared<TRowData>();
        row->Cells = std::move(buffer_);
        current_ = row;
        // Without this, a Post with no Sync since the columns were made would have the next Sync
        // see a new structure and drop the row just made current.
        syncedStructure_ = data_->StructureVersion();
        data_->Insert(std::move(row));
    } else {
        if (editedRow_->Removed)
            throw ELocalTableError(TLocalTableText::tr("The table has no current row"));
        // Calls such as RecNo run Sync during an edit and may have moved current_, so it is set
        // back to the edited row.
        current_ = editedRow_;
        data_->Update(*editedRow_, std::move(buffer_));
    }
    Cancel();
    bof_ = eof_ = false;
}

void TLocalTable::Cancel() {
    state_ = TState::Browse;
    buffer_.clear();
    editedRow_.reset();
}

void TLocalTable::Delete() {
    // A row not yet posted exists only in the buffer, so dropping the buffer is enough. An open
    // Edit loses its changes, and the row itself is removed below.
    if (State() == TState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    Sync();
    if (!current_)
        throw ELocalTableError(TLocalTableText::tr("The table has no current row"));
    // current_ still points to the removed row, from which the next Sync finds the row that
    // followed it.
    data_->Remove(*current_);
    bof_ = eof_ = false;
}

void TLocalTable::SetValue(int column, const QVariant &value) {
    if (!Editing())
        throw ELocalTableError(TLocalTableText::tr("The table is not being edited"));
    data_->Column(column);
    try {
        // The conversion runs before the assignment, so a value that does not fit leaves the old
        // one in the buffer.
        buffer_[column] = ToColumnValue(value, ColumnType(column));
    } catch (const ELocalTableError &error) {
        throw ELocalTableError(TLocalTableText::tr("Column %1: %2").arg(ColumnName(column), error.Message()));
    }
}

void TLocalTable::AssignByName(const TNamedRow &source) {
    if (!Editing())
        throw ELocalTableError(TLocalTableText::tr("The table is not being edited"));
    for (int column = 0; column < source.ColumnCount(); ++column) {
        // Source columns unknown here are skipped, and columns the source lacks keep their
        // buffered values. If a value fails to convert, the columns set before it stay set.
        const int target = FindColumn(source.ColumnName(column));
        if (target >= 0)
            SetValue(target, source.Value(column));
    }
}

void TLocalTable::SaveToFile(const QString &fileName) {
    CheckBrowseMode();
    // The shared data is written, not the view, so rows hidden by the filter are saved too.
    TableFile::Write(*data_, fileName);
}

void TLocalTable::LoadFromFile(const QString &fileName) {
    Cancel();
    try {
        data_->Replace(TableFile::Read(fileName));
    } catch (const ELocalTableError &) {
        // After a failed load the table is empty, so the former rows cannot pass for the file's
        // content; clones see this too.
        data_->Clear();
        throw;
    }
}

QString TLocalTable::ColumnName(int column) const { return data_->Column(column).Name; }

TFieldType TLocalTable::ColumnType(int column) const { return data_->Column(column).Type; }

QVariant TLocalTable::Value(int column) const {
    data_->Column(column);
    // During an edit the unposted values are read; otherwise the current row, or a null when there
    // is none.
    if (Editing())
        return buffer_[column];
    Sync();
    return current_ ? current_->Cells[column] : QVariant();
}
