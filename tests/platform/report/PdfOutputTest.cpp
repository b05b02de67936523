/*
 * Exports and prints prepared reports into PDF files in temporary folders, then reads those files
 * back for page count, page size, text and drawn pixels. The sample reports prepare their pages
 * while they are constructed, so a test that needs another page window sets it first. The number
 * of pages painted per part is a setting outside the report: a guard object changes it for one
 * scope, which lets a test compare the same report painted in different ways. The printing tests
 * point the report's own printer at a PDF file and examine the sheets in the same manner, and the
 * last ones cover the way from the print dialog to the range, copies and collation that the report
 * prints with.
 */
#include "platform/report/PdfOutput.h"
#include "platform/files/SystemReason.h"
#include "platform/report/ReportExportFilter.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/platform/report/PageFileFixtures.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SmallFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The first line of each printed page's text after its page footer, e.g. "Стр. 2".
QStringList FootersOf(const QString &file, int pages) {
    // A page without a footer adds an empty string, so the list has one entry per page and a
    // missing footer shows at its own position instead of shifting the later ones.
    QStringList footers;
    for (int p = 1; p <= pages; ++p)
        footers << PdfPageText(file, p).filter("Стр.").value(0);
    return footers;
}

// Every page's size and text, as a reader sees them.
QStringList PagesOf(const QString &file) {
    // Size and text of a page go into one string, so comparing two such lists compares page count,
    // order, sizes and texts at once.
    QStringList pages;
    for (int p = 1; p <= PdfPageCount(file); ++p)
        pages << PdfPageSize(file, p) + '\n' + PdfPageText(file, p).join('\n');
    return pages;
}

// While it lives, the PDF output paints parts of `pages` pages.
class TPartsOf {
public:
    // The setting in force is saved before the body changes it, so guards in nested scopes undo
    // each other in the right order.
    explicit TPartsOf(int pages) : before_(PdfOutput::PagesPerPart()) { PdfOutput::SetPagesPerPart(pages); }
    ~TPartsOf() { PdfOutput::SetPagesPerPart(before_); }
    // A copy would put the saved setting back a second time, possibly after someone else changed
    // it.
    TPartsOf(const TPartsOf &) = delete;
    TPartsOf &operator=(const TPartsOf &) = delete;

private:
    int before_;
};

// Every page as poppler draws it, at a low resolution.
QList<QImage> DrawnPages(const QString &file) {
    // The images are read into memory below, so they outlive this folder, which is removed on
    // return.
    QTemporaryDir dir;
    // At 72 dots per inch a pixel is one PDF point, enough to tell whether the lines of a frame
    // are there while comparisons stay cheap.
    ToolOutput("pdftoppm", {"-r", "72", "-gray", file, dir.filePath("page")});
    QList<QImage> pages;
    // pdftoppm pads the page numbers in its file names to equal width, so order by name is page
    // order even past page 9.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files, QDir::Name))
        pages << QImage(dir.filePath(name));
    return pages;
}

// Rows of framed cells, alike on every page; a row starts with an unfilled
// box and an empty cell, so a page's first strokes are lines.
class TFramedTable {
public:
    // 200 rows of 20 pixels make 4000 pixels of content, several pages full of like rows and a
    // last one with the rest.
    TFramedTable() : rows_("Rows", 200) {
        report.AddDataset(&rows_);
        TReportView box = Memo("Box", 4, 4, 12, 12, "");
        box.Kind = TReportView::TKind::Rectangle;
        TReportView empty = Memo("Empty", 20, 0, 200, 20, "");
        TReportView total = Memo("Total", 220, 0, 300, 20, "Итого");
        empty.Frame.Lines = total.Frame.Lines = TReportFrame::All;
        report.Template.Pages << Page(
            {Band(TReportBand::TType::MasterData, "Row", 20, "Rows", {box, empty, total})});
        report.PrepareReport();
    }

    TReport report;

private:
    TUserDataset rows_;
};

// Pages of a picture of noise, `side` pixels square, which no compression
// makes small: a large PDF of few pages, and as large a part of it.
class TPictureReport {
public:
    // Rows of 900 pixels do not fit twice on a page, so the number of rows is also the number of
    // pages.
    TPictureReport(int pages, int side) : rows_("Rows", pages) {
        // At a side of 800 the raw picture is 800 x 800 x 3 = 1,920,000 bytes, more than the small
        // disks of the tests below hold.
        QImage noise(side, side, QImage::Format_RGB32);
        // The fixed seed gives the same noise on each run, so the file sizes the tests depend on
        // do not vary.
        QRandomGenerator random(125);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                noise.setPixel(x, y, random.generate() | 0xFF000000u);
        TReportView picture = Memo("Picture", 20, 0, 600, 600, "");
        picture.Kind = TReportView::TKind::Picture;
        picture.Picture = noise;
        report.AddDataset(&rows_);
        report.Template.Pages << Page({Band(TReportBand::TType::MasterData, "Row", 900, "Rows", {picture})});
        report.PrepareReport();
    }

    TReport report;

private:
    TUserDataset rows_;
};

} // namespace

TEST(PdfOutputTest, PdfHoldsThePagesTheirSizeAndTheTextsInOrder) {
    QTemporaryDir dir;
    for (const bool landscape : {false, true}) {
        TMasterDetailReport sample(landscape);
        const int pages = sample.report.PreparedPageCount();
        // With one page, the first and the last would be the same and the order of the footers
        // would prove nothing.
        ASSERT_GE(pages, 2);
        QList<int> progress;
        sample.report.OnProgress = [&](int page) { progress << page; };
        const QString file = dir.filePath(landscape ? "landscape.pdf" : "portrait.pdf");
        sample.report.ExportPdf(file);

        EXPECT_EQ(PdfPageCount(file), pages);
        for (const int page : {1, pages})
            EXPECT_EQ(PdfPageSize(file, page), landscape ? "842 x 595 pts (A4)" : "595 x 842 pts (A4)");
        const QStringList first = PdfPageText(file, 1);
        // The texts are reached by index below, so a page with too few lines has to end the test
        // here.
        ASSERT_GE(first.size(), 4);
        EXPECT_EQ(first[0], "Карточка объекта №1");
        EXPECT_EQ(first[1], "1 строка 1 объекта №1");
        EXPECT_EQ(first[2], "2 строка 2 объекта №1");
        EXPECT_EQ(first.last(), "Стр. 1");
        QStringList expected;
        for (int p = 1; p <= pages; ++p)
            expected << QString("Стр. %1").arg(p);
        EXPECT_EQ(FootersOf(file, pages), expected);
        // Progress is told once per page; the numbers passed are not compared here.
        EXPECT_EQ(progress.size(), pages);
    }
}

// A long report is painted in parts on several threads and joined; the
// reader sees the document one painter makes, in memory or paged out, and a
// strict checker finds nothing wrong with it.
TEST(PdfOutputTest, PagesPaintedInPartsMakeTheDocumentOnePainterMakes) {
    // The two ways to a PDF: a direct export, and a print through the report's printer. The print
    // takes pages 2-3 twice, uncollated, which makes four sheets in the order 2, 2, 3, 3, so
    // repeated pages cross the joins between parts as well.
    const std::function<void(TReport &, const QString &)> outputs[] = {
        [](TReport &report, const QString &file) { report.ExportPdf(file); },
        [](TReport &report, const QString &file) {
            report.Printer().setOutputFormat(QPrinter::PdfFormat);
            report.Printer().setOutputFileName(file);
            report.PrintPreparedReport("2-3", 2, false);
        },
    };
    QTemporaryDir dir;
    int run = 0;
    for (const auto &output : outputs)
        for (const bool landscape : {false, true})
            for (const int window : {50, 1}) {
                // Has to stand before the sample, whose pages are prepared under this window: with
                // 50 they stay in memory, with 1 they go to a page file.
                TSmallPageWindow small(window);
                TMasterDetailReport sample(landscape);
                // The run number keeps the files of the 2 x 2 x 2 = 8 combinations apart.
                const QString whole = dir.filePath(QString("whole%1.pdf").arg(++run));
                output(sample.report, whole);
                const QString parted = dir.filePath(QString("parted%1.pdf").arg(run));
                {
                    // One page per part gives the most joins. The inner scope ends the setting
                    // before the next combination paints its whole document.
                    TPartsOf single(1);
                    output(sample.report, parted);
                }
                const QStringList pages = PagesOf(whole);
                ASSERT_GE(pages.size(), 3) << run;
                EXPECT_EQ(PagesOf(parted), pages) << run;
                EXPECT_EQ(ToolOutput("qpdf", {"--check", parted}).contains("No syntax or stream encoding errors"),
                          true)
                    << run;
                // Hidden files are listed too, so a part file left behind under a dotted name
                // would be counted.
                EXPECT_EQ(QDir(small.Folder.path()).entryList(QDir::Files | QDir::Hidden).size(), window == 1 ? 1 : 0)
                    << "only the page file stays " << run;
            }
}

// A stop while the parts are painted leaves the file that was there and no
// part behind.
TEST(PdfOutputTest, AStopWhilePartsArePaintedKeepsThePreviousFile) {
    TPartsOf single(1);
    // A window of 50 keeps the sample in memory, so no page file hides a forgotten part when the
    // folder is checked for emptiness below.
    TSmallPageWindow small(50);
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    {
        // The block closes the file, so its bytes are on disk before the export meets it.
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    TMasterDetailReport sample;
    // An exception thrown from the progress event is the stop. At 2 the report is neither
    // untouched nor finished.
    sample.report.OnProgress = [](int page) {
        if (page == 2)
            throw EReportError("stopped");
    };
    // The exception has to reach the caller with its type, although pages are painted on several
    // threads.
    EXPECT_THROW(sample.report.ExportPdf(file), EReportError);
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
    // The exact list also rules out a half-written PDF under another name beside the old file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
    EXPECT_EQ(QDir(small.Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Every page draws as every other does, frames included, whether it starts
// the document, starts a part or follows another page.
TEST(PdfOutputTest, EveryPageDrawsAlikePartsOrNot) {
    TFramedTable table;
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.pdf"), parted = dir.filePath("parted.pdf");
    table.report.ExportPdf(whole);
    {
        TPartsOf single(1);
        table.report.ExportPdf(parted);
    }
    const QList<QImage> pages = DrawnPages(whole);
    // Three pages are the least that give a full page besides the first one to compare with it.
    ASSERT_GE(pages.size(), 3);
    // Two null images compare equal, so without this check a failed drawing would pass as pages
    // that are alike.
    ASSERT_FALSE(pages[0].isNull());
    // The loop stops before the last page, which holds the remaining rows and may be shorter than
    // the first.
    for (qsizetype p = 1; p + 1 < pages.size(); ++p)
        EXPECT_TRUE(pages[p] == pages[0]) << "full page " << p + 1 << " against page 1";
    const QList<QImage> parts = DrawnPages(parted);
    ASSERT_EQ(parts.size(), pages.size());
    for (qsizetype p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(parts[p] == pages[p]) << "page " << p + 1 << " painted in parts";
}

// Where the temporary folder takes no part files, or not all of them, the
// pages go straight into the PDF.
TEST(PdfOutputTest, WhereTheTemporaryFolderCannotTakeThePartsThePdfIsMadeInOnePart) {
    TPartsOf single(1);
    TSmallPageWindow window(50);
    TPictureReport sample(4, 800);
    // 1 << 20 is 1 MiB, less than one raw picture of the sample, so the disk runs full while parts
    // are written.
    TSmallFolder small(1 << 20);
    ASSERT_TRUE(small.Mounted()) << "a file system of its own needs the super-user";
    // In the first folder no file can be created at all; in the second one creation works and
    // writing fails later.
    const QString folders[] = {window.Folder.filePath("missing"), small.Path()};
    QTemporaryDir dir;
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        // Set after the sample was prepared, so the folder matters to the export alone. The PDF
        // itself goes to an ordinary temporary folder with room for it.
        TPreparedPages::SetFolder(folder);
        const QString file = dir.filePath("report.pdf");
        int told = 0;
        // The highest number is kept instead of a count of calls, which leaves open whether pages
        // are told again once the parts are given up.
        sample.report.OnProgress = [&](int pages) { told = std::max(told, pages); };
        sample.report.ExportPdf(file);
        EXPECT_EQ(PdfPageCount(file), 4);
        EXPECT_EQ(DrawnPages(file).size(), 4);
        EXPECT_EQ(told, 4);
        EXPECT_EQ(QDir(small.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A disk too small for the PDF, in parts or not, fails the export with the
// system's reason, and leaves no file behind.
TEST(PdfOutputTest, AFullDiskNamesItsReason) {
    TSmallPageWindow window(50);
    TPictureReport sample(4, 800);
    const QString reason = SystemReason::OfError(ENOSPC);
    // With 64 the four pages fit into one part; with 1 they make four parts that are joined.
    for (const int pagesPerPart : {64, 1}) {
        SCOPED_TRACE(pagesPerPart);
        TPartsOf parts(pagesPerPart);
        // A new disk of 65,536 bytes for each pass, so nothing from the first attempt takes room
        // from the second.
        TSmallFolder small(64 << 10);
        ASSERT_TRUE(small.Mounted()) << "a file system of its own needs the super-user";
        // Caught by hand because the message is examined. Its end alone is compared, which leaves
        // the wording before the system's reason free.
        try {
            sample.report.ExportPdf(small.FilePath("report.pdf"));
            ADD_FAILURE() << "a PDF larger than its disk was taken as written";
        } catch (const EReportError &error) {
            EXPECT_TRUE(error.Message().endsWith(reason)) << error.Message().toStdString();
        }
        EXPECT_EQ(QDir(small.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST(PdfOutputTest, AReportWithoutPagesOrAnUnwritableFileIsRefused) {
    QTemporaryDir dir;
    // Nothing was prepared, so there are no pages, and the refusal has to come before the file is
    // created.
    TReport empty;
    EXPECT_THROW(empty.ExportPdf(dir.filePath("empty.pdf")), EReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
    TMasterDetailReport sample;
    EXPECT_THROW(sample.report.ExportPdf(dir.filePath("missing/folder/r.pdf")), EReportError);
}

// The printer prints into a PDF file here, as no printer is installed.
class PrintTest : public ::testing::Test {
protected:
    // Prints into a newly numbered file, so a result cannot be mistaken for that of an earlier
    // call, and returns the footers in sheet order. Copies count as sheets of their own: "2-3"
    // twice has to report progress four times and give four pages.
    QStringList PrintedFooters(const QString &pages, int copies, bool collate) {
        const QString file = dir.filePath(QString("print%1.pdf").arg(++runs));
        sample.report.Printer().setOutputFormat(QPrinter::PdfFormat);
        sample.report.Printer().setOutputFileName(file);
        int painted = 0;
        sample.report.OnProgress = [&](int) { ++painted; };
        sample.report.PrintPreparedReport(pages, copies, collate);
        const int count = PdfPageCount(file);
        EXPECT_EQ(painted, count) << "only the sheets printed are painted";
        return FootersOf(file, count);
    }

    QTemporaryDir dir;
    TMasterDetailReport sample;
    int runs = 0;
};

TEST_F(PrintTest, TheReportLaysOutRangesAndCopiesCollatedOrNot) {
    // The ranges and footers below are written for exactly three pages.
    ASSERT_EQ(sample.report.PreparedPageCount(), 3);
    // Collated copies repeat the whole range; uncollated ones repeat each page before the next. An
    // empty range text stands for the whole report.
    EXPECT_EQ(PrintedFooters("2-3", 2, true), QStringList({"Стр. 2", "Стр. 3", "Стр. 2", "Стр. 3"}));
    EXPECT_EQ(PrintedFooters("2-3", 2, false), QStringList({"Стр. 2", "Стр. 2", "Стр. 3", "Стр. 3"}));
    EXPECT_EQ(PrintedFooters("", 1, false), QStringList({"Стр. 1", "Стр. 2", "Стр. 3"}));
    EXPECT_EQ(PrintedFooters("3", 1, true), QStringList({"Стр. 3"}));
}

TEST_F(PrintTest, PagesTheReportDoesNotHavePrintNothing) {
    // For a report of three pages: a start before page 1, an end past page 3, a range backwards,
    // text without numbers, and a list, which is not a form the range text takes.
    for (const char *pages : {"0-2", "2-4", "3-2", "a-b", "1,3"}) {
        // The passes share one name, which works because none of them may leave a file there.
        const QString file = dir.filePath("bad.pdf");
        sample.report.Printer().setOutputFormat(QPrinter::PdfFormat);
        sample.report.Printer().setOutputFileName(file);
        EXPECT_THROW(sample.report.PrintPreparedReport(pages, 1, false), EReportError) << pages;
        EXPECT_FALSE(QFile::exists(file)) << pages;
    }
}

TEST(PrintingTest, TheDialogOffersAFileThePagesOfTheReportCopiesAndCollation) {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // The dialog is prepared but not shown. The 7 is the page count, which becomes both the upper
    // limit and the end of the range first offered.
    ReportPrinting::PrepareDialog(dialog, 7);
    for (const auto option : {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintPageRange,
                              QAbstractPrintDialog::PrintCollateCopies})
        EXPECT_TRUE(dialog.testOption(option));
    EXPECT_EQ(dialog.minPage(), 1);
    EXPECT_EQ(dialog.maxPage(), 7);
    EXPECT_EQ(dialog.fromPage(), 1);
    EXPECT_EQ(dialog.toPage(), 7);
}

TEST(PrintingTest, TheDialogChoiceBecomesTheRangeText) {
    QPrinter printer;
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    printer.setCollateCopies(true);
    const TPrintChoice range = ReportPrinting::ChoiceOf(printer);
    EXPECT_EQ(range.Pages, "2-3");
    EXPECT_EQ(range.Copies, 2);
    EXPECT_TRUE(range.Collate);
    printer.setPrintRange(QPrinter::AllPages);
    // The empty text is the same form that PrintPreparedReport takes for all pages.
    EXPECT_EQ(ReportPrinting::ChoiceOf(printer).Pages, "");
}

TEST(PrintingTest, WithoutAnInstalledPrinterTheDialogPrintsIntoAPdfFile) {
    ASSERT_FALSE(ReportPrinting::HasInstalledPrinter()) << "the test machine has no printer";
    EXPECT_TRUE(TReport::HasPrinter()) << "Qt's PDF file output counts as a printer";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    TMasterDetailReport sample;
    // Filled by the timer's function. ShowPrintDialog blocks in the dialog's event loop, so the
    // function is queued beforehand and runs once that loop is turning.
    QString offered, printerShown;
    // The dispatcher keeps the dialog's printer and only names the file.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // These are object names inside Qt's own print dialog, so the lookup depends on how Qt
        // builds it.
        auto *printers = dialog->findChild<QComboBox *>("printers");
        auto *fileName = dialog->findChild<QLineEdit *>("filename");
        ASSERT_TRUE(printers && fileName);
        printerShown = printers->currentText();
        // The offered name has to be read before the line below replaces it.
        offered = fileName->text();
        fileName->setText(pdf);
        // Pressing OK closes the dialog and lets ShowPrintDialog return the choice.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    const std::optional<TPrintChoice> choice = sample.report.ShowPrintDialog(nullptr);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(printerShown.contains("PDF")) << printerShown.toStdString();
    EXPECT_TRUE(offered.endsWith("report.pdf")) << offered.toStdString();
    // The file name is not among the arguments; it reaches the print through the report's printer,
    // which the dialog has set up.
    sample.report.PrintPreparedReport(choice->Pages, choice->Copies, choice->Collate);
    EXPECT_EQ(PdfPageCount(pdf), sample.report.PreparedPageCount());
    EXPECT_EQ(PdfPageText(pdf, 1).value(0), "Карточка объекта №1");
}
