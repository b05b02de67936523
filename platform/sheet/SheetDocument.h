#pragma once

#include "platform/files/RecordSpool.h"
#include "platform/sheet/CellNames.h"
#include "platform/sheet/SheetStyle.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <deque>
#include <map>
#include <optional>
#include <set>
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

// A sheet row as the writers take it: its cells by column, its height, the
// links in it and the merges that start on it.
struct TSheetRowRecord {
    int Row = 0;
    std::vector<TSheetCell> Cells;
    std::optional<double> Height; // millimetres; nothing: the reading program's default
    std::vector<TSheetHyperlink> Links;
    std::vector<TCellRange> Merges; // in the order they were made

    const TSheetHyperlink *LinkAt(int column) const;
};

// One sheet, written out whole by WriteXlsx or WriteOds. Only the latest rows
// stay in memory: rows more than a window below the last one touched go to
// a temporary file, so a sheet's memory does not grow with its rows. The
// window is the reach of a writer that goes back to rows it has passed;
// changing a row that went out throws std::logic_error.
class TSheetDocument {
public:
    static constexpr int DefaultKeptRows = 1024;
    explicit TSheetDocument(int keptRows = DefaultKeptRows);
    ~TSheetDocument();

    QString Title;
    QString SheetName = QStringLiteral("Sheet1");
    TPageSetup Page;

    void SetText(int row, int column, const QString &text);
    void SetNumber(int row, int column, double value);
    void SetDateTime(int row, int column, double serial);
    const TSheetCell *Cell(int row, int column) const; // nullptr where nothing was set or the row went out

    // Changes the style of every cell of the range.
    void UpdateStyle(const TCellRange &range, const std::function<void(TSheetStyle &)> &change);
    const std::vector<TSheetStyle> &Styles() const { return styles_; }

    // A merge replaces the merges it overlaps; a single cell is not merged.
    void Merge(const TCellRange &range);
    // Those of the rows still in memory, in the order they were made.
    std::vector<TCellRange> Merges() const;

    void SetColumnWidth(int column, double widthMm);
    void SetColumnHidden(int column, bool hidden);
    const std::map<int, TSheetColumn> &Columns() const { return columns_; }

    void SetRowHeight(int row, double heightMm);
    // Every height any row was given.
    const std::set<double> &RowHeights() const { return heights_; }

    // PNG and JPEG bytes are kept as they are, other images become PNG.
    // False for bytes that are no image.
    bool AddPicture(int row, int column, const QByteArray &bytes);
    bool AddPicture(int row, int column, const QImage &image);
    const std::vector<TSheetPicture> &Pictures() const { return pictures_; }

    // The cell shows the text and links to the address.
    void SetHyperlink(int row, int column, const QString &address, const QString &tip, const QString &text);
    // Those of the rows still in memory.
    std::vector<TSheetHyperlink> Hyperlinks() const;

    // One past the last row and column anything was put in.
    int UsedRows() const;
    int UsedColumns() const;

    // Every row from the first to the last touched, in order, until `take`
    // says no more. False when that was `take`, or when rows that went out
    // do not read back (*error says why).
    bool ForEachRow(const std::function<bool(const TSheetRowRecord &)> &take, QString *error) const;

private:
    TSheetRowRecord &TouchRow(int row);
    TSheetCell &Touch(int row, int column);
    int Intern(const TSheetStyle &style);
    void RemoveMerge(int id);
    void SendOutRows(int below);

    int keptRows_;
    std::deque<TSheetRowRecord> rows_; // from row sentOut_ on
    int sentOut_ = 0;
    TRecordSpool spool_;
    std::vector<TSheetStyle> styles_;
    QHash<TSheetStyle, int> styleIndex_;
    // Merges of the rows in memory by the order they were made, and found by
    // the rows they cover, so a sheet grows linearly with what is put in it.
    std::map<int, TCellRange> merges_;
    int nextMerge_ = 0;
    std::unordered_map<int, std::vector<int>> mergesByRow_;
    std::map<int, TSheetColumn> columns_;
    std::set<double> heights_;
    std::vector<TSheetPicture> pictures_;
    QString lastTip_;
    int usedRows_ = 0;
    int usedColumns_ = 0;
};
