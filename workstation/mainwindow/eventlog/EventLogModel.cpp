/*
 * Serves the records of a day file to a table view, reading them on demand and turning them into
 * rows with EventRows. Each cell and role asked of data goes through RowAt, where a cache spares
 * rebuilding the row. The row count changes only in SetFile and Refresh, so records appended to
 * the file stay unseen until Refresh. The file is borrowed: its owner must call SetFile with null
 * before closing or destroying it.
 */
#include "workstation/mainwindow/eventlog/EventLogModel.h"

#include "workstation/core/Colors.h"
#include "workstation/mainwindow/statelist/ListIcons.h"

#include <limits>

namespace {

constexpr size_t CacheLimit = 1024;
// A colour with this bit set is taken as a palette colour, not as RGB.
constexpr TColor PaletteBit = 0x80000000;

} // namespace

TEventLogModel::TEventLogModel(QObject *parent) : QAbstractTableModel(parent) {}

void TEventLogModel::SetFile(const TEventViewFile *file) {
    beginResetModel();
    file_ = file;
    cache_.clear();
    // Qt counts rows in int, so a larger record count is capped.
    rows_ = file_ ? int(std::min<qint64>(file_->Count(), std::numeric_limits<int>::max())) : 0;
    endResetModel();
}

void TEventLogModel::Refresh() {
    // Cached rows hold object and reaction texts that may have changed since they were built.
    cache_.clear();
    const int now = file_ ? int(std::min<qint64>(file_->Count(), std::numeric_limits<int>::max())) : 0;
    if (now > rows_) {
        // The range is inclusive: going from 10 rows to 12 inserts rows 10 to 11.
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    } else if (now < rows_) {
        beginResetModel();
        rows_ = now;
        endResetModel();
    }
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

bool TEventLogModel::RowAt(int row, TEventRow &out, TEventLogRec *record) const {
    TEventLogRec read;
    // The record is read even when the row is cached, so an unreadable record fails and the
    // caller's record gets filled either way.
    if (!file_ || row < 0 || row >= rows_ || !file_->Read(row, read))
        return false;
    if (record)
        *record = read;
    if (const auto cached = cache_.find(row); cached != cache_.end()) {
        out = cached->second;
        return true;
    }
    static const TReactionInfoMap none;
    const TReactionInfoMap *reactions = Reactions ? Reactions() : nullptr;
    out = EventRows::ForRecord(read, Objects ? Objects() : nullptr, reactions ? *reactions : none);
    // The cache is emptied whole at the limit; rows still in view are rebuilt when next asked for.
    if (cache_.size() >= CacheLimit)
        cache_.clear();
    cache_.emplace(row, out);
    return true;
}

int TEventLogModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

int TEventLogModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

QVariant TEventLogModel::data(const QModelIndex &index, int role) const {
    TEventRow row;
    if (!index.isValid() || !RowAt(index.row(), row))
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == 2 ? row.Time : column == 3 ? row.Source : column == 4 ? row.Description : QVariant();
    case Qt::DecorationRole:
        return column == 1 ? QVariant(ListIcons::EventIcon(row.Icon)) : QVariant();
    case Qt::BackgroundRole:
        if (column == 0)
            return Palette.color(QPalette::Button);
        return column == 1 ? Palette.color(QPalette::Base) : Resolve(row.Background);
    case Qt::ForegroundRole:
        return Resolve(row.TextColor);
    default:
        return {};
    }
}

QVariant TEventLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 2:
        return tr(" Time");
    case 3:
        return tr(" Source");
    case 4:
        return tr(" Description");
    default:
        return QString();
    }
}

void TEventLogModel::Retranslate() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

QColor TEventLogModel::Resolve(TColor colour) const {
    // Tested before the palette bit, so this value gives the text colour whether or not it carries
    // that bit.
    if (colour == clWindowText)
        return Palette.color(QPalette::Text);
    if (colour & PaletteBit)
        return Palette.color(QPalette::Base);
    return ToQColor(colour);
}
