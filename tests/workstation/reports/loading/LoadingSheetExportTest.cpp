// The loading report of the fixture fleet's day exported through the report
// window, the files read back by openpyxl and odfpy and converted by LibreOffice.

#include "tests/support/SmallFolder.h"
#include "platform/files/SystemReason.h"
#include "tests/workstation/reports/framework/SheetReader.h"
#include "tests/workstation/reports/loading/LoadingFixture.h"

#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/ReportStatusPanel.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace FixtureFleet;

// An object's line, day rows and totals as printed.
struct TPrintedObject {
    QString Name, Tag;
    std::vector<QStringList> Days; // date, moving, engine on, engine off, run
    QStringList Totals;            // moving, engine on, engine off, run
};

// Views are taken in page order. Memo34 starts an object, Memo19 starts a day row, and the other
// memos append to the last one started, so a row's column order comes from the order of the views
// and not from the two name lists. The object list outlives the page loop, so an object that runs
// on to a second page keeps collecting its days. Views before the first Memo34 are skipped.
std::vector<TPrintedObject> Printed(const TReport &report) {
    static const QStringList dayColumns{"Memo19", "Memo7", "Memo8", "Memo9", "Memo4"};
    static const QStringList totalColumns{"Memo29", "Memo30", "Memo31", "Memo32"};
    std::vector<TPrintedObject> objects;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views) {
            // Trimming drops the blank the band prints before a name; the export test puts it back
            // when it searches column A.
            const QString text = FrViewMemoText(view.Memo).trimmed();
            if (view.Name == QLatin1String("Memo34"))
                objects.push_back({text, view.Tag, {}, {}});
            else if (objects.empty())
                continue;
            else if (view.Name == QLatin1String("Memo19"))
                objects.back().Days.push_back({text});
            else if (dayColumns.contains(view.Name))
                objects.back().Days.back() << text;
            else if (totalColumns.contains(view.Name))
                objects.back().Totals << text;
        }
    return objects;
}

// Seconds of the day of "hh:mm:ss", or of a read-back value ending in one.
double Seconds(const QString &text) {
    // Without a 'T' indexOf gives -1, so mid(0) keeps the whole text. "01:02:03" and a value
    // ending in "T01:02:03" both give 3600 + 120 + 3 = 3723. Text that does not split into three
    // parts gives -1.
    const QString clock = text.mid(text.indexOf(u'T') + 1);
    const QStringList parts = clock.split(u':');
    return parts.size() == 3 ? parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toDouble() : -1;
}

// Returns bare file names sorted by name, so a caller has to join them with the folder again. An
// empty list shows that an export removed its chart pictures.
QStringList PicturesIn(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
}

class LoadingSheetExport : public LoadingTest::TLoadingFixture {
protected:
    // Exports the open report through the window's action and reads back the
    // file the desktop was asked to open.
    void Export(bool excel, QJsonObject &sheet, QString &file) {
        // The count before the export is also the index of the file about to be opened, so
        // value(before) picks this export's file and not an earlier one.
        const qsizetype before = desktop.Opened().size();
        (excel ? window->ActionExport : window->ActionExportOOffice)->trigger();
        // A fatal assertion only returns from this void function, hence the results handed back
        // through references and the caller's ASSERT_NO_FATAL_FAILURE around the call.
        ASSERT_EVENTUALLY_WITHIN(desktop.Opened().size() > before, 20000);
        file = desktop.Opened().value(before);
        sheet = ReadSheetBack(file);
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        EXPECT_FALSE(window->VPanel->isVisible());
        EXPECT_EQ(PicturesIn(folder.path()), QStringList());
    }
};

TEST_F(LoadingSheetExport, EachObjectIsItsTableOfDaysWithTotalsAndItsTwoCharts) {
    // A known text is put on the clipboard first, so that the check after both exports can tell
    // that neither of them replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("the dispatcher's own"));
    Open({TruckIndex, SilentIndex});
    // The printed pages are the expected values: every day row and total in the sheets is compared
    // with what the report itself shows.
    const std::vector<TPrintedObject> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 2u) << messages.Errors.join(u'\n').toStdString();
    QStringList files;
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Calc");
        QJsonObject json;
        QString file;
        ASSERT_NO_FATAL_FAILURE(Export(excel, json, file));
        files << file;
        const TSheet sheet(json);
        EXPECT_EQ(json["title"].toString(), QStringLiteral("Loading"));
        EXPECT_EQ(sheet.Text("A1"), QString());
        EXPECT_EQ(sheet.Text("A2"), QStringLiteral("Vehicle loading report"));
        EXPECT_TRUE(sheet.Merged("A2:D2"));
        EXPECT_EQ(sheet.Type("E2"), "date");
        EXPECT_TRUE(sheet.Merged("E2:F2"));

        // Widths in millimetres; the .xlsx keeps characters of 7 pixels.
        const double widths[] = {20, 33, 36, 33.8, 25, 25};
        // Calc gives back the millimetres as they are. For Excel they become whole pixels at 96
        // per inch and then characters: 20 mm is 75.6, rounded to 76 pixels, and 76 / 7 is about
        // 10.86 characters.
        for (int c = 0; c < 6; ++c) {
            const double width = json["columns"][QString(QChar(u'A' + c))]["width"].toDouble();
            EXPECT_NEAR(width, excel ? std::round(widths[c] * 96 / 25.4) / 7 : widths[c], 0.2) << c;
        }

        const QJsonArray pictures = json["pictures"].toArray();
        ASSERT_EQ(pictures.size(), 4);
        // Runs on across the objects, since the pictures are expected as the day chart and period
        // chart of the first object, then those of the second.
        int next = 0;
        for (const TPrintedObject &object : printed) {
            SCOPED_TRACE(object.Name.toStdString());
            // The list counts from 0 and sheet rows from 1, hence the + 1. A name that is not
            // found gives -1 + 1 = 0, which the next assertion stops before any cell address is
            // built from it.
            const int r = int(sheet.ColumnA().indexOf(u' ' + object.Name)) + 1; // as the band prints it
            ASSERT_GT(r, 2) << sheet.ColumnA().join(u'|').toStdString();
            EXPECT_EQ(sheet.Text(At('A', r - 1)), QString());
            EXPECT_TRUE(sheet.Merged(At('A', r) + u':' + At('D', r)));
            EXPECT_EQ(sheet.Text(At('A', r + 2)), QStringLiteral("Loading by day"));
            EXPECT_TRUE(sheet.Merged(At('A', r + 2) + u':' + At('F', r + 2)));
            // All further rows follow from r. With the name in row 4 the table title is in row 6,
            // the header takes rows 7 and 8, and the first day is in row 9.
            const int header = r + 3;
            const QStringList captions{"Date", "Moving time", "Parking (engine on)", "Parking (engine off)",
                                       "Distance, km", "Loading"};
            for (int c = 0; c < 6; ++c) {
                const char column = char('A' + c);
                EXPECT_EQ(sheet.Text(At(column, header)), captions[c]);
                // The captions of A to E span both header rows; F must stay unmerged, with its
                // caption in the upper row only.
                EXPECT_EQ(sheet.Merged(At(column, header) + u':' + At(column, header + 1)), column != 'F') << column;
                EXPECT_TRUE(sheet.Cell(At(column, header + 1)).contains("border")) << column;
            }
            int row = header + 2;
            for (const QStringList &day : object.Days) {
                SCOPED_TRACE(row);
                EXPECT_EQ(sheet.Text(At('A', row)), day[0]);
                for (int c = 1; c <= 3; ++c) {
                    const char column = char('A' + c);
                    EXPECT_EQ(sheet.Type(At(column, row)), "date") << column;
                    // The sheet holds a real time value and the report a printed text, so both are
                    // turned into seconds and compared with a small tolerance.
                    EXPECT_NEAR(Seconds(sheet.Text(At(column, row))), Seconds(day[c]), 0.01) << column;
                }
                EXPECT_EQ(sheet.Type(At('E', row)), "number");
                EXPECT_DOUBLE_EQ(sheet.Number(At('E', row)), QString(day[4]).replace(u',', u'.').toDouble());
                EXPECT_EQ(sheet.Text(At('F', row)), QString());
                ++row;
            }
            // The loop leaves row just below the last day, which is the total line. The time
            // totals are compared as text, unlike the day cells above, and value() gives an empty
            // string if a total was not printed.
            EXPECT_EQ(sheet.Text(At('A', row)), QStringLiteral("Total:"));
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ(sheet.Text(At(char('A' + c), row)).trimmed(), object.Totals.value(c - 1));
            EXPECT_EQ(sheet.Type(At('E', row)), "number");
            EXPECT_DOUBLE_EQ(sheet.Number(At('E', row)), QString(object.Totals.value(3)).replace(u',', u'.').toDouble());

            // With the total in row 11, the chart title is in row 13, the day chart in 14, the
            // period caption in 15 and the period chart in 16.
            const int title = row + 2, dayChart = row + 3, caption = row + 4, periodChart = row + 5;
            EXPECT_EQ(sheet.Text(At('A', title)), QStringLiteral("Loading over the day"));
            EXPECT_EQ(sheet.Text(At('A', caption)), QStringLiteral("Loading for the period, %"));
            EXPECT_TRUE(sheet.Merged(At('A', caption) + u':' + At('F', caption)));
            EXPECT_TRUE(sheet.Merged(At('A', periodChart) + u':' + At('D', periodChart)));
            for (const int chart : {dayChart, periodChart}) {
                // 40 mm is 40 / 25.4 * 72 = 113.4 points, which the .xlsx keeps as 113.
                EXPECT_NEAR(sheet.Height(chart), excel ? 113 : 40, 0.01) << "40 mm, in whole points in the .xlsx";
                const QJsonObject picture = pictures[next++].toObject();
                EXPECT_EQ(picture["cell"].toString(), At('A', chart));
                const QSize size = chart == dayChart ? TLoadingFormExp::DayChartSize : TLoadingFormExp::PeriodChartSize;
                // The expected chart sizes are in pixels. Excel pictures are read back in pixels
                // too, Calc ones in millimetres, where 96 pixels make 25.4 mm.
                const double scale = excel ? 1 : 25.4 / 96;
                EXPECT_NEAR(picture["width"].toDouble(), size.width() * scale, 0.05);
                EXPECT_NEAR(picture["height"].toDouble(), size.height() * scale, 0.05);
            }
        }
        // 166.5 mm is about 629.3 pixels, so a whole pixel of difference is allowed for Excel.
        EXPECT_NEAR(pictures[0]["width"].toDouble(), excel ? 166.5 * 96 / 25.4 : 166.5, excel ? 1 : 0.2)
            << "the minute chart is 166.5 mm wide";
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the dispatcher's own"));

    // Both files read alike by the spreadsheet program (the export time aside).
    const QStringList csv = ExpectPairsReadAlike(files, folder.path());
    ASSERT_EQ(csv.size(), 2);
    EXPECT_TRUE(csv[0].contains(printed[0].Name)) << csv[0].toStdString();
}

TEST_F(LoadingSheetExport, APictureThatCannotBeInsertedEndsTheExportAndLeavesNoPictureFile) {
    Open({TruckIndex});
    const QStringList opened = desktop.Opened();
    // At status 0 both charts of the single object must already be on disk as pictures.
    // Overwriting one at that moment makes the later insertion fail, while the writing of the
    // charts itself succeeds.
    OnStatus = [this](int code) {
        if (code != 0)
            return;
        const QStringList pictures = PicturesIn(folder.path());
        ASSERT_EQ(pictures.size(), 2);
        QFile broken(folder.filePath(pictures[0]));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("no picture");
    };
    // The error is checked straight after the trigger, without waiting, so the failing export has
    // to finish inside this call.
    window->ActionExportOOffice->trigger();
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains(QStringLiteral("cannot be read"))) << messages.Errors[0].toStdString();
    EXPECT_FALSE(window->VPanel->isVisible());
    EXPECT_EQ(desktop.Opened(), opened) << "nothing half-written is opened";
    EXPECT_EQ(PicturesIn(folder.path()), QStringList());
}

// The disk fills up while the charts are written: the export ends with the
// system's reason, and nothing half-written is opened or left behind.
TEST_F(LoadingSheetExport, AFullDiskEndsTheExportWithTheSystemsReason) {
    TSmallFolder small(16 << 20);
    ASSERT_TRUE(small.Mounted()) << "a file system of its own needs the super-user";
    // Set before the report is opened, so that its chart pictures land on the small disk.
    window->ReportsFolder = small.Path() + u'/';
    // Opened while there is still room, so that the full disk meets the export and not the
    // preparation of the report.
    Open({TruckIndex});
    QFile filler(small.FilePath(QStringLiteral("filler")));
    // Unbuffered, so that a full disk shows at once in the result of write() instead of staying
    // hidden in a buffer. The loop ends at the first block that is not written whole.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    const QStringList opened = desktop.Opened();
    window->ActionExportOOffice->trigger();
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains(SystemReason::OfError(ENOSPC)))
        << messages.Errors[0].toStdString();
    EXPECT_EQ(desktop.Opened(), opened);
    EXPECT_EQ(PicturesIn(small.Path()), QStringList());
}

} // namespace
