/*
 * Checks the sheet model and the two writers that turn it into .ods and .xlsx files. The
 * round-trip tests fill a TSheetDocument, write it in both formats, and let a Python script read
 * the files with odfpy and openpyxl; the script's printed lines are compared with values worked
 * out beside the sheet. That way a mistake in a writer cannot be hidden by a reader that shares
 * it. Other tests cover cell names, merges and links, choosing a free file name, and writes that
 * fail or are killed. The round trips need /usr/bin/python3 with both modules.
 */
#include "platform/sheet/CellNames.h"
#include "platform/files/SystemReason.h"
#include "platform/sheet/OdsWriter.h"
#include "platform/sheet/SheetDocument.h"
#include "platform/sheet/SheetFile.h"
#include "platform/sheet/XlsxWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/KillMidWrite.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

TEST(CellNames, ColumnLettersAndRangeNames) {
    // Column numbers here start at 1, and a number outside 1 to 16384 gives an empty name. XFD is
    // 24 * 676 + 6 * 26 + 4 = 16384.
    const std::pair<int, const char *> letters[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {53, "BA"},
                                                    {16384, "XFD"}, {0, ""}, {16385, ""}};
    for (const auto &[column, name] : letters)
        EXPECT_EQ(ColumnLetters(column), name) << column;

    // Ranges count from 0, in the order first row, first column, last row, last column: B7 is row
    // 6, column 1. Dollar signs are ignored and the corners are put in order, so F5:$A$1 equals
    // A1:F5.
    EXPECT_EQ(ParseRangeName("B7"), (TCellRange{6, 1, 6, 1}));
    EXPECT_EQ(ParseRangeName("a3:f3"), (TCellRange{2, 0, 2, 5}));
    EXPECT_EQ(ParseRangeName("F5:$A$1"), (TCellRange{0, 0, 4, 5}));
    EXPECT_EQ(ParseRangeName("XFD1048576"), (TCellRange{1048575, 16383, 1048575, 16383}));
    // XFE1 and A1048577 lie one past the last column and the last row; A0 lies before the first
    // row.
    for (const char *bad : {"", "A", "7", "A0", "1A", "A1:", "A1:B2:C3", "XFE1", "A1048577", "A 1", "Я1"})
        EXPECT_FALSE(ParseRangeName(bad)) << bad;
}

TEST(SheetDocument, MergesReplaceWhatTheyOverlapAndStylesAreShared) {
    TSheetDocument sheet;
    sheet.Merge({0, 0, 0, 3});
    sheet.Merge({0, 0, 0, 0}); // a single cell is no merge
    sheet.Merge({1, 0, 1, 1});
    sheet.Merge({0, 2, 1, 2}); // overlaps the first
    // The last merge covers column 2 of rows 0 and 1, so it meets the first one at row 0 and
    // removes it. The one in row 1 ends at column 1 and stays. Survivors keep the order in which
    // they were made.
    EXPECT_EQ(sheet.Merges(), (std::vector<TCellRange>{{1, 0, 1, 1}, {0, 2, 1, 2}}));

    sheet.UpdateStyle({0, 0, 9, 9}, [](TSheetStyle &style) { style.Wrap = true; });
    sheet.UpdateStyle({5, 5, 5, 5}, [](TSheetStyle &style) { style.Wrap = true; });
    // A hundred updated cells, one of them updated again to what it already was, leave two
    // entries: equal styles must be stored once.
    EXPECT_EQ(sheet.Styles().size(), 2u);
    EXPECT_EQ(sheet.Cell(9, 9)->Style, sheet.Cell(5, 5)->Style);
}

TEST(SheetDocument, IndexedMergesAndLinksAgreeWithReplacingByScanning) {
    // Many overlapping merges over few rows, as cells are formatted again and again.
    TSheetDocument sheet;
    // The plain model to compare with: remove whatever the new range overlaps, then append it.
    std::vector<TCellRange> expected;
    // A fixed seed repeats the same ranges on each run, so a failure can be reproduced.
    std::uint32_t seed = 7;
    const auto next = [&seed](int below) {
        // Unsigned arithmetic wraps by definition. The shift drops the low bits, which repeat
        // quickly in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(below));
    };
    for (int i = 0; i < 3000; ++i) {
        const int row = next(40), column = next(12);
        // Braces evaluate from left to right, so the order of the two calls is fixed and the
        // sequence does not depend on the compiler. Ranges are one to three rows high and one to
        // four columns wide.
        const TCellRange range{row, column, row + next(3), column + next(4)};
        sheet.Merge(range);
        // A single cell changes nothing, even inside an existing merge, so the model skips it.
        if (!range.IsSingleCell()) {
            std::erase_if(expected, [&](const TCellRange &merge) { return merge.Overlaps(range); });
            expected.push_back(range);
        }
        // Looking now and then stops the test near the first difference instead of after 3000
        // merges.
        if (i % 500 == 0) {
            ASSERT_EQ(sheet.Merges(), expected) << i;
        }
    }
    EXPECT_EQ(sheet.Merges(), expected);

    // The second pass sets a link again on the same 100 cells, so its addresses, ending in 1, must
    // replace the first ones and add no entries.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 100; ++row)
            sheet.SetHyperlink(row, row % 3, QString("https://example.org/%1/%2").arg(row).arg(pass), "tip", "text");
    ASSERT_EQ(sheet.Hyperlinks().size(), 100u) << "a cell holds one link, the last one set";
    for (const TSheetHyperlink &link : sheet.Hyperlinks())
        EXPECT_EQ(link.Address, QString("https://example.org/%1/1").arg(link.Row));
}

TEST(SheetFiles, AnOpenSpreadsheetIsNotTheNameToWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r1.ods");
    EXPECT_EQ(FreeSpreadsheetName(path), path);
    // The temporary QFile closes at the end of the statement and leaves an empty lock file. The
    // lock alone makes the name taken: r1.ods itself does not exist.
    QFile(dir.filePath(".~lock.r1.ods#")).open(QIODevice::WriteOnly);
    EXPECT_EQ(FreeSpreadsheetName(path), dir.filePath("r1_2.ods"));
    // The next name is locked too, so the search has to go on to _3 rather than try one
    // alternative.
    QFile(dir.filePath(".~lock.r1_2.ods#")).open(QIODevice::WriteOnly);
    EXPECT_EQ(FreeSpreadsheetName(path), dir.filePath("r1_3.ods"));
}

TEST(SheetFiles, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    TSheetDocument sheet;
    sheet.SetText(0, 0, "x");
    // The folder does not exist, so both writers fail whatever the extension says.
    for (const auto write : {WriteXlsx, WriteOds}) {
        QString error;
        EXPECT_FALSE(write(sheet, dir.filePath("missing/r1.xlsx"), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // A folder in the way of the final name: the write fails at the rename and nothing is left behind.
    QDir(dir.path()).mkdir("r2.ods");
    QString error;
    EXPECT_FALSE(WriteOds(sheet, dir.filePath("r2.ods"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"r2.ods"});
}

TEST(SheetFiles, AShortWriteFailsAndKeepsTheOldFile) {
    QTemporaryDir dir;
    TSheetDocument sheet;
    sheet.SetText(0, 0, "x");
    for (const QString name : {"r.xlsx", "r.ods"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        ASSERT_TRUE(WriteFileText(path, "the previous file"));
        QString error;
        {
            // The inner braces end the limit before the file is read back. Active() is asserted
            // first because without a limit in force the write would simply succeed.
            TFileSizeLimit limit(64);
            ASSERT_TRUE(limit.Active());
            EXPECT_FALSE((name.endsWith("xlsx") ? WriteXlsx : WriteOds)(sheet, path, &error));
        }
        // the system's reason, as every other writer gives it
        EXPECT_TRUE(error.contains(SystemReason::OfError(EFBIG))) << error.toStdString();
        // The old text survives only if the new file is built under another name and put in place
        // when it is complete.
        EXPECT_EQ(FileText(path), "the previous file");
    }
    // Just r.xlsx and r.ods remain, so the two failed writes left no temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// An export killed mid-write leaves its temporary files; the next export
// into the same folder removes them, and nothing of its own stays.
TEST(SheetFiles, WhatAKilledExportLeavesIsRemovedByTheNextExportToTheFolder) {
    TSheetDocument sheet;
    // 16,000 different texts make the write last long enough to be killed partway.
    for (int row = 0; row < 2000; ++row)
        for (int column = 0; column < 8; ++column)
            sheet.SetText(row, column, QString("cell %1 %2").arg(row).arg(column));
    for (const QString name : {"k.xlsx", "k.ods"}) {
        SCOPED_TRACE(name.toStdString());
        const auto write = name.endsWith("xlsx") ? WriteXlsx : WriteOds;
        // A complete export into the first folder gives the file size by which the kill points are
        // spread. The second folder starts empty and takes the killed exports.
        QTemporaryDir measured, dir;
        QString error;
        ASSERT_TRUE(write(sheet, measured.filePath(name), &error)) << error.toStdString();
        const QString path = dir.filePath(name);
        const auto export_ = [&](int) {
            QString failure;
            write(sheet, path, &failure);
        };
        // Killed at points all through the write, then as soon as it has
        // begun until a writer has left its files: a quick export may end
        // between two looks at the folder.
        KillMidWrite(path, 12, QFileInfo(measured.filePath(name)).size(), export_, TLeftovers::Keep);
        // Whatever lies in the folder besides the finished file, hidden files included. The
        // finished file is left out because an export may end before it is killed.
        const auto others = [&] {
            QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            names.removeAll(name);
            return names;
        };
        // Up to 100 more tries, ending at the first one that leaves something. With no leftovers
        // the final check would have nothing to prove.
        for (int round = 0; round < 100 && others().isEmpty(); ++round)
            KillMidWrite(path, 1, 0, export_, TLeftovers::Keep);
        ASSERT_FALSE(others().isEmpty()); // the rounds killed writers that left files
        ASSERT_TRUE(write(sheet, path, &error)) << error.toStdString();
        EXPECT_EQ(others(), QStringList());
    }
}

TEST(SheetFiles, TextsThatXmlCannotCarryStillGiveAReadableFile) {
    QTemporaryDir dir;
    TSheetDocument sheet;
    // XML 1.0 allows neither U+0001 nor U+FFFF, so both must be dropped and "a" meets "b". The
    // double space, tab and line break are legal but easily lost, since OpenDocument folds plain
    // white space in a paragraph.
    sheet.SetText(0, 0, QString("a\x01") + QChar(0xFFFF) + "b  c\td\ne");
    QString error;
    ASSERT_TRUE(WriteOds(sheet, dir.filePath("t.ods"), &error)) << error.toStdString();
    ASSERT_TRUE(WriteXlsx(sheet, dir.filePath("t.xlsx"), &error)) << error.toStdString();
    QProcess reader;
    // The script joins the paragraphs of the .ods cell with a line break, so a break written as a
    // new paragraph counts as the same text. It prints with repr, which keeps tabs and breaks
    // visible and each value on one line.
    reader.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "from odf.opendocument import load\nfrom odf import table, teletype\n"
                  "cell = load(sys.argv[1]).spreadsheet.getElementsByType(table.TableCell)[0]\n"
                  "print(repr('\\n'.join(teletype.extractText(p) for p in cell.childNodes)))\n"
                  "print(repr(openpyxl.load_workbook(sys.argv[2]).active['A1'].value))\n",
                  dir.filePath("t.ods"), dir.filePath("t.xlsx")});
    reader.waitForFinished(-1);
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
    // value() gives an empty string when the script printed too little, so the comparison fails
    // instead of reading past the list.
    EXPECT_EQ(lines.value(0), "'ab  c\\td\\ne'");
    EXPECT_EQ(lines.value(1), "'ab  c\\td\\ne'");
}

// Far more rows than any buffer on the way holds: each row reads back whole
// and in its place, the merged link included, from both files.
TEST(SheetFiles, ManyRowsReadBackAsWritten) {
    constexpr int Rows = 3000;
    QTemporaryDir dir;
    TSheetDocument sheet;
    QStringList expected;
    for (int row = 0; row < Rows; ++row) {
        const QString address = QString("https://example.org/?q=%1").arg(row);
        sheet.SetText(row, 0, QString("row %1").arg(row));
        // Columns B to E become one cell, and the link goes to its first column, which carries the
        // content of a merge. The number follows in F.
        sheet.Merge({row, 1, row, 4});
        sheet.SetHyperlink(row, 1, address, "tip", QString("place %1").arg(row));
        sheet.SetNumber(row, 5, row * 0.5);
        // Halves are exact with one decimal, and Python's repr prints them the same way: row 3
        // gives "1.5" and row 4 gives "2.0".
        expected << QString("row %1|place %1|%2|%3").arg(row).arg(address, QString::number(row * 0.5, 'f', 1));
    }
    QString error;
    ASSERT_TRUE(WriteOds(sheet, dir.filePath("m.ods"), &error)) << error.toStdString();
    ASSERT_TRUE(WriteXlsx(sheet, dir.filePath("m.xlsx"), &error)) << error.toStdString();
    QProcess reader;
    // In the .ods the cells hidden by the merge have another element type, so the first three
    // table cells of a row are A, B and F. openpyxl returns all six columns, and a row of any
    // other width stops the script with an error.
    reader.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "from odf.opendocument import load\nfrom odf import table, text, teletype\n"
                  "for row in load(sys.argv[1]).spreadsheet.getElementsByType(table.TableRow):\n"
                  "    a, b, f = row.getElementsByType(table.TableCell)[:3]\n"
                  "    print('|'.join([teletype.extractText(a), teletype.extractText(b),\n"
                  "        b.getElementsByType(text.A)[0].getAttribute('href'), repr(float(f.getAttribute('value')))]))\n"
                  "print('--')\n"
                  "for a, b, c, d, e, f in openpyxl.load_workbook(sys.argv[2]).active.iter_rows():\n"
                  "    print('|'.join([a.value, b.value, b.hyperlink.target, repr(float(f.value))]))\n",
                  dir.filePath("m.ods"), dir.filePath("m.xlsx")});
    reader.waitForFinished(-1);
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    // A line with "--" stands between the rows of the .ods and those of the .xlsx.
    const QStringList files = QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split("\n--\n");
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].split('\n'), expected);
    EXPECT_EQ(files[1].split('\n'), expected);
}

// Widths and heights as the readers take them: the .ods in millimetres; the .xlsx width in characters of the
// default font's 7-pixel digit at 96 dpi (Excel's own rounding), its heights in points.
TEST(SheetFiles, ColumnWidthsAndRowHeightsReadBackAsAsked) {
    const double widths[] = {45, 27, 27, 20.8, 26.4, 28, 5};
    const double heights[] = {10, 2, 40, 7.5};
    QTemporaryDir dir;
    TSheetDocument sheet;
    for (int column = 0; column < 7; ++column) {
        sheet.SetColumnWidth(column, widths[column]);
        // ColumnLetters counts from 1 and the sheet from 0, hence the + 1.
        sheet.SetText(0, column, ColumnLetters(column + 1) + "1");
    }
    for (int row = 0; row < 4; ++row) {
        sheet.SetRowHeight(row, heights[row]);
        // The texts go one row below the heights, so the sheet has a fifth row with no height of
        // its own, which must not show up among the four read back.
        sheet.SetText(row + 1, 0, QString("A%1").arg(row + 2));
    }
    QString error;
    ASSERT_TRUE(WriteOds(sheet, dir.filePath("s.ods"), &error)) << error.toStdString();
    ASSERT_TRUE(WriteXlsx(sheet, dir.filePath("s.xlsx"), &error)) << error.toStdString();
    QProcess reader;
    // Prints four lines: widths and heights of the .ods, then of the .xlsx, in millimetres. For
    // the .xlsx a 45 mm column is 170.08 pixels; stored as 170 it reads back as 44.98 mm.
    reader.start("/usr/bin/python3",
                 {"-c",
                  "import sys, math, openpyxl\n"
                  "from odf.opendocument import load\nfrom odf import table, style\n"
                  "mm = lambda text: float(text[:-2]) * {'mm': 1, 'cm': 10, 'in': 25.4, 'pt': 25.4 / 72}[text[-2:]]\n"
                  "doc = load(sys.argv[1])\n"
                  "props = {s.getAttribute('name'): dict((k[1], v) for c in s.childNodes for k, v in c.attributes.items())\n"
                  "         for s in doc.automaticstyles.getElementsByType(style.Style)}\n"
                  "sizes = lambda kind, key: [mm(props[e.getAttribute('stylename')][key])\n"
                  "    for e in doc.spreadsheet.getElementsByType(kind) if e.getAttribute('stylename') in props\n"
                  "    and key in props[e.getAttribute('stylename')]]\n"
                  "print(*sizes(table.TableColumn, 'column-width'))\n"
                  "print(*sizes(table.TableRow, 'row-height'))\n"
                  "ws = openpyxl.load_workbook(sys.argv[2]).active\n"
                  "px = lambda w: math.trunc((256 * w + math.trunc(128 / 7)) / 256 * 7)\n"
                  "print(*[px(ws.column_dimensions[c].width) * 25.4 / 96 for c in 'ABCDEFG'])\n"
                  "print(*[ws.row_dimensions[r].height * 25.4 / 72 for r in range(1, 5)])\n",
                  dir.filePath("s.ods"), dir.filePath("s.xlsx")});
    reader.waitForFinished(-1);
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
    // About 0.26 mm, the tolerance for both formats, since the .xlsx width is taken in whole
    // pixels.
    constexpr double Pixel = 25.4 / 96;
    for (const int format : {0, 1}) {
        SCOPED_TRACE(format ? "xlsx" : "ods");
        const QStringList readWidths = lines.value(format * 2).split(' ');
        const QStringList readHeights = lines.value(format * 2 + 1).split(' ');
        // The script counts column elements and ignores repeat counts, so the two neighbouring 27
        // mm columns must be written separately to make seven.
        ASSERT_EQ(readWidths.size(), 7);
        ASSERT_EQ(readHeights.size(), 4);
        for (int column = 0; column < 7; ++column)
            EXPECT_NEAR(readWidths[column].toDouble(), widths[column], Pixel) << column;
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(readHeights[row].toDouble(), heights[row], Pixel) << row;
    }
}

} // namespace

// A sheet far longer than the rows it keeps in memory, written as the
// exporters write it: cells, numbers, bold, two-row merges made a few rows
// late, a link and a tip on every row, a few rows with a height. Both files
// read back with every row whole and in its place.
TEST(SheetFiles, RowsWrittenLateAndLinksOnEveryRowReadBackFromALongSheet) {
    constexpr int Rows = 60;
    QTemporaryDir dir;
    // The loop reaches back three rows at most, for the style, so with the current row it touches
    // four, the number given here.
    TSheetDocument sheet(4);
    QStringList expected;
    for (int row = 0; row < Rows; ++row) {
        sheet.SetText(row, 0, QString("row %1").arg(row));
        // The space and the fragment make the address one that the two formats store differently,
        // as the two expected lists show.
        sheet.SetHyperlink(row, 1, QString("https://example.org/?q=%1 x#at%1").arg(row), QString("tip %1").arg(row % 3),
                           QString("place %1").arg(row));
        if (row >= 1)
            sheet.SetNumber(row - 1, 3, (row - 1) * 0.25);
        if (row >= 2 && row % 2 == 0) {
            // Made at even rows for the two rows before, so the last pair is 56 and 57; rows 58
            // and 59 stay unmerged.
            sheet.Merge({row - 2, 4, row - 1, 5});
            sheet.SetText(row - 2, 4, QString("pair %1").arg(row - 2));
        }
        // Styles the row three back: at row 4 that is row 1, which turns bold. Odd rows up to 55
        // end up bold, and rows 57 to 59 are not reached.
        if (row >= 3)
            sheet.UpdateStyle({row - 3, 0, row - 3, 0}, [row](TSheetStyle &style) { style.Font.Bold = row % 2 == 0; });
        if (row % 5 == 0)
            sheet.SetRowHeight(row, 10);
    }
    // The number runs one row late, so the last row gets its own after the loop.
    sheet.SetNumber(Rows - 1, 3, (Rows - 1) * 0.25);
    EXPECT_THROW(sheet.SetText(0, 0, "late"), std::logic_error) << "a row that went out cannot change silently";
    // Each arg() fills the lowest marker left, %4 to %7 after the address, so the "%20" inside the
    // address counts as marker 20 and stays. Row 2 ends in "tip 2|0.5|pair 2 A3|": the merge
    // starts in row 3 when counted from 1, and there is no height.
    for (int row = 0; row < Rows; ++row)
        expected << QString("row %1|%2|place %1|%3|tip %4|%5|%6|%7")
                        .arg(row)
                        .arg(row < Rows - 3 && row % 2 == 1 ? "bold" : "")
                        .arg(QString("https://example.org/?q=%1").arg(row) + "%20x#at" + QString::number(row))
                        .arg(row % 3)
                        .arg(row * 0.25)
                        .arg(row % 2 == 0 && row < Rows - 2 ? QString("pair %1 A%2").arg(row).arg(row + 1) : "")
                        .arg(row % 5 == 0 ? "10" : "");
    QString error;
    ASSERT_TRUE(WriteOds(sheet, dir.filePath("l.ods"), &error)) << error.toStdString();
    ASSERT_TRUE(WriteXlsx(sheet, dir.filePath("l.xlsx"), &error)) << error.toStdString();
    QProcess reader;
    // openpyxl counts from 1, so 1, 2, 4 and 5 are columns A, B, D and E, and a merge must span E
    // to F over two rows. It returns the address and the fragment apart, and the script joins them
    // with "#". Heights come in points and are turned back into whole millimetres.
    reader.start("/usr/bin/python3",
                 {"-c",
                  "import sys, openpyxl\n"
                  "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                  "merges = {m.min_row: m for m in ws.merged_cells.ranges}\n"
                  "for r in range(1, ws.max_row + 1):\n"
                  "    a, b, d, e = (ws.cell(r, c) for c in (1, 2, 4, 5))\n"
                  "    m = merges.get(r)\n"
                  "    ok = m and (m.min_col, m.max_row, m.max_col) == (5, r + 1, 6)\n"
                  "    h = ws.row_dimensions[r].height\n"
                  "    print('|'.join([a.value, 'bold' if a.font.b else '', b.value,\n"
                  "        b.hyperlink.target + '#' + b.hyperlink.location, b.hyperlink.tooltip, '%g' % d.value,\n"
                  "        '%s A%d' % (e.value, m.min_row) if ok else '', '%g' % round(h * 25.4 / 72) if h else '']))\n",
                  dir.filePath("l.xlsx")});
    reader.waitForFinished(-1);
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split('\n'), expected);

    // The .ods: texts, links with their tips, numbers and the merges' spans, row by row.
    reader.start("/usr/bin/python3",
                 {"-c",
                  "import sys\n"
                  "from odf.opendocument import load\nfrom odf import table, text, teletype\n"
                  "for row in load(sys.argv[1]).spreadsheet.getElementsByType(table.TableRow):\n"
                  "    cells = []\n"
                  "    for c in row.childNodes:\n"
                  "        cells += [c] * int(c.getAttribute('numbercolumnsrepeated') or 1)\n"
                  "    a, b, d, e = (cells[i] for i in (0, 1, 3, 4))\n"
                  "    link = b.getElementsByType(text.A)[0]\n"
                  "    span = e.getAttribute('numberrowsspanned') if e.qname[1] == 'table-cell' else None\n"
                  "    print('|'.join([teletype.extractText(a), teletype.extractText(b), link.getAttribute('href'),\n"
                  "        link.getAttribute('title'), '%g' % float(d.getAttribute('value')),\n"
                  "        teletype.extractText(e) + ' ' + span + e.getAttribute('numbercolumnsspanned') if span else '']))\n",
                  dir.filePath("l.ods")});
    reader.waitForFinished(-1);
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    QStringList odsExpected;
    // Here the address keeps its plain space, and boldness and heights are not compared. "22" is
    // two rows and two columns spanned, so row 4 ends in "pair 4 22". The second row of a pair has
    // a covered cell there and gives nothing.
    for (int row = 0; row < Rows; ++row)
        odsExpected << QString("row %1|place %1|https://example.org/?q=%1 x#at%1|tip %2|%3|%4")
                           .arg(row)
                           .arg(row % 3)
                           .arg(row * 0.25)
                           .arg(row % 2 == 0 && row < Rows - 2 ? QString("pair %1 22").arg(row) : "");
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed().split('\n'), odsExpected);
}
