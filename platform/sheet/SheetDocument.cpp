#include "platform/sheet/SheetDocument.h"

#include "platform/sheet/XmlText.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

TSheetDocument::TSheetDocument() { Intern(TSheetStyle()); }

TSheetCell &TSheetDocument::Touch(int row, int column) {
    if (row >= int(rows_.size()))
        rows_.resize(row + 1);
    std::vector<TSheetCell> &cells = rows_[row];
    if (column >= int(cells.size()))
        cells.resize(column + 1);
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

void TSheetDocument::SetDateTime(int row, int column, double serial) {
    SetNumber(row, column, serial);
    rows_[row][column].Kind = TSheetCell::TKind::DateTime;
}

const TSheetCell *TSheetDocument::Cell(int row, int column) const {
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(rows_[row].size()))
        return nullptr;
    return &rows_[row][column];
}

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
            TSheetStyle style = styles_[cell.Style];
            change(style);
            const int index = Intern(style);
            changed.emplace_back(cell.Style, index);
            cell.Style = index;
        }
}

void TSheetDocument::Merge(const TCellRange &range) {
    if (range.IsSingleCell())
        return;
    for (int row = range.FirstRow; row <= range.LastRow; ++row) {
        const auto found = mergesByRow_.find(row);
        if (found == mergesByRow_.end())
            continue;
        const std::vector<int> ids = found->second; // RemoveMerge changes the row's list
        for (const int id : ids)
            if (madeMerges_[std::size_t(id)].Overlaps(range))
                RemoveMerge(id);
    }
    const int id = int(madeMerges_.size());
    madeMerges_.push_back(range);
    liveMerges_.push_back(true);
    for (int row = range.FirstRow; row <= range.LastRow; ++row)
        mergesByRow_[row].push_back(id);
    if (!mergesStale_)
        merges_.push_back(range);
}

void TSheetDocument::RemoveMerge(int id) {
    const TCellRange &merge = madeMerges_[std::size_t(id)];
    for (int row = merge.FirstRow; row <= merge.LastRow; ++row)
        std::erase(mergesByRow_[row], id);
    liveMerges_[std::size_t(id)] = false;
    mergesStale_ = true;
}

const std::vector<TCellRange> &TSheetDocument::Merges() const {
    if (mergesStale_) {
        merges_.clear();
        for (std::size_t id = 0; id < madeMerges_.size(); ++id)
            if (liveMerges_[id])
                merges_.push_back(madeMerges_[id]);
        mergesStale_ = false;
    }
    return merges_;
}

void TSheetDocument::SetColumnWidth(int column, double widthMm) { columns_[column].Width = widthMm; }

void TSheetDocument::SetColumnHidden(int column, bool hidden) { columns_[column].Hidden = hidden; }

void TSheetDocument::SetRowHeight(int row, double heightMm) { rowHeights_[row] = heightMm; }

bool TSheetDocument::AddPicture(int row, int column, const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return false;
    if (format != "png" && format != "jpeg")
        return AddPicture(row, column, image);
    // Sized as the spreadsheet programs size it: by the picture's own resolution, else 96 dots per inch.
    const auto millimetres = [](int pixels, int dotsPerMetre) {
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
    TSheetHyperlink link{row, column, XmlSafeText(address), XmlSafeText(tip)};
    // Links mostly carry one tip: kept once, not once a link.
    if (!hyperlinks_.empty() && hyperlinks_.back().Tip == link.Tip)
        link.Tip = hyperlinks_.back().Tip;
    const auto found = linkAt_.constFind(CellKey(row, column));
    if (found != linkAt_.constEnd()) {
        hyperlinks_[found.value()] = link;
        return;
    }
    linkAt_.insert(CellKey(row, column), hyperlinks_.size());
    hyperlinks_.push_back(link);
}

int TSheetDocument::UsedRows() const {
    int rows = int(rows_.size());
    for (const TCellRange &merge : Merges())
        rows = std::max(rows, merge.LastRow + 1);
    if (!rowHeights_.empty())
        rows = std::max(rows, rowHeights_.rbegin()->first + 1);
    for (const TSheetPicture &picture : pictures_)
        rows = std::max(rows, picture.Row + 1);
    return rows;
}

int TSheetDocument::UsedColumns() const {
    int columns = 0;
    for (const std::vector<TSheetCell> &cells : rows_)
        columns = std::max(columns, int(cells.size()));
    for (const TCellRange &merge : Merges())
        columns = std::max(columns, merge.LastColumn + 1);
    if (!columns_.empty())
        columns = std::max(columns, columns_.rbegin()->first + 1);
    for (const TSheetPicture &picture : pictures_)
        columns = std::max(columns, picture.Column + 1);
    return columns;
}
