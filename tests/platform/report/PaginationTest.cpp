/*
 * Prepares small reports on A4 pages and checks where their views land: a header that moves with
 * its first row, a band split over several pages, a picture clipped at the page edge and a
 * template page the hook leaves out. Each test builds its template from the fixture helpers, calls
 * PrepareReport and then reads the prepared pages. Placed turns these into strings with pages
 * counted from 1, and ExpectNothingBelowTheBottomMargin holds each view's lower edge against
 * BodyBottom. The split test also reads its text back from the exported PDF.
 */
#include "tests/platform/report/OutputFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TType = TReportBand::TType;

constexpr double BodyBottom = 1123 - 38; // A4 portrait less the bottom margin

// The names on each page in order, "page:name".
QStringList Placed(const TReport &report) {
    QStringList out;
    for (qsizetype p = 0; p < report.Prepared().Pages.size(); ++p)
        for (const TReportView &view : report.Prepared().Pages[p].Views)
            out << QString("%1:%2").arg(p + 1).arg(view.Name);
    return out;
}

void ExpectNothingBelowTheBottomMargin(const TReport &report) {
    // The slack of 1e-6 lets through a view that ends at 1085 but for a rounding error; a view a
    // thousandth of a pixel lower still fails.
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            EXPECT_LE(view.Y + view.Height, BodyBottom + 1e-6) << view.Name.toStdString();
}

} // namespace

TEST(PaginationTest, HeadersGoWithTheirFirstRowAndRepeatOnEveryPageTheirSectionGoesOnTo) {
    const struct {
        const char *What;
        int Filler;          // 50-pixel rows before the section
        int Rows;            // 30-pixel rows of the section
        bool Repeat;
        // Headers printed in the whole report. Between 38 and 1085 there is room for 34 bands of
        // 30 pixels, a header and 33 rows, so 70 rows with a repeated header fall into 33, 33 and
        // 4 and need three headers.
        int Heads;
        QStringList FirstRowsOfPages;
    } cases[] = {
        // 20 filler rows end at 1038: the 30-pixel header fits, its first row does not.
        {"header kept with its row", 20, 2, false, 1, {"1:Fill", "2:Head"}},
        {"header at the page top stays", 0, 40, false, 1, {"1:Head", "2:Row"}},
        {"repeated header", 0, 70, true, 3, {"1:Head", "2:Head", "3:Head"}},
        {"repeated header after a moved one", 20, 40, true, 2, {"1:Fill", "2:Head", "3:Head"}},
    };
    for (const auto &c : cases) {
        TReport report;
        TUserDataset filler("Filler", c.Filler), rows("Rows", c.Rows);
        report.AddDataset(&filler);
        report.AddDataset(&rows);
        TReportBand header = Band(TType::MasterHeader, "H", 30, {}, {Memo("Head", 0, 0, 200, 30, "columns [PAGE#]")});
        header.Repeat = c.Repeat;
        report.Template.Pages << Page({
            Band(TType::MasterData, "F", 50, "Filler", {Memo("Fill", 0, 0, 200, 50, "[LINE#]")}),
            header,
            Band(TType::MasterData, "D", 30, "Rows", {Memo("Row", 0, 0, 200, 30, "[LINE#]")}),
            Band(TType::MasterFooter, "DF", 30, {}, {Memo("Foot", 0, 0, 200, 30, "end")}),
        });
        report.PrepareReport();
        QStringList firsts;
        // value(0) gives a default view for a page without views, so an empty page shows up as a
        // missing name instead of an access out of range.
        for (qsizetype p = 0; p < report.Prepared().Pages.size(); ++p)
            firsts << QString("%1:%2").arg(p + 1).arg(report.Prepared().Pages[p].Views.value(0).Name);
        // Only the pages a case names are compared; the counts below cover the rest.
        EXPECT_EQ(firsts.mid(0, c.FirstRowsOfPages.size()), c.FirstRowsOfPages) << c.What;
        // The number of rows must match the dataset exactly: a row lost at a page break or printed
        // again on the next page changes it.
        const QStringList placed = Placed(report);
        EXPECT_EQ(placed.filter(":Row").size(), c.Rows) << c.What;
        EXPECT_EQ(placed.filter(":Head").size(), c.Heads) << c.What;
        // A header printed on a page shows that page's number.
        for (qsizetype p = 0; p < report.Prepared().Pages.size(); ++p)
            for (const TReportView &view : report.Prepared().Pages[p].Views) {
                if (view.Name == "Head") {
                    // After 20 filler rows the header ends up on page 2 and must read "columns 2";
                    // a text worked out before the move would still say "columns 1".
                    EXPECT_EQ(view.Memo.join(QString()).remove(ParagraphEnd), QString("columns %1").arg(p + 1)) << c.What;
                }
            }
        ExpectNothingBelowTheBottomMargin(report);
    }
}

TEST(PaginationTest, ABandTallerThanAPageIsSplitBetweenLinesAndItsTextIsAllInThePdf) {
    // The lines are numbered so that one lost, repeated or out of order at a page break makes the
    // comparison fail.
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QString("строка %1 длинного текста").arg(i);
    TReport report;
    TReportView text = Memo("Text", 0, 40, 400, 20, "[TEXT]");
    text.Stretch = true;
    text.Frame.Lines = TReportFrame::All;
    // A second stretched memo beside the text makes the split deal with two views of the band, one
    // of them with far less text than the other.
    TReportView side = Memo("Side", 420, 0, 100, 20, "сбоку");
    side.Stretch = true;
    side.Frame.Lines = TReportFrame::All;
    TReportBand band = Band(TType::MasterData, "Long", 60, {}, {Memo("Caption", 0, 0, 400, 30, "Начало"), text, side});
    band.Stretch = true;
    report.Template.Pages << Page({band, Band(TType::ReportSummary, "S", 20, {}, {Memo("After", 0, 0, 100, 20, "конец")})});
    report.OnGetValue = [&](const QString &name, TReportValue &value) {
        if (name == "TEXT")
            value = TReportValue::Text(lines.join('\n'));
    };
    report.PrepareReport();
    // Three pages mean at least one piece of the band has a break both above and below it.
    ASSERT_GE(report.PreparedPageCount(), 3);
    ExpectNothingBelowTheBottomMargin(report);
    // The pieces of the text keep the name "Text" on each page, so their lines, gathered in page
    // order, must give the source list again. A line wrapped in two would fail as well.
    QStringList printed;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views)
            if (view.Name == "Text")
                for (const QString &line : view.Memo)
                    printed << QString(line).remove(ParagraphEnd);
    EXPECT_EQ(printed, lines);
    EXPECT_TRUE(Placed(report).filter("ClippedMark").isEmpty()) << "memos split between lines lose nothing";

    QTemporaryDir dir;
    const QString file = dir.filePath("long.pdf");
    report.ExportPdf(file);
    ASSERT_EQ(PdfPageCount(file), report.PreparedPageCount());
    QStringList fromPdf;
    for (int page = 1; page <= report.PreparedPageCount(); ++page)
        for (const QString &line : PdfPageText(file, page))
            if (line.startsWith("строка"))
                fromPdf << line.section(" сбоку", 0, 0);
    // pdftotext with -layout writes texts of the same height on one line, so a side text next to a
    // numbered line would follow it; the section call above keeps only what stands before it.
    EXPECT_EQ(fromPdf, lines);
}

TEST(PaginationTest, AViewThatCannotBeSplitIsClippedAtThePageEdgeWithTheLossShown) {
    TReport report;
    // 1500 pixels are more than the 1047 between the margins, so moving the picture to a fresh
    // page could not make it fit.
    TReportView picture = Memo("Tall", 0, 0, 300, 1500, {});
    picture.Kind = TReportView::TKind::Picture;
    picture.Picture = QImage(10, 50, QImage::Format_RGB32);
    picture.Picture.fill(Qt::blue);
    report.Template.Pages << Page({Band(TType::MasterData, "B", 1500, {}, {picture}),
                                   Band(TType::ReportSummary, "S", 20, {}, {Memo("After", 0, 0, 100, 20, "end")})});
    report.PrepareReport();
    ExpectNothingBelowTheBottomMargin(report);
    // The clipped picture has no second piece on page 2: its mark stands with it on page 1, and
    // the summary, with no room left below, opens the next page.
    EXPECT_EQ(Placed(report), QStringList({"1:Tall", "1:ClippedMark", "2:After"}));
}

TEST(PaginationTest, APageTheHookLeavesOutMakesNoPageAndWalksNoDataset) {
    TReport report;
    TUserDataset first("First", 3), second("Second", 3);
    report.AddDataset(&first);
    report.AddDataset(&second);
    report.Template.Pages << Page({Band(TType::MasterData, "A", 20, "First", {Memo("AM", 0, 0, 90, 20, "a[LINE#]")})})
                          << Page({Band(TType::MasterData, "B", 20, "Second", {Memo("BM", 0, 0, 90, 20, "b[LINE#]")})}, true)
                          << Page({Band(TType::ReportTitle, "C", 20, {}, {Memo("CM", 0, 0, 90, 20, "c [PAGE#]")})});
    // This copy is compared with the template at the end: leaving a page out must not change the
    // template itself.
    const TReportTemplate loaded = report.Template;
    int secondWalked = 0;
    // Counts how often the second dataset is moved to its first row, which a walk over it would
    // begin with.
    second.OnFirst = [&] { ++secondWalked; };
    QList<int> asked;
    report.OnBeginTemplatePage = [&](int page, bool &visible) {
        asked << page;
        // Template pages are counted from 0 here, so this leaves out the landscape page with the
        // "Second" dataset.
        visible = page != 1;
    };
    report.PrepareReport();
    // The hook is asked once for each template page, in order, and goes on being asked after a
    // refusal.
    EXPECT_EQ(asked, QList<int>({0, 1, 2}));
    // The third template page becomes prepared page 2 and its [PAGE#] prints 2, so the page left
    // out uses up no number.
    EXPECT_EQ(Printed(report), QStringList({"1:AM:a1", "1:AM:a2", "1:AM:a3", "2:CM:c 2"}));
    // Index 1 now holds the portrait title page; a landscape page here would be a trace of the one
    // left out.
    EXPECT_FALSE(report.Prepared().Pages[1].Landscape);
    EXPECT_EQ(secondWalked, 0);
    EXPECT_TRUE(report.Template == loaded);
}
