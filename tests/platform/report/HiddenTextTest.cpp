#include "tests/platform/report/OutputFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A filled view laid over views before it (a parking row's place over the
// trip columns) hides their text: the PDF carries only what the page shows.
TEST(HiddenTextTest, TextUnderALaterFilledViewIsLeftOutOfThePdf) {
    TReportView speed = Memo("Speed", 120, 0, 100, 20, "77.7");
    TReportView fuel = Memo("Fuel", 220, 0, 80, 20, "12.5");
    TReportView place = Memo("Place", 0, 0, 220, 20, "Площадь");
    place.FillColor = clWhite;
    TReportView below = Memo("Below", 0, 0, 300, 20, "Под заливкой");
    TReportView over = Memo("Over", 0, 0, 300, 20, "Над заливкой");
    TReportView band = Memo("Band", 0, 20, 300, 20, "Рядом");
    TReport report;
    report.Template.Pages << Page({Band(TReportBand::TType::ReportTitle, "Title", 40, {},
                                        {below, speed, fuel, place, over, band})});
    report.PrepareReport();
    QTemporaryDir dir;
    const QString file = dir.filePath("hidden.pdf");
    report.ExportPdf(file);
    const QString text = PdfPageText(file, 1).join('\n');
    EXPECT_FALSE(text.contains("77.7")) << text.toStdString();
    EXPECT_FALSE(text.contains("Под заливкой")) << text.toStdString();
    for (const char *shown : {"12.5", "Площадь", "Над заливкой", "Рядом"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << '\n' << text.toStdString();
}
