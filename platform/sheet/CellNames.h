#pragma once

#include <QString>
#include <optional>

// A rectangle of cells, rows and columns counted from 0; a single cell has
// First == Last.
struct TCellRange {
    int FirstRow = 0;
    int FirstColumn = 0;
    int LastRow = 0;
    int LastColumn = 0;

    bool IsSingleCell() const { return FirstRow == LastRow && FirstColumn == LastColumn; }
    bool Overlaps(const TCellRange &other) const {
        return FirstRow <= other.LastRow && other.FirstRow <= LastRow && FirstColumn <= other.LastColumn &&
               other.FirstColumn <= LastColumn;
    }
    bool Contains(int row, int column) const {
        return FirstRow <= row && row <= LastRow && FirstColumn <= column && column <= LastColumn;
    }
    bool operator==(const TCellRange &) const = default;
};

// The largest sheet both file formats hold.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;

// Column letters of a column counted from 1: 1 "A", 26 "Z", 27 "AA".
// Empty outside 1..MaxSheetColumns.
QString ColumnLetters(int column);

// "B7", "a3:f3" or "$C$2" read as a range; a range given corner to corner in
// any order is normalised. Nothing for any other text or a cell outside the
// sheet.
std::optional<TCellRange> ParseRangeName(const QString &name);
