#pragma once

#include "platform/sheet/CellNames.h"
#include "platform/sheet/SheetStyle.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

// Kind and style share a word, as a sheet holds a cell for every row and column it uses.
struct TSheetCell {
    enum class TKind : quint8 { Empty, Text, Number, DateTime };
    TKind Kind = TKind::Empty;
    int Style = 0; // index into TSheetDocument::Styles(); 0 is the default style
    double Number = 0; // a number, or a date-time as days since 30.12.1899
    QString Text;
};

// A picture with its top-left corner on a cell, kept as PNG or JPEG bytes.
struct TSheetPicture {
    int Row = 0;
    int Column = 0;
    QByteArray Data;
    QByteArray Format; // "png" or "jpeg"
    double WidthMm = 0;
    double HeightMm = 0;
};

struct TSheetHyperlink {
    int Row = 0;
    int Column = 0;
    QString Address;
    QString Tip;
};

struct TSheetColumn {
    double Width = 0; // millimetres; 0: the reading program's default
    bool Hidden = false;
};

struct TPageMargins {
    double Left = 0; // millimetres
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// An A4 page without header or footer.
struct TPageSetup {
    std::optional<TPageMargins> Margins; // nothing: the reading program's default
    bool Landscape = false;
};

// One sheet in memory, written out whole by WriteXlsx or WriteOds.
class TSheetDocument {
public:
    TSheetDocument();

    QString Title;
    QString SheetName = QStringLiteral("Sheet1");
    TPageSetup Page;

    void SetText(int row, int column, const QString &text);
    void SetNumber(int row, int column, double value);
    void SetDateTime(int row, int column, double serial);
    const TSheetCell *Cell(int row, int column) const; // nullptr where nothing was set

    // Changes the style of every cell of the range.
    void UpdateStyle(const TCellRange &range, const std::function<void(TSheetStyle &)> &change);
    const std::vector<TSheetStyle> &Styles() const { return styles_; }

    // A merge replaces the merges it overlaps; a single cell is not merged.
    void Merge(const TCellRange &range);
    // In the order they were made.
    const std::vector<TCellRange> &Merges() const;

    void SetColumnWidth(int column, double widthMm);
    void SetColumnHidden(int column, bool hidden);
    const std::map<int, TSheetColumn> &Columns() const { return columns_; }

    void SetRowHeight(int row, double heightMm);
    const std::map<int, double> &RowHeights() const { return rowHeights_; }

    // PNG and JPEG bytes are kept as they are, other images become PNG.
    // False for bytes that are no image.
    bool AddPicture(int row, int column, const QByteArray &bytes);
    bool AddPicture(int row, int column, const QImage &image);
    const std::vector<TSheetPicture> &Pictures() const { return pictures_; }

    // The cell shows the text and links to the address.
    void SetHyperlink(int row, int column, const QString &address, const QString &tip, const QString &text);
    const std::vector<TSheetHyperlink> &Hyperlinks() const { return hyperlinks_; }

    int RowCount() const { return int(rows_.size()); }
    int ColumnCount(int row) const { return int(rows_[row].size()); }
    // One past the last row and column anything was put in.
    int UsedRows() const;
    int UsedColumns() const;

private:
    TSheetCell &Touch(int row, int column);
    int Intern(const TSheetStyle &style);
    void RemoveMerge(int id);
    static quint64 CellKey(int row, int column) { return quint64(quint32(row)) << 32 | quint32(column); }

    std::vector<std::vector<TSheetCell>> rows_;
    std::vector<TSheetStyle> styles_;
    QHash<TSheetStyle, int> styleIndex_;
    // Merges are found by the rows they cover, links by their cell, so a
    // sheet grows linearly with what is put in it.
    std::vector<TCellRange> madeMerges_;  // by id; a replaced one stays, not live
    std::vector<bool> liveMerges_;
    std::unordered_map<int, std::vector<int>> mergesByRow_;
    mutable std::vector<TCellRange> merges_; // the live ones, made again when stale
    mutable bool mergesStale_ = false;
    QHash<quint64, std::size_t> linkAt_;
    std::map<int, TSheetColumn> columns_;
    std::map<int, double> rowHeights_;
    std::vector<TSheetPicture> pictures_;
    std::vector<TSheetHyperlink> hyperlinks_;
};
