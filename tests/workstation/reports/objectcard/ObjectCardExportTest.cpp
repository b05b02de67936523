/*
 * Exports object cards from the report window to a spreadsheet and compares the file, read back as
 * JSON, with the expected cells, merges, sizes and picture. The export tests run once for each
 * spreadsheet format and go through the fixture's Export, which opens the card, triggers the
 * action, waits for the desktop to be asked for the file, reads it and deletes it. The checks then
 * look at the parsed sheet alone. Two further tests need no window and cover how the card's
 * picture is scaled, composed and decoded.
 */
#include "CardBench.h"

#include "tests/support/DecimalText.h"
#include "tests/support/Eventually.h"
#include "tests/support/QtPrinters.h"
#include "tests/workstation/reports/framework/SheetReader.h"

#include "workstation/reports/objectcard/ObjectCardPicture.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// A missing sheet part or cell yields an empty object, so it shows as a failed comparison of its
// value and not as a crash.
QJsonObject Cell(const QJsonObject &sheet, const QString &name) { return sheet["cells"][name].toObject(); }

// The cells holding a value, by row.
QMap<int, QStringList> ValueRows(const QJsonObject &sheet) {
    QMap<int, QStringList> rows;
    const QJsonObject cells = sheet["cells"].toObject();
    // The row is what follows the first character of the key, so "C14" counts for row 14. This
    // works for one-letter columns only; the card uses A to F.
    for (auto cell = cells.begin(); cell != cells.end(); ++cell)
        if (cell->toObject().contains("value"))
            rows[cell.key().mid(1).toInt()] << cell.key();
    return rows;
}

class ObjectCardExport : public ::testing::TestWithParam<bool> {
protected:
    // True for the .xlsx run, false for the .ods run.
    bool Excel() const { return GetParam(); }

    // Exports the card of the object through the window's action of the mode
    // and reads the sheet back once the desktop was asked to open it.
    void Export(quint64 objectId, QJsonObject &sheet) {
        // The position 0 is also the number in the file names expected below.
        bench.Open(0, objectId);
        (Excel() ? bench.Window->ActionExport : bench.Window->ActionExportOOffice)->trigger();
        const QString file = bench.Folder.filePath(Excel() ? QStringLiteral("r0.xlsx") : QStringLiteral("r0.ods"));
        // A failed ASSERT leaves only this method, so the tests wrap their calls in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QFile::exists(file));
        ASSERT_EVENTUALLY(bench.Desktop.Opened().contains(file));
        sheet = ReadSheetBack(file);
        // The next export of the same test writes to the same name; without the removal its
        // existence check would pass on the old file.
        QFile::remove(file);
    }

    TCardBench bench;
};

TEST_P(ObjectCardExport, AVehicleFillsFourteenRowsWithTheCardsLayout) {
    QJsonObject sheet;
    ASSERT_NO_FATAL_FAILURE(Export(TCardBench::Vehicle, sheet));
    EXPECT_EQ(sheet["title"].toString(), QStringLiteral("Object card: УАЗ О777ОО"));
    QStringList merges{"A2:D2", "A3:C3", "D3:F3"};
    // Rows 5 to 14 each merge A:B for the label and C:F for the value, which adds 20 ranges to the
    // three of the heading.
    for (int row = 5; row <= 14; ++row)
        merges << QStringLiteral("A%1:B%1").arg(row) << QStringLiteral("C%1:F%1").arg(row);
    QStringList read;
    for (const QJsonValue &merge : sheet["merges"].toArray())
        read << merge.toString();
    // Sorting takes the order of the merges out of the comparison, while a missing, extra or
    // repeated range still fails it.
    merges.sort();
    read.sort();
    EXPECT_EQ(read, merges);

    const QJsonObject title = Cell(sheet, "A2");
    EXPECT_EQ(title["value"].toString(), QStringLiteral("Object card: УАЗ О777ОО"));
    EXPECT_EQ(title["background"].toString(), "C0C0C0");
    EXPECT_EQ(title["font"]["name"].toString(), "Times New Roman");
    EXPECT_EQ(title["font"]["size"].toDouble(), 12);
    EXPECT_TRUE(title["font"]["bold"].toBool());
    const QJsonObject stamp = Cell(sheet, "F2");
    EXPECT_EQ(stamp["type"].toString(), "date");
    EXPECT_EQ(stamp["background"].toString(), "C0C0C0");
    EXPECT_EQ(stamp["align"].toArray(), (QJsonArray{2, 2}));
    EXPECT_EQ(stamp["font"]["size"].toDouble(), 8);
    EXPECT_TRUE(stamp["font"]["bold"].toBool());
    const QJsonObject description = Cell(sheet, "A3");
    // The trailing blank is part of the expected text: cell values are compared untrimmed.
    EXPECT_EQ(description["value"].toString(), QStringLiteral("Служебный "));
    EXPECT_TRUE(description["font"]["bold"].toBool());
    EXPECT_EQ(Cell(sheet, "D3")["background"].toString(), "FFFFFF");

    // Entry i is checked in row i + 5, so "VIN:" at index 7 is A12 with its value in C12. A row
    // added to the card shifts all that follow it.
    const std::pair<const char *, const char *> rows[] = {
        {"Identifier:", "3001"},
        {"Type of object:", "Cargo car"},
        {"Year of manufacture:", "2015"},
        {"SIM card number:", "79005550101"},
        {"Model:", "УАЗ  Патриот"},
        {"Registration number:", "О777ОО 77"},
        {"Engine number:", "ЗМЗ-409"},
        {"VIN:", "XTT~3163^0012"},
        {"Fuel cons. (summer), l/100 km:", "11.5"},
        {"Fuel cons. (winter), l/100 km:", "12.3"},
    };
    for (int i = 0; i < 10; ++i) {
        const QJsonObject label = Cell(sheet, QStringLiteral("A%1").arg(i + 5));
        const QJsonObject value = Cell(sheet, QStringLiteral("C%1").arg(i + 5));
        EXPECT_EQ(label["value"].toString(), QString::fromUtf8(rows[i].first));
        EXPECT_TRUE(label["font"]["bold"].toBool());
        // Numbers are expected as text cells too, so their digits are compared as written.
        EXPECT_EQ(value["type"].toString(), "text") << rows[i].first;
        EXPECT_EQ(value["value"].toString(), InTextSeparator(QString::fromUtf8(rows[i].second)));
        EXPECT_FALSE(value["font"]["bold"].toBool());
        EXPECT_EQ(value["border"].toString(), "808080");
        EXPECT_EQ(value["align"].toArray(), (QJsonArray{1, 2}));
        EXPECT_TRUE(value["wrap"].toBool());
    }
    const QMap<int, QStringList> valueRows = ValueRows(sheet);
    ASSERT_FALSE(valueRows.isEmpty()) << "nothing was read back"; // no last row to ask for
    // The map is ordered by row, so its last key is the lowest row that holds a value.
    EXPECT_EQ(valueRows.lastKey(), 14);

    const QJsonObject columns = sheet["columns"].toObject();
    // Both tables describe the same columns. The widths agree when millimetres are rounded to
    // whole pixels at 96 to the inch and seven pixels make a character: 20 mm is 75.6, so 76
    // pixels, and 76 / 7 = 10.86.
    const double widthsMm[] = {20, 33, 36, 33.8, 25, 28};
    const double widthsChars[] = {10.86, 17.86, 19.43, 18.29, 13.43, 15.14};
    for (int column = 0; column < 6; ++column)
        EXPECT_NEAR(columns[QStringLiteral("ABCDEF").mid(column, 1)].toObject()["width"].toDouble(),
                    Excel() ? widthsChars[column] : widthsMm[column], 0.01);
    const QJsonObject heights = sheet["rows"].toObject();
    // 40 mm is 113.4 points and 2 mm is 5.67; the expected 113 and 5 show that the fraction is
    // dropped, not rounded.
    EXPECT_EQ(heights["3"].toDouble(), Excel() ? 113 : 40); // points, whole in the .xlsx
    EXPECT_EQ(heights["4"].toDouble(), Excel() ? 5 : 2);
    EXPECT_EQ(sheet["page"].toObject()["margins"].toArray(), (QJsonArray{20.0, 5.0, 5.0, 5.0}));

    const QJsonArray pictures = sheet["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0]["cell"].toString(), "D3");
    // The .xlsx size is in pixels, the .ods size in millimetres at 96 pixels to the inch: 281
    // gives 74.35 and 141 gives 37.31.
    EXPECT_NEAR(pictures[0]["width"].toDouble(), Excel() ? 281 : 281 * 25.4 / 96, 0.01);
    EXPECT_NEAR(pictures[0]["height"].toDouble(), Excel() ? 141 : 141 * 25.4 / 96, 0.01);
}

// A vehicle's fourteen rows in between leave nothing behind.
TEST_P(ObjectCardExport, APersonFillsEightRowsTheIdentifierKeepsEveryDigitAndEachExportStartsAfresh) {
    QJsonObject sheet;
    ASSERT_NO_FATAL_FAILURE(Export(TCardBench::Tractor, sheet));
    // A double cannot hold 2^53 + 1 and would give 9007199254740992, so this fails if the
    // identifier passes through one.
    EXPECT_EQ(Cell(sheet, "C5")["value"].toString(), QStringLiteral("9007199254740993"));
    EXPECT_EQ(Cell(sheet, "C14")["value"].toString(), InTextSeparator("0.0"));

    ASSERT_NO_FATAL_FAILURE(Export(TCardBench::Person, sheet));
    const QMap<int, QStringList> rows = ValueRows(sheet);
    // Row 4 holds no value. That the list ends at 8 shows that rows 9 to 14 of the export before
    // are gone.
    EXPECT_EQ(rows.keys(), (QList<int>{2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(Cell(sheet, "A7")["value"].toString(), "Year of birth:") << "the card's rule";
    EXPECT_EQ(Cell(sheet, "C7")["value"].toString(), "1980");
    EXPECT_TRUE(sheet["pictures"].toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ObjectCardExport, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Excel" : "Calc"; });

TEST(ObjectCardPicture, ShrinksOnlyALandscapeTooWideOrAnUprightTooTall) {
    // The box is 281 x 141. 600 x 200 is too wide and gets the height 200 * 281 / 600 = 93.7, cut
    // to 93. For 300 x 290 the height decides, and the width is 300 * 141 / 290 = 145.9, cut to
    // 145. 250 x 200 is within the width and keeps its size though it is taller than the box. A
    // zero side gives the invalid default QSize.
    const std::pair<QSize, QSize> cases[] = {
        {{600, 200}, {281, 93}}, {{200, 100}, {200, 100}}, {{100, 300}, {47, 141}},
        {{250, 200}, {250, 200}}, {{300, 290}, {145, 141}}, {{141, 141}, {141, 141}}, {{0, 10}, {}},
    };
    for (const auto &[picture, drawn] : cases)
        EXPECT_EQ(ObjectCardPicture::DrawnSize(picture), drawn) << picture.width() << "x" << picture.height();
}

TEST(ObjectCardPicture, ComposesOnWhiteCutAtTheBoxAndReadsAnyFormat) {
    QImage red(250, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage box = ObjectCardPicture::Compose(red);
    EXPECT_EQ(box.size(), QSize(281, 141));
    // This is the picture's last column on the box's last row; column 260 below lies beyond the
    // picture's 250.
    EXPECT_EQ(box.pixelColor(249, 140), QColor(Qt::red)) << "drawn as it is, cut at the bottom";
    EXPECT_EQ(box.pixelColor(260, 10), QColor(Qt::white));
    QImage wide(562, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QImage shrunk = ObjectCardPicture::Compose(wide);
    // Column 280 is the box's last, so blue there shows the full width is used; rows 48 and 52 lie
    // on either side of the lower edge at 50.
    EXPECT_EQ(shrunk.pixelColor(280, 48), QColor(Qt::blue));
    EXPECT_EQ(shrunk.pixelColor(280, 52), QColor(Qt::white)) << "562 x 100 fits as 281 x 50";
    EXPECT_TRUE(ObjectCardPicture::Compose(QImage()).isNull());

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    EXPECT_EQ(ObjectCardPicture::Read(png).size(), QSize(250, 200)) << "not JPEG, read as what it is";
    EXPECT_TRUE(ObjectCardPicture::Read(QByteArray::fromHex("FFD8FFE000104A464946")).isNull());
    EXPECT_TRUE(ObjectCardPicture::Read({}).isNull());
}

} // namespace
