/*
 * Builds small templates in memory, prepares them and checks the pages that result: which views
 * were printed, in what order, on which page, and with what text, size and position. Datasets
 * decide how many times a data band prints, while the report's events read the current row through
 * RecNo() and change bands, views and values on the way. Datasets are handed over by address, so
 * they have to live through PrepareReport. Printed text carries a mark at the end of each
 * paragraph, which the tests either expect or strip before they compare. Where a test prepares
 * twice, the second run shows that nothing is left over from the first.
 */
#include "platform/localtable/LocalTable.h"
#include "tests/platform/report/ReportFixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TType = TReportBand::TType;

// Views stand in the order they were printed, so an index in this list tells which band came
// first.
QStringList NamesOf(const TPreparedPage &page) {
    QStringList names;
    for (const TReportView &view : page.Views)
        names << view.Name;
    return names;
}

} // namespace

TEST(PreparationTest, TheStopCounterEndsAUserDatasetAfterTheRowInProgress) {
    TReport report;
    TUserDataset rows("Rows", 50);
    report.AddDataset(&rows);
    report.Template.Pages << Page({Band(TType::MasterData, "Row", 20, "Rows", {Memo("Cell", 0, 0, 100, 20, "[LINE#]")}),
                                   Band(TType::ReportSummary, "End", 20, {}, {Memo("Total", 0, 0, 100, 20, "end")})});
    int nexts = 0;
    // Counts the moves from row to row: five printed rows need four moves, and a fifth one would
    // mean that row 6 was fetched.
    rows.OnNext = [&] { ++nexts; };
    // The stop count stays in the report after a run, so it is cleared here; otherwise the 1 left
    // by the first run would stop the second one early.
    report.OnBeginDoc = [&] { report.Tag = 0; };
    report.OnBeforePrint = [&](QStringList &, TReportView &view) {
        if (view.Name == "Cell" && rows.RecNo() == 5)
            ++report.Tag; // the stop button, pressed while row 5 prints
    };
    // The summary band still prints after the stop, so a stopped report ends in good order and the
    // same object can be prepared again.
    for (int run = 0; run < 2; ++run) {
        nexts = 0;
        report.PrepareReport();
        EXPECT_EQ(Printed(report), QStringList({"1:Cell:1", "1:Cell:2", "1:Cell:3", "1:Cell:4", "1:Cell:5", "1:Total:end"}));
        EXPECT_EQ(nexts, 4) << "the row after the stop is never computed";
        EXPECT_EQ(report.Tag, 1);
    }
}

TEST(PreparationTest, UserDatasetsEndByCountChangedOnTheWayOrByTheirEndOfDataEvent) {
    TReport report;
    TUserDataset rows("Rows", 10);
    report.AddDataset(&rows);
    report.Template.Pages << Page({Band(TType::MasterData, "Row", 20, "Rows", {Memo("Cell", 0, 0, 100, 20, "[LINE#]")})});
    // The count drops from 10 to 3 while the rows are being walked, so the end has to be compared
    // with the current count and not with one read at the start.
    rows.OnNext = [&] {
        if (rows.RecNo() == 2)
            rows.RangeEndCount = 3;
    };
    report.PrepareReport();
    EXPECT_EQ(Printed(report), QStringList({"1:Cell:1", "1:Cell:2", "1:Cell:3"}));

    // Removed first, because at row 2 it would set the count back to 3 and take the decision away
    // from the event below.
    rows.OnNext = nullptr;
    // A count of -1 leaves the end of the data to OnCheckEOF.
    rows.RangeEndCount = -1;
    // Becomes true at row 3, before that row prints, so two rows remain.
    rows.OnCheckEOF = [&](bool &eof) { eof = rows.RecNo() > 2; };
    report.PrepareReport();
    EXPECT_EQ(Printed(report), QStringList({"1:Cell:1", "1:Cell:2"}));

    // The event is still set but says nothing of an end at the first row, so here the count of 0
    // decides. A report without rows still has one page, with no views on it.
    rows.RangeEndCount = 0;
    report.PrepareReport();
    EXPECT_EQ(report.PreparedPageCount(), 1);
    EXPECT_TRUE(report.Prepared().Pages[0].Views.isEmpty());
}

TEST(PreparationTest, ALongListBreaksOverPagesWithPageHeaderAndFooterOnEach) {
    TReport report;
    TUserDataset rows("Rows", 100);
    report.AddDataset(&rows);
    QList<int> pagesBegun;
    report.OnBeginPage = [&](int page) { pagesBegun << page; };
    report.Template.Pages << Page({
        Band(TType::ReportTitle, "Title", 50, {}, {Memo("TitleMemo", 0, 0, 300, 50, "Список")}),
        Band(TType::PageHeader, "Head", 30, {}, {Memo("HeadMemo", 0, 0, 300, 30, "Шапка")}),
        Band(TType::MasterData, "Row", 40, "Rows", {Memo("Cell", 0, 0, 100, 40, "[LINE#]")}),
        Band(TType::PageFooter, "Foot", 20, {}, {Memo("FootMemo", 0, 0, 300, 20, "Страница [PAGE#]")}),
    });
    report.PrepareReport();

    // 23 rows on the first page and 24 on each of the next three make 95, so a fifth page takes
    // the last 5.
    const auto &pages = report.Prepared().Pages;
    // 937 pixels under title and header hold 23 rows; 997 under a header hold 24.
    ASSERT_EQ(report.PreparedPageCount(), 5);
    EXPECT_EQ(pagesBegun.size(), pages.size());
    int line = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QStringList names = NamesOf(pages[p]);
        // An index of -1 means the view is not on the page: the title belongs to page 1 alone, and
        // the header stands under it there and first on the other pages.
        EXPECT_EQ(names.indexOf("TitleMemo"), p == 0 ? 0 : -1);
        EXPECT_EQ(names.indexOf("HeadMemo"), p == 0 ? 1 : 0);
        EXPECT_EQ(names.last(), "FootMemo");
        const TReportView &footer = pages[p].Views.last();
        EXPECT_EQ(footer.Memo.join(QString()).remove(ParagraphEnd), QString("Страница %1").arg(p + 1));
        // The page is 1123 pixels high with a margin of 38, so a footer of 20 starts at 1065. That
        // holds on the last page too, where five rows leave most of the space empty.
        EXPECT_DOUBLE_EQ(footer.Y, 1123 - 38 - 20);
        for (const TReportView &view : pages[p].Views)
            if (view.Name == "Cell") {
                // The counter runs on across the pages, so a row lost or printed twice at a page
                // break shows at once. The mark is removed first, as toInt would give 0 with it.
                EXPECT_EQ(view.Memo.join(QString()).remove(ParagraphEnd).toInt(), ++line);
                EXPECT_LE(view.Y + view.Height, footer.Y);
            }
    }
    EXPECT_EQ(line, 100);
}

TEST(PreparationTest, ABandHookAsksForANewPageOnceCurYPassesItsLimit) {
    TReport report;
    TUserDataset rows("Rows", 30);
    report.AddDataset(&rows);
    report.Template.Pages << Page({Band(TType::MasterData, "B", 25, "Rows", {Memo("Cell", 0, 0, 100, 25, "[LINE#]")})});
    // Runs before the band is placed. After NewPage the same band prints at the top of the new
    // page, where CurY is below the limit again.
    report.OnBeginBand = [&](TReportBand &band, bool &) {
        if (band.Name == "B" && report.CurY() > 300)
            report.NewPage();
    };
    report.PrepareReport();
    // Rows begin at 38, 63 and so on up to 288; the next would begin at 313, past 300. That is
    // int(262 / 25) + 1 = 11 rows on a page.
    const int perPage = int((300 - 38) / 25) + 1; // rows begun at or above the limit
    // Division rounded up: (30 + 10) / 11 gives 3 pages, with 11, 11 and 8 rows.
    EXPECT_EQ(report.PreparedPageCount(), (30 + perPage - 1) / perPage);
    for (const TPreparedPage &page : report.Prepared().Pages) {
        EXPECT_LE(page.Views.size(), perPage);
        for (const TReportView &view : page.Views)
            EXPECT_LE(view.Y, 300);
    }
}

TEST(PreparationTest, AStretchingMemoGrowsItsBandAndEndsParagraphsWithTheMark) {
    TReport report;
    // The line break in the text separates two paragraphs. The first comes from the event and is
    // far too long for a width of 120, so it has to wrap.
    TReportView memo = Memo("Long", 10, 5, 120, 18, "[TEXT]\nвторой абзац");
    memo.Stretch = true;
    TReportView cell = Memo("Cell", 140, 0, 50, 30, "x");
    cell.Stretch = true;
    TReportBand band = Band(TType::MasterData, "B", 30, {}, {memo, Memo("Side", 200, 0, 50, 30, "x"), cell});
    // The band has to stretch as well as the views in it, or the band after it would not move
    // down.
    band.Stretch = true;
    report.Template.Pages << Page({band, Band(TType::ReportSummary, "S", 20, {}, {Memo("After", 0, 0, 50, 20, "y")})});
    report.OnGetValue = [](const QString &name, TReportValue &value) {
        if (name == "TEXT")
            value = TReportValue::Text("слово слово слово слово слово слово слово слово слово слово слово");
    };
    report.PrepareReport();

    const QList<TReportView> &views = report.Prepared().Pages[0].Views;
    // Three views of the stretched band and one of the summary; the indices below follow this
    // order.
    ASSERT_EQ(views.size(), 4);
    const TReportView &grown = views[0];
    ASSERT_GT(grown.Memo.size(), 3);
    EXPECT_GT(grown.Height, 18);
    for (qsizetype i = 0; i < grown.Memo.size(); ++i) {
        // Just two lines carry the mark: the one before the second paragraph, and the last one,
        // which is that paragraph itself. Lines broken by wrapping have none.
        const bool paragraphEnds = i == grown.Memo.size() - 1 || grown.Memo[i + 1] == QString("второй абзац") + ParagraphEnd;
        EXPECT_EQ(grown.Memo[i].endsWith(ParagraphEnd), paragraphEnds) << i;
    }
    EXPECT_DOUBLE_EQ(views[1].Height, 30) << "a view that does not stretch keeps its height";
    // The memo starts 5 pixels below the band's top and the cell at the top, so the cell ends up 5
    // pixels taller than the grown memo.
    EXPECT_DOUBLE_EQ(views[2].Height, grown.Y + grown.Height - views[2].Y) << "a stretching cell reaches the band's bottom";
    EXPECT_DOUBLE_EQ(views[3].Y, grown.Y + grown.Height) << "the next band follows the grown one";
}

TEST(PreparationTest, ChildBandsFollowTheirChainAsTheHookSwitchesAndHidesThem) {
    TReport report;
    TUserDataset rows("Rows", 3);
    report.AddDataset(&rows);
    TReportBand master = Band(TType::MasterData, "M", 10, "Rows", {Memo("MM", 0, 0, 50, 10, "[LINE#]")});
    // The chain is written as names: M leads to A, A to B, and B back to A. C is in no chain until
    // the event puts it there.
    master.ChildBand = "A";
    TReportBand a = Band(TType::Child, "A", 10, {}, {Memo("AM", 0, 0, 50, 10, "a")});
    a.ChildBand = "B";
    TReportBand b = Band(TType::Child, "B", 10, {}, {Memo("BM", 0, 0, 50, 10, "b")});
    b.ChildBand = "A"; // a loop ends where it comes back
    report.Template.Pages << Page({master, a, b, Band(TType::Child, "C", 10, {}, {Memo("CM", 0, 0, 50, 10, "c")})});
    // Called before the band prints, and its child is looked up afterwards, so a new ChildBand
    // already counts for the row in progress.
    report.OnBeginBand = [&](TReportBand &band, bool &visible) {
        if (band.Name == "A")
            visible = rows.RecNo() != 2;
        if (band.Name == "M")
            band.ChildBand = rows.RecNo() == 3 ? "C" : "A";
    };
    report.PrepareReport();
    // In row 2, A is hidden but its child B still prints, so hiding a band does not cut the chain.
    // In row 3, M leads to C, and A and B are left out.
    EXPECT_EQ(Printed(report), QStringList({"1:MM:1", "1:AM:a", "1:BM:b", "1:MM:2", "1:BM:b", "1:MM:3", "1:CM:c"}));
}

TEST(PreparationTest, MasterDetailBandsOverALocalTablePrintInBandOrder) {
    TReport report;
    TUserDataset groups("Groups", 2);
    TLocalTable table;
    table.CreateTable({{"NAME", TFieldType::Text}, {"RUN", TFieldType::Float}});
    for (const auto &[name, run] : {std::pair{"Газель", 1.25}, {"КамАЗ", 10.0}, {"ПАЗ", 0.0}}) {
        // Append also stores the row filled before it, so a single Post after the loop is enough
        // for the last row.
        table.Append();
        table.SetValue("NAME", name);
        table.SetValue("RUN", run);
    }
    table.Post();
    TLocalTableDataset rows("Rows", &table);
    report.AddDataset(&groups);
    report.AddDataset(&rows);
    TReportView run = Memo("Run", 100, 0, 50, 10, "[Rows.\"RUN\"]");
    run.DisplayFormat = "0.0";
    report.Template.Pages << Page({
        Band(TType::MasterHeader, "MH", 10, {}, {Memo("MHM", 0, 0, 50, 10, "groups")}),
        Band(TType::MasterData, "M", 10, "Groups", {Memo("MM", 0, 0, 90, 10, "group [LINE#]")}),
        Band(TType::DetailHeader, "DH", 10, {}, {Memo("DHM", 0, 0, 50, 10, "head")}),
        Band(TType::DetailData, "D", 10, "Rows", {Memo("DM", 0, 0, 90, 10, "[LINE#] [Rows.\"NAME\"]"), run}),
        Band(TType::DetailFooter, "DF", 10, {}, {Memo("DFM", 0, 0, 50, 10, "foot")}),
        Band(TType::MasterFooter, "MF", 10, {}, {Memo("MFM", 0, 0, 50, 10, "end")}),
        Band(TType::ReportSummary, "S", 10, {}, {Memo("SM", 0, 0, 50, 10, "sum")}),
    });
    report.PrepareReport();
    QStringList detail;
    for (const char *line : {"1 Газель", "2 КамАЗ", "3 ПАЗ"})
        detail << QString("1:DM:") + line;
    // Positions in the list: 0 master header, 1 first group, 2 detail header, 3 to 8 three rows of
    // two views, 9 detail footer, 10 second group.
    const QStringList printed = Printed(report);
    EXPECT_EQ(printed.mid(0, 3), QStringList({"1:MHM:groups", "1:MM:group 1", "1:DHM:head"}));
    // The filter leaves out the three "Run" texts that stand between the names.
    EXPECT_EQ(printed.mid(3, 6).filter(":DM:"), detail);
    // The second group starts the table over: its first detail row is number 1 again, with the
    // first name.
    EXPECT_EQ(printed.mid(9, 4), QStringList({"1:DFM:foot", "1:MM:group 2", "1:DHM:head", "1:DM:1 Газель"}));
    EXPECT_EQ(printed.mid(printed.size() - 3), QStringList({"1:DFM:foot", "1:MFM:end", "1:SM:sum"}));
    // 1 + 2 x 9 + 2 = 21 texts: the master header, nine for each group, then the master footer and
    // the summary.
    EXPECT_EQ(printed.size(), 1 + 2 * (1 + 1 + 6 + 1) + 2);
}

TEST(PreparationTest, AFooterSumsThePrintedRowsOfItsSectionSinceItsMasterRowBegan) {
    TReport report;
    TUserDataset groups("Groups", 2);
    TLocalTable table;
    table.CreateTable({{"NAME", TFieldType::Text}, {"RUN", TFieldType::Float}});
    for (const auto &[name, run] : {std::pair{"Газель", 1.25}, {"КамАЗ", 10.0}, {"ПАЗ", 0.5}}) {
        table.Append();
        table.SetValue("NAME", name);
        table.SetValue("RUN", run);
    }
    table.Post();
    TLocalTableDataset rows("Rows", &table);
    report.AddDataset(&groups);
    report.AddDataset(&rows);
    // Three ways to name what is summed: a field alone, a field with its dataset, and a value that
    // OnGetValue supplies.
    TReportView total = Memo("Total", 0, 0, 200, 10, "[SUM([RUN])] | [SUM(Rows.\"RUN\")] | [SUM([BONUS])]");
    total.DisplayFormat = "0.0";
    total.DecimalSeparator = u',';
    report.Template.Pages << Page({
        Band(TType::MasterData, "M", 10, "Groups", {Memo("MM", 0, 0, 90, 10, "group [LINE#]")}),
        Band(TType::DetailData, "D", 10, "Rows", {Memo("DM", 0, 0, 90, 10, "[Rows.\"NAME\"]")}),
        Band(TType::DetailFooter, "DF", 10, {}, {total}),
        Band(TType::MasterFooter, "MF", 10, {}, {Memo("Groups", 0, 0, 90, 10, "[SUM([LINE#])] [SUM([RUN])]")}),
    });
    // The second group hides its second row: a row not printed is not summed.
    report.OnBeginBand = [&](TReportBand &band, bool &visible) {
        visible = !(band.Name == "D" && groups.RecNo() == 2 && rows.RecNo() == 2);
    };
    report.OnGetValue = [&](const QString &name, TReportValue &value) {
        // Gives "1,5", "2,5" and "3,5" as text, so the sum has to read numbers written with a
        // decimal comma.
        if (name == "BONUS")
            value = TReportValue::Text(QString::number(rows.RecNo()) + ",5");
    };
    // Group 1 sums 1.25 + 10 + 0.5 = 11.75, shown as 11,8, and its bonus is 7,5. Group 2 lacks row
    // 2: 1.25 + 0.5 = 1.75, shown as 1,8, and 1,5 + 3,5 = 5,0. The master footer adds the group
    // numbers 1 + 2 = 3 and gets 0 for RUN, as the detail rows are not of its section. The second
    // run gives the same, so sums start from nothing.
    for (int run = 0; run < 2; ++run) {
        report.PrepareReport();
        EXPECT_EQ(Printed(report).filter(QRegularExpression(":(Total|Groups):")),
                  QStringList({"1:Total:11,8 | 11,8 | 7,5", "1:Total:1,8 | 1,8 | 5,0", "1:Groups:3 0"}));
    }
}

TEST(PreparationTest, BeforePrintChangesOnePrintOfAViewAndItsTextIsThenExpanded) {
    TReport report;
    TUserDataset rows("Rows", 2);
    report.AddDataset(&rows);
    TReportView memo = Memo("Memo2", 0, 0, 300, 20, "template text");
    memo.FillColor = clSilver;
    TReportView picture = Memo("Picture1", 0, 20, 50, 50, {});
    picture.Kind = TReportView::TKind::Picture;
    report.Template.Pages << Page({Band(TType::MasterData, "M", 80, "Rows", {memo, picture})});
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The event works on one print of the view: what row 1 changes must be gone in row 2, which
    // shows the template's text and colour again.
    report.OnBeforePrint = [&](QStringList &text, TReportView &view) {
        if (view.Name == "Memo2" && rows.RecNo() == 1) {
            text = QStringList{"Card of object: [NAME]"};
            view.Tag = "30.5;60.1";
            view.FillColor = 0x0000FF;
        }
        if (view.Name == "Picture1") {
            view.Picture = red;
            view.Visible = rows.RecNo() == 2;
        }
    };
    report.OnGetValue = [](const QString &name, TReportValue &value) {
        // The value looks like a field itself and has to be printed as it stands, since expanded
        // text is not expanded again.
        if (name == "NAME")
            value = TReportValue::Text("[not again]");
    };
    report.PrepareReport();
    const QList<TReportView> &views = report.Prepared().Pages[0].Views;
    // Two memos and one picture, as the picture is hidden in row 1.
    ASSERT_EQ(views.size(), 3);
    EXPECT_EQ(views[0].Memo, QStringList{QString("Card of object: [not again]") + ParagraphEnd});
    EXPECT_EQ(views[0].Tag, "30.5;60.1");
    EXPECT_EQ(views[0].FillColor, 0x0000FFu);
    EXPECT_EQ(views[1].Memo, QStringList{QString("template text") + ParagraphEnd});
    EXPECT_EQ(views[1].FillColor, clSilver);
    EXPECT_EQ(views[2].Name, "Picture1");
    EXPECT_EQ(views[2].Picture, red);
    // The margin of 38, the first row's 80 and the picture's own offset of 20 inside the band give
    // 138.
    EXPECT_DOUBLE_EQ(views[2].Y, 38 + 80 + 20);
}

TEST(PreparationTest, ABandNamingAnUnknownDatasetEndsPreparationWithNoPages) {
    TReport report;
    // The dataset's name is looked up during preparation, so the template itself can be built with
    // an unknown one.
    report.Template.Pages << Page({Band(TType::MasterData, "M", 10, "Missing")});
    EXPECT_THROW(report.PrepareReport(), EReportError);
    EXPECT_EQ(report.PreparedPageCount(), 0);
}

TEST(PreparationTest, DateTimeAndPicturesFromFilesArePrinted) {
    QTemporaryDir dir;
    QImage green(7, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    // PNG keeps the pixels exactly, so the picture read back can be compared with this one for
    // equality.
    ASSERT_TRUE(green.save(dir.filePath("car.png")));
    TReport report;
    TReportView year = Memo("Year", 0, 0, 100, 20, "[DATE]");
    year.DisplayFormat = "yyyy";
    TReportView picture = Memo("Picture1", 0, 20, 50, 50, {});
    picture.Kind = TReportView::TKind::Picture;
    picture.PictureFile = dir.filePath("car.png");
    // A copy of the good picture view, so the name and the missing file are the only differences.
    TReportView missing = picture;
    missing.Name = "Picture2";
    missing.PictureFile = dir.filePath("none.png");
    report.Template.Pages << Page({Band(TType::ReportTitle, "T", 80, {},
                                       {Memo("Now", 0, 0, 200, 20, "[DATE] [TIME]"), year, picture, missing})});
    report.PrepareReport();
    const QList<TReportView> &views = report.Prepared().Pages[0].Views;
    // The view whose file is missing is still printed and keeps its place in the list.
    ASSERT_EQ(views.size(), 4);
    // Without a format of its own, the date prints as day, month and year with dots and the time
    // with seconds; \x01 at the end is the paragraph mark.
    EXPECT_TRUE(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\x01$").match(views[0].Memo.join(QString())).hasMatch())
        << views[0].Memo.join(QString()).toStdString();
    EXPECT_EQ(views[1].Memo.join(QString()).remove(ParagraphEnd), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(views[2].Picture, green);
    EXPECT_TRUE(views[3].Picture.isNull()) << "a missing file leaves the picture empty";
}
