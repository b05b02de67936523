/*
 * Builds one sheet in memory as a sliding window of rows and hands the rows back in order for
 * writing. Setters reach their row through TouchRow, which appends missing rows and, once the
 * window is twice its kept size, has SendOutRows stream the oldest to a spool. Rows go out in
 * ascending order and are not taken back, so edits must stay near the newest row. Styles, columns,
 * heights and pictures live outside the window, and cells refer to styles by index. ForEachRow
 * replays the spool first, then the rows in memory.
 */
#include "platform/sheet/SheetDocument.h"

#include "platform/sheet/SheetRowRecord.h"
#include "platform/sheet/XmlText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <algorithm>
#include <stdexcept>

const TSheetHyperlink *TSheetRowRecord::LinkAt(int column) const {
    for (const TSheetHyperlink &link : Links)
        if (link.Column == column)
            return &link;
    return nullptr;
}

// At least one row is kept: with a negative count TouchRow would send out the very row it is about
// to return. Interning the default style first gives it index 0, which new cells carry.
TSheetDocument::TSheetDocument(int keptRows) : keptRows_(std::max(1, keptRows)) { Intern(TSheetStyle()); }

TSheetDocument::~TSheetDocument() = default;

// Rows are appended without gaps, so rows_[i] is always row sentOut_ + i. The reference stays good
// while later rows are appended, but not once its row goes out.
TSheetRowRecord &TSheetDocument::TouchRow(int row) {
    if (row < sentOut_)
        throw std::logic_error("a sheet row changed after it went out of memory");
    while (sentOut_ + int(rows_.size()) <= row) {
        rows_.emplace_back();
        rows_.back().Row = sentOut_ + int(rows_.size()) - 1;
    }
    usedRows_ = std::max(usedRows_, row + 1);
    // Rows leave in batches, not one at a time. With 1024 kept and nothing sent, touching row 2048
    // sends rows 0 to 1023 and leaves 1024 to 2048; the next batch waits for row 3072.
    if (row >= sentOut_ + 2 * keptRows_)
        SendOutRows(row - keptRows_);
    return rows_[std::size_t(row - sentOut_)];
}

// The rows below `below` go to the spool with the merges that start on them.
void TSheetDocument::SendOutRows(int below) {
    for (auto merge = merges_.begin(); merge != merges_.end();) {
        if (merge->second.FirstRow >= below) {
            ++merge;
            continue;
        }
        const TCellRange range = merge->second;
        rows_[std::size_t(range.FirstRow - sentOut_)].Merges.push_back(range);
        // A merge can reach past the rows going out, so its id is taken off the rows that stay;
        // otherwise Merge would look up an id that merges_ no longer holds. Lists of the departing
        // rows are dropped in the loop below.
        for (int row = below; row <= range.LastRow; ++row)
            std::erase(mergesByRow_[row], merge->first);
        merge = merges_.erase(merge);
    }
    while (sentOut_ < below) {
        // The row is popped only after the spool took it, and sentOut_ moves with it, so the
        // numbering still fits if this throws.
        if (!spool_.Append([&](QDataStream &out) { out << rows_.front(); }))
            throw std::runtime_error(
                QCoreApplication::translate("TSheetDocument", "The temporary folder did not take the sheet's rows")
                    .toStdString());
        mergesByRow_.erase(sentOut_);
        rows_.pop_front();
        ++sentOut_;
    }
}

// Cells left of a newly reached column are created Empty: column 4 in an empty row makes five
// cells. A later Touch further right in the same row may move them, so the reference is for
// immediate use.
TSheetCell &TSheetDocument::Touch(int row, int column) {
    std::vector<TSheetCell> &cells = TouchRow(row).Cells;
    if (column >= int(cells.size()))
        cells.resize(column + 1);
    usedColumns_ = std::max(usedColumns_, column + 1);
    return cells[column];
}

void TSheetDocument::SetText(int row, int column, const QString &text) {
    TSheetCell &cell = Touch(row, column);
    cell.Kind = TSheetCell::TKind::Text;
    cell.Text = XmlSafeText(text);
    cell.Number = 0;
}

void TSheetDocument::SetNumber(int row, int column, double value) {
    TSheetCell &cell = Touch(row, column);
    cell.Kind = TSheetCell::TKind::Number;
    cell.Text.clear();
    cell.Number = value;
}

// SetNumber clears the text and stores the serial, then only the kind changes. A serial of 1.5 is
// noon on 31.12.1899.
void TSheetDocument::SetDateTime(int row, int column, double serial) {
    SetNumber(row, column, serial);
    Touch(row, column).Kind = TSheetCell::TKind::DateTime;
}

const TSheetCell *TSheetDocument::Cell(int row, int column) const {
    if (row < sentOut_ || row >= sentOut_ + int(rows_.size()) || column < 0)
        return nullptr;
    const std::vector<TSheetCell> &cells = rows_[std::size_t(row - sentOut_)].Cells;
    return column < int(cells.size()) ? &cells[std::size_t(column)] : nullptr;
}

// Equal styles share one index. Styles are only appended, so an index held by a cell, even one
// already spooled, keeps its meaning.
int TSheetDocument::Intern(const TSheetStyle &style) {
    const auto found = styleIndex_.constFind(style);
    if (found != styleIndex_.constEnd())
        return found.value();
    styles_.push_back(style);
    styleIndex_.insert(style, int(styles_.size()) - 1);
    return int(styles_.size()) - 1;
}

void TSheetDocument::UpdateStyle(const TCellRange &range, const std::function<void(TSheetStyle &)> &change) {
    // A range mostly holds one or a few styles: change each once.
    std::vector<std::pair<int, int>> changed; // old index, new index
    for (int row = range.FirstRow; row <= range.LastRow; ++row)
        for (int column = range.FirstColumn; column <= range.LastColumn; ++column) {
            TSheetCell &cell = Touch(row, column);
            const auto done = std::find_if(changed.begin(), changed.end(),
                                           [&](const auto &pair) { return pair.first == cell.Style; });
            if (done != changed.end()) {
                cell.Style = done->second;
                continue;
            }
            // Works on a copy: other cells may use the same style, and Intern can reallocate
            // styles_.
            TSheetStyle style = styles_[cell.Style];
            change(style);
            const int index = Intern(style);
            // The old index must be recorded before the cell is overwritten. For cells styled 0,
            // 0, 3 the change runs twice, and the second cell takes its result from this list.
            changed.emplace_back(cell.Style, index);
            cell.Style = index;
        }
}

void TSheetDocument::Merge(const TCellRange &range) {
    if (range.IsSingleCell())
        return;
    // The last row goes first because touching it may send rows out; the first row is then checked
    // against the final window. In the other order it could pass the check and leave right after.
    TouchRow(range.LastRow);
    TouchRow(range.FirstRow); // a merge taller than the window throws here
    for (int row = range.FirstRow; row <= range.LastRow; ++row) {
        const auto found = mergesByRow_.find(row);
        if (found == mergesByRow_.end())
            continue;
        const std::vector<int> ids = found->second; // RemoveMerge changes the row's list
        // RemoveMerge takes the id off all the rows it covered, so later rows of this loop don't
        // meet it again.
        for (const int id : ids)
            if (merges_.at(id).Overlaps(range))
                RemoveMerge(id);
    }
    const int id = nextMerge_++;
    merges_.emplace(id, range);
    for (int row = range.FirstRow; row <= range.LastRow; ++row)
        mergesByRow_[row].push_back(id);
    // Merging creates no cells, so the width is noted here; TouchRow has already counted the rows.
    usedColumns_ = std::max(usedColumns_, range.LastColumn + 1);
}

void TSheetDocument::RemoveMerge(int id) {
    const TCellRange merge = merges_.at(id);
    for (int row = merge.FirstRow; row <= merge.LastRow; ++row)
        std::erase(mergesByRow_[row], id);
    merges_.erase(id);
}

std::vector<TCellRange> TSheetDocument::Merges() const {
    std::vector<TCellRange> merges;
    for (const auto &[id, merge] : merges_)
        merges.push_back(merge);
    return merges;
}

void TSheetDocument::SetColumnWidth(int column, double widthMm) {
    columns_[column].Width = widthMm;
    usedColumns_ = std::max(usedColumns_, column + 1);
}

void TSheetDocument::SetColumnHidden(int column, bool hidden) {
    columns_[column].Hidden = hidden;
    usedColumns_ = std::max(usedColumns_, column + 1);
}

void TSheetDocument::SetRowHeight(int row, double heightMm) {
    TouchRow(row).Height = heightMm;
    // Replacing a row's height leaves the earlier value in the set.
    heights_.insert(heightMm);
}

bool TSheetDocument::AddPicture(int row, int column, const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The format is asked for before read() moves the device past the image's start.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // The other overload encodes to PNG and calls back here, where the format is then "png", so
    // this goes round once.
    if (format != "png" && format != "jpeg")
        return AddPicture(row, column, image);
    // Sized as the spreadsheet programs size it: by the picture's own resolution, else 96 dots per inch.
    const auto millimetres = [](int pixels, int dotsPerMetre) {
        // For example, 300 pixels at 11811 dots per metre give 25.4 mm, as do 96 pixels with no
        // resolution.
        return dotsPerMetre > 0 ? pixels * 1000.0 / dotsPerMetre : pixels * 25.4 / 96;
    };
    pictures_.push_back({row, column, bytes, format, millimetres(image.width(), image.dotsPerMeterX()),
                         millimetres(image.height(), image.dotsPerMeterY())});
    return true;
}

bool TSheetDocument::AddPicture(int row, int column, const QImage &image) {
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return AddPicture(row, column, png);
}

void TSheetDocument::SetHyperlink(int row, int column, const QString &address, const QString &tip,
                                  const QString &text) {
    SetText(row, column, text);
    std::vector<TSheetHyperlink> &links = TouchRow(row).Links;
    TSheetHyperlink link{row, column, XmlSafeText(address), XmlSafeText(tip)};
    // Links mostly carry one tip: kept once, not once a link.
    if (lastTip_ == link.Tip)
        link.Tip = lastTip_;
    lastTip_ = link.Tip;
    // A column holds one link per row, so a second call replaces the first and LinkAt has a single
    // match to find.
    for (TSheetHyperlink &held : links)
        if (held.Column == column) {
            held = link;
            return;
        }
    links.push_back(link);
}

std::vector<TSheetHyperlink> TSheetDocument::Hyperlinks() const {
    std::vector<TSheetHyperlink> links;
    for (const TSheetRowRecord &row : rows_)
        links.insert(links.end(), row.Links.begin(), row.Links.end());
    return links;
}

// Pictures don't touch rows, so they can lie beyond the last one. With cells up to row 4 and a
// picture on row 20 this gives 21, while ForEachRow still passes five rows.
int TSheetDocument::UsedRows() const {
    int rows = usedRows_;
    for (const TSheetPicture &picture : pictures_)
        rows = std::max(rows, picture.Row + 1);
    return rows;
}

int TSheetDocument::UsedColumns() const {
    int columns = usedColumns_;
    for (const TSheetPicture &picture : pictures_)
        columns = std::max(columns, picture.Column + 1);
    return columns;
}

bool TSheetDocument::ForEachRow(const std::function<bool(const TSheetRowRecord &)> &take, QString *error) const {
    bool stopped = false;
    // One record is reused for all spooled rows, so `take` must copy what it wants to keep after
    // it returns.
    TSheetRowRecord spooled;
    const bool read = spool_.ForEach(
        [&](QDataStream &in) {
            in >> spooled;
            return in.status() == QDataStream::Ok && take(spooled);
        },
        &stopped);
    if (!read && !stopped)
        *error = QCoreApplication::translate("TSheetDocument", "The sheet's rows did not come back from the temporary folder");
    if (!read)
        return false;
    // Merges still open to change are held apart from their rows.
    std::map<int, std::vector<TCellRange>> openMerges;
    // Going through merges_ by id keeps the merges of a row in the order they were made.
    for (const auto &[id, merge] : merges_)
        openMerges[merge.FirstRow].push_back(merge);
    TSheetRowRecord withMerges;
    for (const TSheetRowRecord &row : rows_) {
        const auto open = openMerges.find(row.Row);
        if (open == openMerges.end()) {
            if (!take(row))
                return false;
            continue;
        }
        // The merges are added to a copy, since the row itself stays open to change; rows without
        // merges are passed uncopied.
        withMerges = row;
        withMerges.Merges.insert(withMerges.Merges.end(), open->second.begin(), open->second.end());
        if (!take(withMerges))
            return false;
    }
    return true;
}
