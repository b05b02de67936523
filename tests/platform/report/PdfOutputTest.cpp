#include "platform/report/ReportExportFilter.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The first line of each printed page's text after its page footer, e.g. "Стр. 2".
QStringList FootersOf(const QString &file, int pages) {
    QStringList footers;
    for (int p = 1; p <= pages; ++p)
        footers << PdfPageText(file, p).filter("Стр.").value(0);
    return footers;
}

} // namespace

TEST(PdfOutputTest, PdfHoldsThePagesTheirSizeAndTheTextsInOrder) {
    QTemporaryDir dir;
    for (const bool landscape : {false, true}) {
        TMasterDetailReport sample(landscape);
        const int pages = sample.report.PreparedPageCount();
        ASSERT_GE(pages, 2);
        QList<int> progress;
        sample.report.OnProgress = [&](int page) { progress << page; };
        const QString file = dir.filePath(landscape ? "landscape.pdf" : "portrait.pdf");
        sample.report.ExportPdf(file);

        EXPECT_EQ(PdfPageCount(file), pages);
        for (const int page : {1, pages})
            EXPECT_EQ(PdfPageSize(file, page), landscape ? "842 x 595 pts (A4)" : "595 x 842 pts (A4)");
        const QStringList first = PdfPageText(file, 1);
        ASSERT_GE(first.size(), 4);
        EXPECT_EQ(first[0], "Карточка объекта №1");
        EXPECT_EQ(first[1], "1 строка 1 объекта №1");
        EXPECT_EQ(first[2], "2 строка 2 объекта №1");
        EXPECT_EQ(first.last(), "Стр. 1");
        QStringList expected;
        for (int p = 1; p <= pages; ++p)
            expected << QString("Стр. %1").arg(p);
        EXPECT_EQ(FootersOf(file, pages), expected);
        EXPECT_EQ(progress.size(), pages);
    }
}

TEST(PdfOutputTest, AReportWithoutPagesOrAnUnwritableFileIsRefused) {
    QTemporaryDir dir;
    TReport empty;
    EXPECT_THROW(empty.ExportPdf(dir.filePath("empty.pdf")), EReportError);
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.pdf")));
    TMasterDetailReport sample;
    EXPECT_THROW(sample.report.ExportPdf(dir.filePath("missing/folder/r.pdf")), EReportError);
}

// The printer prints into a PDF file here, as no printer is installed.
class PrintTest : public ::testing::Test {
protected:
    QStringList PrintedFooters(const QString &pages, int copies, bool collate) {
        const QString file = dir.filePath(QString("print%1.pdf").arg(++runs));
        sample.report.Printer().setOutputFormat(QPrinter::PdfFormat);
        sample.report.Printer().setOutputFileName(file);
        sample.report.PrintPreparedReport(pages, copies, collate);
        const int count = PdfPageCount(file);
        return FootersOf(file, count);
    }

    QTemporaryDir dir;
    TMasterDetailReport sample;
    int runs = 0;
};

TEST_F(PrintTest, TheReportLaysOutRangesAndCopiesCollatedOrNot) {
    ASSERT_EQ(sample.report.PreparedPageCount(), 3);
    EXPECT_EQ(PrintedFooters("2-3", 2, true), QStringList({"Стр. 2", "Стр. 3", "Стр. 2", "Стр. 3"}));
    EXPECT_EQ(PrintedFooters("2-3", 2, false), QStringList({"Стр. 2", "Стр. 2", "Стр. 3", "Стр. 3"}));
    EXPECT_EQ(PrintedFooters("", 1, false), QStringList({"Стр. 1", "Стр. 2", "Стр. 3"}));
    EXPECT_EQ(PrintedFooters("3", 1, true), QStringList({"Стр. 3"}));
}

TEST_F(PrintTest, PagesTheReportDoesNotHavePrintNothing) {
    for (const char *pages : {"0-2", "2-4", "3-2", "a-b", "1,3"}) {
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
    EXPECT_EQ(ReportPrinting::ChoiceOf(printer).Pages, "");
}

TEST(PrintingTest, WithoutAnInstalledPrinterTheDialogPrintsIntoAPdfFile) {
    ASSERT_FALSE(ReportPrinting::HasInstalledPrinter()) << "the test machine has no printer";
    EXPECT_TRUE(TReport::HasPrinter()) << "Qt's PDF file output counts as a printer";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    TMasterDetailReport sample;
    QString offered, printerShown;
    // The dispatcher keeps the dialog's printer and only names the file.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto *printers = dialog->findChild<QComboBox *>("printers");
        auto *fileName = dialog->findChild<QLineEdit *>("filename");
        ASSERT_TRUE(printers && fileName);
        printerShown = printers->currentText();
        offered = fileName->text();
        fileName->setText(pdf);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    const std::optional<TPrintChoice> choice = sample.report.ShowPrintDialog(nullptr);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(printerShown.contains("PDF")) << printerShown.toStdString();
    EXPECT_TRUE(offered.endsWith("report.pdf")) << offered.toStdString();
    sample.report.PrintPreparedReport(choice->Pages, choice->Copies, choice->Collate);
    EXPECT_EQ(PdfPageCount(pdf), sample.report.PreparedPageCount());
    EXPECT_EQ(PdfPageText(pdf, 1).value(0), "Карточка объекта №1");
}
