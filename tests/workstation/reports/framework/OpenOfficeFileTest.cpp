/*
 * Runs whole exports through TOpenOffice and checks the files on disk, the paths handed to the
 * desktop and the errors shown. FillEveryOperation builds one sheet, which is read back cell by
 * cell in both modes and also converted to CSV. Further tests cover repeated exports to one name
 * and failures that appear only at SetVisible, the call that writes and opens the file. Each test
 * creates its TDesktopSandbox before any TOpenOffice, so the redirected environment covers the
 * object's whole life.
 */
#include "tests/support/Eventually.h"
#include "DesktopSandbox.h"
#include "SheetReader.h"

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Colours keep red in the lowest byte: 0x0000FF reads back as FF0000 in Calc mode. The last flag
// is strike-through, set only in TextFont and checked on A2.
const TOfficeFont TitleFont{"DejaVu Sans", 14, 0x0000FF, true, true, true, false};
const TOfficeFont TextFont{"DejaVu Serif", 9, 0x008000, false, false, false, true};

// One sheet that uses every operation, as an export filter would.
void FillEveryOperation(TOpenOffice &office, const QString &folder) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The name says .xls in
    // both modes; the mode decides whether the file becomes r1.xlsx or r1.ods.
    ASSERT_TRUE(office.NewDocument("Проверка", folder + "/r1.xls"));
    // Lengths are in hundredths of a millimetre: 2000 reads back as a 20 mm margin, and the width
    // 3000 below as 30 mm.
    office.SetPageMargins(2000, 500, 500, 500);
    office.SetPageOrientation(2);
    office.SetColumnWidth(1, 3000);
    office.SetColumnWidth(2, 2500);
    // Columns count from 1, so this is E, and width 0 reads back as hidden.
    office.SetColumnWidth(5, 0);
    office.SetRowHeight(1, 1000);
    // 150 mm is about 425 points, chosen to exceed the 409 that Excel mode allows; Calc mode keeps
    // all 150 mm.
    office.SetRowHeight(3, 15000);

    // The number after the font is the border width and the last argument is the background. A1
    // gets an 808080 border on C0C0C0, while A2 below passes width 0 and must have no border.
    office.FormatRange("A1:D1", 0x808080, "", true, true, 2, 2, TitleFont, 1, 0xC0C0C0);
    office.SetCellText("A1", "Заголовок", 0);
    office.FormatRange("A2", 0x808080, "", false, false, 1, 1, TextFont, 0, 0xFFFFFF);
    // The comma must be understood although the tests set DecimalSeparator to a point: the cell
    // reads back as the number 12.5.
    office.SetCellFloatOrDash("A2", "12,5");
    office.SetCellNumberOrDash("B2", "-");
    office.SetCellText("C2", " -", 0);
    office.FormatRange("D2", 0x808080, "", true, false, 3, 3, TextFont, 1, 0x008000);
    // SetCellText stores this as the number -5, but keeps " -", "=1+1" and "+7 999" as text, so
    // neither a formula nor a phone-like string is evaluated.
    office.SetCellText("D2", "-5", 0);
    office.SetCellText("A3", "=1+1", 0);
    office.SetCellText("B3", "+7 999", 0);
    office.SetCellText("C3", "05.03.2024 10:00:00", 0);
    // No date is passed here, so the text has to be in the cell first; afterwards C3 reads back as
    // a real date with a four-digit year.
    office.SetCellDateTimeLong("C3", 51);
    office.SetCellDateTime("A4", EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    office.SetCellDate("B4", EncodeDate(2024, 3, 5));
    office.SetCellTime("C4", EncodeTime(10, 0, 0));
    // The format changes only what is shown: the cell keeps 7.6 and the CSV shows 8. In the same
    // way E4 keeps 2.25 and shows 2.3.
    office.SetCellNumberFmt("D4", 7.6);
    office.SetCellNumber("E4", 2.25);

    // The arguments after the cell are address, tip and visible text. The ampersand in the address
    // must survive being stored in the file's XML.
    office.AddHyperlink("A6", "https://example.org/map?lat=55.75&lon=37.62", "Показать на карте", "55.75, 37.62");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(folder + "/chart.png");
    office.InsertPicture("B6", folder + "/chart.png");
    QImage pasted(30, 10, QImage::Format_RGB32);
    pasted.fill(Qt::blue);
    // PasteAt takes its picture from the clipboard, so the image must be put there first.
    QGuiApplication::clipboard()->setImage(pasted);
    EXPECT_TRUE(office.PasteAt("C6"));
    // The 1 asks for a border: D6 reads back with a black one although FormatRange never touched
    // that cell.
    office.SetCellText("D6", "в рамке", 1);
}

// A missing cell yields an empty object, not a failure. A check that something is absent, such as
// the border of A2, therefore needs a positive check on the same cell beside it.
QJsonObject Cell(const QJsonObject &sheet, const char *name) { return sheet["cells"][name].toObject(); }

// A null format, the default, skips the format check; an empty but non-null one would still be
// compared.
void ExpectValue(const QJsonObject &sheet, const char *name, const char *type, const QJsonValue &value,
                 const QString &format = QString()) {
    const QJsonObject cell = Cell(sheet, name);
    EXPECT_EQ(cell["type"].toString(), type) << name;
    EXPECT_EQ(cell["value"], value) << name;
    if (!format.isNull()) {
        EXPECT_EQ(cell["format"].toString(), format) << name;
    }
}

class OpenOfficeFileTest : public ::testing::TestWithParam<bool> {
protected:
    // TOpenOffice is given a pointer to this; as a fixture member it outlives every office object
    // in the test body.
    TRecordingMessenger messenger;
};

TEST_P(OpenOfficeFileTest, EveryOperationReadsBackAndTheFileOpensOnce) {
    const bool excel = GetParam();
    TDesktopSandbox desktop(true);
    const QString path = desktop.Folder() + (excel ? "/r1.xlsx" : "/r1.ods");
    {
        TOpenOffice office(&messenger);
        office.IsExcel = excel;
        office.DecimalSeparator = u'.';
        FillEveryOperation(office, desktop.Folder());
        EXPECT_FALSE(QFile::exists(path)); // nothing is written before the sheet is shown
        office.SetVisible(true);
        office.SetVisible(true);
        // The recorder runs in its own process, so its line may arrive after SetVisible returns.
        // The list must hold one path although SetVisible was called twice.
        ASSERT_EVENTUALLY_EQ(desktop.Opened(), QStringList{path});
    }
    ASSERT_TRUE(messenger.Errors.isEmpty()) << messenger.Errors.join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(path)); // the object's end leaves the file alone

    const QJsonObject sheet = ReadSheetBack(path);
    EXPECT_EQ(sheet["title"].toString(), "Проверка");
    EXPECT_EQ(sheet["sheet"].toString(), "Sheet1"); // the tests run untranslated

    ExpectValue(sheet, "A1", "text", "Заголовок");
    ExpectValue(sheet, "A2", "number", 12.5, "0.0");
    ExpectValue(sheet, "B2", "text", "-");
    ExpectValue(sheet, "C2", "text", " -");
    ExpectValue(sheet, "D2", "number", -5);
    ExpectValue(sheet, "A3", "text", "=1+1");
    ExpectValue(sheet, "B3", "text", "+7 999");
    ExpectValue(sheet, "C3", "date", "2024-03-05T10:00:00", "dd.mm.yyyy hh:mm:ss");
    ExpectValue(sheet, "A4", "date", "2024-03-05T10:00:00", "dd.mm.yy hh:mm:ss");
    ExpectValue(sheet, "B4", "date", "2024-03-05T00:00:00", "dd.mm.yy");
    // A time has no day of its own. Calc mode reads back with day zero of the date count,
    // 1899-12-30, while Excel mode gives the bare time.
    ExpectValue(sheet, "C4", "date", excel ? "10:00:00" : "1899-12-30T10:00:00", "hh:mm:ss");
    ExpectValue(sheet, "D4", "number", 7.6, "0");
    ExpectValue(sheet, "E4", "number", 2.25, "0.0");
    ExpectValue(sheet, "A6", "text", "55.75, 37.62");

    const QJsonObject title = Cell(sheet, "A1");
    EXPECT_EQ(sheet["merges"].toArray(), QJsonArray{"A1:D1"});
    EXPECT_EQ(title["background"].toString(), "C0C0C0");
    EXPECT_EQ(title["border"].toString(), "808080");
    EXPECT_EQ(title["align"].toArray(), (QJsonArray{2, 2}));
    EXPECT_TRUE(title["wrap"].toBool());
    const QJsonObject titleFont = title["font"].toObject();
    EXPECT_EQ(titleFont["name"].toString(), "DejaVu Sans");
    EXPECT_EQ(titleFont["size"].toDouble(), 14);
    EXPECT_TRUE(titleFont["bold"].toBool() && titleFont["italic"].toBool() && titleFont["underline"].toBool());
    EXPECT_FALSE(titleFont["strike"].toBool());
    // Excel mode writes fonts black; Calc mode keeps the colour (red).
    EXPECT_EQ(titleFont["color"].toString(), excel ? "000000" : "FF0000");

    const QJsonObject plain = Cell(sheet, "A2");
    EXPECT_FALSE(plain.contains("border")); // border width 0
    EXPECT_EQ(plain["background"].toString(), "FFFFFF");
    EXPECT_EQ(plain["align"].toArray(), (QJsonArray{1, 1}));
    EXPECT_FALSE(plain["wrap"].toBool());
    EXPECT_TRUE(plain["font"]["strike"].toBool());
    EXPECT_EQ(Cell(sheet, "D2")["background"].toString(), "008000");
    EXPECT_EQ(Cell(sheet, "D2")["align"].toArray(), (QJsonArray{3, 3}));
    EXPECT_EQ(Cell(sheet, "D6")["border"].toString(), "000000");

    const QJsonObject columns = sheet["columns"].toObject();
    EXPECT_TRUE(columns["E"]["hidden"].toBool());
    EXPECT_FALSE(columns["A"]["hidden"].toBool());
    const QJsonObject rows = sheet["rows"].toObject();
    if (excel) {
        // 30 mm is 113 pixels: 15.43 characters of the default font, plus the library's padding.
        EXPECT_NEAR(columns["A"]["width"].toDouble(), 16.14, 0.2);
        // 10 mm is 28.35 points, stored as 28.
        EXPECT_EQ(rows["1"].toDouble(), 28);  // whole points
        EXPECT_EQ(rows["3"].toDouble(), 409); // at most 409 points
    } else {
        // Calc mode reads back in millimetres, so 3000 hundredths give exactly 30, and even the
        // tall third row is not limited.
        EXPECT_EQ(columns["A"]["width"].toDouble(), 30);
        EXPECT_EQ(columns["B"]["width"].toDouble(), 25);
        EXPECT_EQ(rows["1"].toDouble(), 10);
        EXPECT_EQ(rows["3"].toDouble(), 150);
    }

    const QJsonObject link = sheet["links"]["A6"].toObject();
    EXPECT_EQ(link["address"].toString(), "https://example.org/map?lat=55.75&lon=37.62");
    EXPECT_EQ(link["tip"].toString(), "Показать на карте");

    const QJsonArray pictures = sheet["pictures"].toArray();
    // This must stop the test on a wrong count, since the next lines index both pictures.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0]["cell"].toString(), "B6");
    EXPECT_EQ(pictures[1]["cell"].toString(), "C6");
    // Excel mode reports pixels, Calc mode millimetres at 96 dots per inch: 40 * 25.4 / 96 is
    // about 10.58.
    if (excel)
        EXPECT_EQ(pictures[0]["width"].toDouble(), 40);
    else
        EXPECT_NEAR(pictures[0]["width"].toDouble(), 40 * 25.4 / 96, 0.01);

    const QJsonObject page = sheet["page"].toObject();
    EXPECT_TRUE(page["landscape"].toBool());
    EXPECT_EQ(page["margins"].toArray(), (QJsonArray{20.0, 5.0, 5.0, 5.0}));
    // Excel mode stores a paper number and leaves the turning to the landscape flag; Calc mode
    // stores the size already turned, 297 wide by 210 high.
    EXPECT_EQ(page["paper"], excel ? QJsonValue(9) : QJsonValue(QJsonArray{297.0, 210.0}));
    EXPECT_FALSE(sheet["header"].toBool());
}

INSTANTIATE_TEST_SUITE_P(BothModes, OpenOfficeFileTest, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "Excel" : "Calc"; });

TEST(OpenOfficeFiles, LibreOfficeReadsBothFormats) {
    TDesktopSandbox desktop(true);
    TRecordingMessenger messenger;
    QStringList files;
    for (const bool excel : {true, false}) {
        // Both passes call their document r1 and save a chart.png, so each mode gets a folder of
        // its own.
        const QString folder = desktop.Folder() + (excel ? "/excel" : "/calc");
        QDir().mkpath(folder);
        TOpenOffice office(&messenger);
        office.IsExcel = excel;
        office.DecimalSeparator = u'.';
        FillEveryOperation(office, folder);
        office.SetVisible(true);
        // Distinct names, so that one conversion run takes both.
        const QString written = folder + (excel ? "/r1.xlsx" : "/r1.ods");
        files << desktop.Folder() + (excel ? "/excel.xlsx" : "/calc.ods");
        // The copy has to come after SetVisible, because the file does not exist before it.
        ASSERT_TRUE(QFile::copy(written, files.last()));
    }
    // The sheet is five columns wide, A to E, so the title row ends in four commas. Only the first
    // four rows are compared; links and pictures follow below them.
    const QStringList csv = ConvertToCsv(files, desktop.Folder());
    // Texts come quoted, numbers and dates as shown.
    for (const QString &text : csv)
        EXPECT_TRUE(text.startsWith("\"Заголовок\",,,,\n"
                                    "12.5,\"-\",\" -\",-5,\n"
                                    "\"=1+1\",\"+7 999\",05.03.2024 10:00:00,,\n"
                                    "05.03.24 10:00:00,05.03.24,10:00:00,8,2.3\n"))
            << text.toStdString();
}

TEST(OpenOfficeFiles, OpenSheetIsNotOverwritten) {
    TDesktopSandbox desktop(true);
    TRecordingMessenger messenger;
    const QString folder = desktop.Folder();
    // Each call uses a new TOpenOffice, so a free name can only be found from what is in the
    // folder, not from anything an earlier object remembers.
    const auto exportOnce = [&] {
        TOpenOffice office(&messenger);
        office.IsExcel = true;
        ASSERT_TRUE(office.NewDocument("t", folder + "/r1.xls"));
        office.SetCellText("A1", "x", 0);
        office.SetVisible(true);
    };
    exportOnce();
    // LibreOffice marks an open document with a lock file of this name beside it. An empty one is
    // enough to make r1.xlsx count as open, so the next export must go to r1_2.xlsx.
    QFile lock(folder + "/.~lock.r1.xlsx#");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    // Taken before the second export, to prove at the end that r1.xlsx was not rewritten.
    const QByteArray first = [&] {
        QFile file(folder + "/r1.xlsx");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    exportOnce();
    // With r1 and r1_2 both locked, the third export has to move on to r1_3.xlsx.
    QFile(folder + "/.~lock.r1_2.xlsx#").open(QIODevice::WriteOnly);
    exportOnce();
    ASSERT_EVENTUALLY_EQ(desktop.Opened(), (QStringList{folder + "/r1.xlsx", folder + "/r1_2.xlsx", folder + "/r1_3.xlsx"}));
    QFile kept(folder + "/r1.xlsx");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), first);
    EXPECT_TRUE(messenger.Errors.isEmpty());
}

TEST(OpenOfficeFiles, FailuresAtShowingAreReported) {
    TDesktopSandbox desktop(true);
    TRecordingMessenger messenger;
    {
        TOpenOffice office(&messenger);
        // This succeeds despite the missing folder because nothing is written until SetVisible,
        // which then reports the full path. IsExcel is left at its default, which gives an .ods
        // file.
        ASSERT_TRUE(office.NewDocument("t", desktop.Folder() + "/missing/folder/r1.xls"));
        office.SetVisible(true);
        ASSERT_EQ(messenger.Errors.size(), 1);
        EXPECT_TRUE(messenger.Errors[0].contains(desktop.Folder() + "/missing/folder/r1.ods"));
    }
    {
        TOpenOffice office(&messenger);
        ASSERT_TRUE(office.NewDocument("t", desktop.Folder() + "/r1.xls"));
        // Removing the list after NewDocument unties the recorder from the type, so the failure
        // can only show when the file is to be opened.
        QFile::remove(desktop.Folder() + "/config/mimeapps.list"); // the program went away meanwhile
        office.SetVisible(true);
        // Both blocks share one messenger, so the count goes on from the first error.
        ASSERT_EQ(messenger.Errors.size(), 2);
        EXPECT_TRUE(messenger.Errors[1].contains(desktop.Folder() + "/r1.ods"));
        // Only the opening failed; the written file must stay for the user.
        EXPECT_TRUE(QFile::exists(desktop.Folder() + "/r1.ods"));
    }
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

} // namespace
