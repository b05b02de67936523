/*
 * Checks how TOpenOffice answers its callers: connection and document state, calls without a
 * document, refused cell names, and the number, date and colour conversions. The parameterised
 * tests run once with IsExcel on and once with it off, and judge by return values, EOfficeError
 * and the texts gathered in the messenger. Tests that create a document set up a TDesktopSandbox
 * first and name the file inside its folder; the conversion tests need neither.
 */
#include "DesktopSandbox.h"

#include "workstation/reports/framework/OpenOffice.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

class OpenOfficeTest : public ::testing::TestWithParam<bool> {
protected:
    TRecordingMessenger messenger;
};

TEST_P(OpenOfficeTest, ConnectsWithOrWithoutAnApplicationAndNamesTheFileNoProgramOpens) {
    {
        // The block ends this sandbox before the next one starts, so the second saves the restored
        // environment and not the first one's folders.
        TDesktopSandbox desktop(true);
        TOpenOffice office(&messenger);
        office.IsExcel = GetParam();
        EXPECT_TRUE(office.Connect());
        EXPECT_TRUE(office.IsConnected());
        EXPECT_TRUE(office.Connect()); // connected: true at once
    }
    // The program writes the file itself; a desktop without an application
    // for the type only cannot open it, and the dispatcher is told where it is.
    TDesktopSandbox desktop(false);
    TOpenOffice office(&messenger);
    office.IsExcel = GetParam();
    EXPECT_TRUE(office.Connect());
    ASSERT_TRUE(office.NewDocument("t", desktop.Folder() + "/r1.xls"));
    office.SetCellText("A1", "x", 0);
    // A missing application is no error while the sheet is being filled; it is reported once, at
    // SetVisible, after the file is written.
    EXPECT_TRUE(messenger.Errors.isEmpty());
    office.SetVisible(true);
    const QString file = desktop.Folder() + (GetParam() ? "/r1.xlsx" : "/r1.ods");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(messenger.Errors,
              QStringList{"The spreadsheet was saved as " + file + ", but no program is set to open it."});
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

TEST_P(OpenOfficeTest, NewDocumentConnectsFirstAndDisconnectClearsAll) {
    TDesktopSandbox desktop(true);
    TOpenOffice office(&messenger);
    office.IsExcel = GetParam();
    // Connect is not called first: NewDocument has to make the connection itself.
    ASSERT_TRUE(office.NewDocument("t", desktop.Folder() + "/r1.xls"));
    EXPECT_TRUE(office.IsConnected());
    EXPECT_TRUE(office.HasDocument());
    // Closing drops the document but keeps the connection, so another document could follow; only
    // Disconnect ends both.
    office.CloseDocument();
    EXPECT_FALSE(office.HasDocument());
    EXPECT_TRUE(office.IsConnected());
    office.Disconnect();
    EXPECT_FALSE(office.IsConnected());
}

TEST_P(OpenOfficeTest, WithoutDocumentWritersDoNothingAndSelectingThrows) {
    // No sandbox is needed, since without a document nothing is written or opened.
    TOpenOffice office(&messenger);
    office.IsExcel = GetParam();
    const TOfficeFont font;
    // Operations that need a document do nothing without one.
    office.SetCellText("A1", "x", 1);
    office.SetCellDateTime("A1", 1);
    office.SetCellNumber("A1", 1);
    office.SetCellDateTimeLong("A1", 51);
    office.FormatRange("A1:B2", 0, "", true, true, 2, 2, font, 1, 0xFFFFFF);
    office.SetColumnWidth(1, 100);
    office.SetRowHeight(1, 100);
    office.SetPageMargins(1, 1, 1, 1);
    office.SetVisible(true);
    // Writers with a result report the missing document as false instead of throwing.
    EXPECT_FALSE(office.SetCellString("A1", "x"));
    EXPECT_FALSE(office.PasteAt("A1"));
    // These four reach for the sheet anyway, and the failure reaches the caller.
    EXPECT_THROW(office.SelectRange("A1"), EOfficeError);
    EXPECT_THROW(office.SetPageOrientation(2), EOfficeError);
    EXPECT_THROW(office.InsertPicture("A1", "/nonexistent.png"), EOfficeError);
    EXPECT_THROW(office.AddHyperlink("A1", "https://example.org", "tip", "text"), EOfficeError);
    EXPECT_TRUE(messenger.Errors.isEmpty());
}

TEST_P(OpenOfficeTest, RangeNamesAndBadNames) {
    TDesktopSandbox desktop(true);
    TOpenOffice office(&messenger);
    office.IsExcel = GetParam();
    ASSERT_TRUE(office.NewDocument("t", desktop.Folder() + "/r1.xls"));
    // SetCellString takes a single cell and answers false both for a range and for a malformed
    // name such as "1A", where the digit comes first.
    EXPECT_FALSE(office.SetCellString("A1:B1", "x"));
    EXPECT_TRUE(office.SetCellString("A1", "x"));
    EXPECT_FALSE(office.SetCellString("1A", "x"));
    // The typed writers skip a range quietly.
    EXPECT_NO_THROW(office.SetCellDateTime("A1:B1", 1));
    EXPECT_NO_THROW(office.SetCellNumberFmt("A1:B1", 1));
    // Rows count from 1, so "A0" names no cell.
    EXPECT_THROW(office.SelectRange("A0"), EOfficeError);
    // ZZZZ is column 475254, far beyond the 16384 columns of an Excel sheet. Unlike SetCellString,
    // SetCellText throws on a bad name.
    EXPECT_THROW(office.SetCellText("ZZZZ1", "x", 0), EOfficeError);
    // A document is open this time, so the exception comes from the picture file that does not
    // exist.
    EXPECT_THROW(office.InsertPicture("A1", "/nonexistent.png"), EOfficeError);
    EXPECT_THROW(office.SetColumnWidth(0, 100), EOfficeError);
}

INSTANTIATE_TEST_SUITE_P(BothModes, OpenOfficeTest, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Excel" : "Calc"; });

// A single comma or point counts as the decimal mark under either separator. "1,234.5" holds both
// and gives 0, as do empty text and letters. The nine-digit values guard against lost precision,
// hence the exact comparison.
TEST(OfficeConversions, StrToFloatSafe) {
    struct Case {
        QChar separator;
        const char *text;
        double value;
    } const cases[] = {
        {u'.', "12,5", 12.5},         {u'.', "12.5", 12.5},   {u',', "12,5", 12.5},
        {u',', "12.5", 12.5},         {u',', "1,234.5", 0},   {u'.', "", 0},
        {u'.', "abc", 0},             {u'.', "123456789", 123456789},
        {u'.', "-0.000123456789", -0.000123456789},
    };
    TOpenOffice office;
    for (const Case &c : cases) {
        office.DecimalSeparator = c.separator;
        EXPECT_EQ(office.StrToFloatSafe(c.text), c.value) << c.text << " with " << char(c.separator.unicode());
    }
}

TEST(OfficeConversions, DatesFormatKeysAndColours) {
    EXPECT_EQ(TOpenOffice::StrToDateTimeSafe(""), 0);
    // Day 32 does not exist; a date that cannot be read gives 0, the same as empty text.
    EXPECT_EQ(TOpenOffice::StrToDateTimeSafe("32.01.2024 10:00:00"), 0);
    // The whole part counts days from 1899-12-30, 45356 for 5 March 2024, and noon adds half a
    // day.
    EXPECT_DOUBLE_EQ(TOpenOffice::StrToDateTimeSafe("05.03.2024 12:00:00"), 45356.5);
    TOpenOffice office;
    EXPECT_EQ(office.GetNumberFormatKey(""), 1);
    // Asking again for the same format must return the same key, while different formats get
    // different keys.
    EXPECT_EQ(office.GetNumberFormatKey("0.0"), office.GetNumberFormatKey("0.0"));
    EXPECT_NE(office.GetNumberFormatKey("0.0"), office.GetNumberFormatKey("0"));

    // The lowest and third bytes change places, so 0x0000FF becomes 0xFF0000; green alone and
    // equal bytes stay as they are.
    EXPECT_EQ(ColorToOle(0x0000FF), 0xFF0000u);
    EXPECT_EQ(ColorToOle(0x008000), 0x008000u);
    EXPECT_EQ(ColorToOle(0xC0C0C0), 0xC0C0C0u);
    QPalette palette = QGuiApplication::palette();
    // Three different bytes make a wrong order visible: the system colour must come from the
    // palette as 0x123456.
    palette.setColor(QPalette::Active, QPalette::Text, QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(ColorToOle(clWindowText), 0x123456u);
    EXPECT_EQ(ColorToOle(0x80000000 | 200), 0u); // a system colour nobody knows
}

} // namespace
