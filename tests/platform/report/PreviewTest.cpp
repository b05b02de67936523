/*
 * Drives a real preview in a shown window through its own calls, its scroll bars and sent mouse,
 * wheel and key events, and checks that the page counter, the scroll position and the painted
 * pixels name the same page. The fixture's report hands its three pages to the preview in
 * ShowPreparedReport, while the long-report and frame tests show reports of their own. A signal
 * spy records only what is emitted after it is made, so its place in a test decides what is
 * counted.
 */
#include "platform/report/ReportPreview.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

using TZoomMode = TReportPreview::TZoomMode;

// A report of `count` pages, each filled with a colour that is its number
// (0x00BBGGRR), so what the preview paints tells which page it is.
TPreparedReport NumberedPages(int count) {
    TPreparedReport report;
    for (int number = 1; number <= count; ++number) {
        TPreparedPage page;
        TReportView fill = Memo("Number", 40, 40, 714, 1043, QString::number(number));
        // Page 20000 is 0x4E20, so its fill has red 0x20, green 0x4E and blue 0.
        fill.FillColor = TColor(number);
        page.Views << fill;
        report.Pages << page;
    }
    return report;
}

// Drags the scroll bar's thumb with the mouse to the bar's far end.
void DragThumbToTheEnd(QScrollBar &bar) {
    // QScrollBar keeps initStyleOption protected, so the option is filled by hand. The style works
    // out the thumb's rectangle from these values, and with a wrong range or page step the press
    // could miss the thumb.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    const QPoint thumb =
        bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).center();
    // The drag keeps its x and goes to the last pixel of the bar's height, so this works for a
    // vertical bar only.
    const QPoint end(thumb.x(), bar.height() - 1);
    QTest::mousePress(&bar, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(&bar, end);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, end);
}

// The preview is a child of the window, which deletes it. The window is declared before the
// sample, so the report that points at the preview is destroyed first. No layout holds the
// preview, so a test can resize it without the window.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(700, 600);
        preview = new TReportPreview(&window);
        preview->resize(700, 600);
        window.show();
        sample.report.Preview = preview;
    }

    QString PageText() const { return QString("%1/%2").arg(preview->Page()).arg(preview->PageCount()); }
    // The page whose top part is at the top of the viewport, read from where
    // the scroll bar put the pages (A4 at 100 %, one below the other).
    int PageShown() const {
        // A page and its gap make one step down, so a scroll value of 0 gives page 1 and 1423
        // gives page 2. This holds at 100 % only; at another zoom the step differs.
        const int top = preview->verticalScrollBar()->value();
        return (top + TPreviewLayout::Gap) / (1123 + TPreviewLayout::Gap) + 1;
    }
    // The number of the page painted a third of the way down the viewport.
    int PaintedPage() const {
        const QImage shot = preview->viewport()->grab().toImage();
        // The point has to hit the coloured memo, not the margin around it. At 200 % the fill runs
        // from 80 to 2166 pixels down the page, so about 200 pixels below the viewport's top meets
        // it both at the page's start and at the report's end.
        const QColor colour = shot.pixelColor(shot.width() / 2, shot.height() / 3);
        return colour.red() | colour.green() << 8 | colour.blue() << 16;
    }
    // The place in the viewport of a template point of page 1 at 100 %,
    // scrolled to the top left: centred, or a gap from the left where the
    // page is wider than the viewport.
    QPoint OnFirstPage(QPointF point) const {
        const int left = (std::max(preview->viewport()->width(), 794 + 2 * TPreviewLayout::Gap) - 794) / 2;
        return QPoint(left + int(point.x()), TPreviewLayout::Gap + int(point.y()));
    }

    QWidget window;
    TReportPreview *preview = nullptr;
    TMasterDetailReport sample;
};

TEST_F(PreviewTest, PagingMovesThroughThePagesAndTellsEachChange) {
    // Made before the report is shown, so that the change from no page to page 1 is counted too.
    QSignalSpy changed(preview, &TReportPreview::PageChanged);
    EXPECT_EQ(PageText(), "0/0");
    sample.report.ShowPreparedReport();
    EXPECT_EQ(PageText(), "1/3");
    preview->Next();
    EXPECT_EQ(PageText(), "2/3");
    preview->Last();
    EXPECT_EQ(PageText(), "3/3");
    preview->Next();
    EXPECT_EQ(PageText(), "3/3");
    preview->Prior();
    EXPECT_EQ(PageText(), "2/3");
    preview->First();
    EXPECT_EQ(PageText(), "1/3");
    preview->Prior();
    EXPECT_EQ(PageText(), "1/3");
    QList<int> pages;
    for (const QList<QVariant> &signal : changed)
        pages << signal[0].toInt();
    // Next on page 3 and Prior on page 1 change nothing and add no entry.
    EXPECT_EQ(pages, QList<int>({1, 2, 3, 2, 1}));
    preview->Last();
    EXPECT_GT(preview->verticalScrollBar()->value(), 2 * 1123) << "the last page is scrolled into sight";
}

TEST_F(PreviewTest, PagingMovesThePagesShownAndScrollingMovesTheCounter) {
    sample.report.ShowPreparedReport();
    ASSERT_EQ(PageShown(), 1);
    // Steps as calls, not member pointers: GCC's UBSan misreads a member
    // pointer called through a fixture member as a call on a wrong object.
    using TStep = std::function<void(TReportPreview &)>;
    const QList<std::pair<TStep, int>> steps = {
        {&TReportPreview::Last, 3}, {&TReportPreview::Prior, 2}, {&TReportPreview::First, 1},
        {&TReportPreview::Next, 2}, {&TReportPreview::Next, 3}};
    for (const auto &[step, page] : steps) {
        step(*preview);
        EXPECT_EQ(preview->Page(), page);
        EXPECT_EQ(PageShown(), page) << "the view follows the counter";
    }
    QSignalSpy changed(preview, &TReportPreview::PageChanged);
    // One jump past the first page's 1123 pixels and well into the second, so the counter changes
    // once.
    preview->verticalScrollBar()->setValue(1123 + 300);
    EXPECT_EQ(PageText(), "2/3") << "the counter follows scrolling";
    EXPECT_EQ(changed.size(), 1);
    preview->verticalScrollBar()->setValue(0);
    EXPECT_EQ(PageText(), "1/3");
    // At 50 % the third page starts a little past pixel 1124, which at 100 % is about where the
    // second page starts. Keeping the old scroll value would therefore lose the page, so the
    // preview has to scroll anew.
    preview->SetZoomMode(TZoomMode::Percent50);
    preview->Last();
    preview->SetZoomMode(TZoomMode::Percent100);
    EXPECT_EQ(PageText(), "3/3") << "a new zoom keeps the page";
    EXPECT_EQ(PageShown(), 3);
}

// The pages together are far taller than a widget may be at these zooms.
TEST_F(PreviewTest, EveryPageOfAVeryLongReportIsPaintedAsTheCounterNamesIt) {
    constexpr int Count = 20000;
    // All in memory: written out, the pages would take far longer to make.
    const TSmallPageWindow allPages(Count);
    preview->ShowReport(NumberedPages(Count));
    // At 200 % the pages alone come to 20000 × 2246 = 44,920,000 pixels, while Qt lets a widget be
    // 16,777,215 high.
    for (const TZoomMode mode : {TZoomMode::Percent200, TZoomMode::PageWidth}) {
        preview->SetZoomMode(mode);
        for (const int page : {1, Count / 2, Count}) {
            preview->GoToPage(page);
            EXPECT_EQ(preview->Page(), page) << "at " << preview->Zoom() << " %";
            EXPECT_EQ(PaintedPage(), page) << "at " << preview->Zoom() << " %";
        }
        // Back at the top, the thumb has the whole bar to travel, and reaching the last page is
        // the drag's doing.
        preview->GoToPage(1);
        DragThumbToTheEnd(*preview->verticalScrollBar());
        EXPECT_EQ(preview->Page(), Count) << "scrolled to the end at " << preview->Zoom() << " %";
        EXPECT_EQ(PaintedPage(), Count) << "scrolled to the end at " << preview->Zoom() << " %";
    }
}

TEST_F(PreviewTest, EachZoomModeReadsBackAsAPerCent) {
    EXPECT_EQ(preview->Zoom(), 0) << "no zoom while there are no pages";
    sample.report.ShowPreparedReport();
    const QList<std::pair<TZoomMode, double>> fixed = {
        {TZoomMode::Percent200, 200}, {TZoomMode::Percent150, 150}, {TZoomMode::Percent100, 100},
        {TZoomMode::Percent75, 75},   {TZoomMode::Percent50, 50},   {TZoomMode::Percent25, 25},
        {TZoomMode::Percent10, 10}};
    for (const auto &[mode, percent] : fixed) {
        preview->SetZoomMode(mode);
        EXPECT_DOUBLE_EQ(preview->Zoom(), percent);
    }
    const QSize room = preview->viewport()->size();
    preview->SetZoomMode(TZoomMode::PageWidth);
    EXPECT_NEAR(preview->Zoom(), 100.0 * (room.width() - 2 * TPreviewLayout::Gap) / 794, 0.01);
    preview->SetZoomMode(TZoomMode::WholePage);
    // Only the height counts here, as it is the tighter bound: about 600 / 1123 = 0.53 against 700
    // / 794 = 0.88 for the width.
    EXPECT_NEAR(preview->Zoom(), 100.0 * (room.height() - 2 * TPreviewLayout::Gap) / 1123, 0.01);
    preview->SetZoomMode(TZoomMode::TwoPages);
    const double twoPages = preview->Zoom();
    // Two pages side by side need three gaps across and two down, and the smaller of the two
    // ratios fits both ways.
    EXPECT_NEAR(twoPages, 100.0 * std::min((room.width() - 3.0 * TPreviewLayout::Gap) / (2 * 794),
                                           (room.height() - 2.0 * TPreviewLayout::Gap) / 1123), 0.01);
    preview->Next();
    EXPECT_EQ(PageText(), "2/3") << "paging goes page by page at two pages too";
    // At 700 wide the width sets the two-page zoom, about 0.44 before the gaps against 0.53 for
    // the height. Doubling the width leaves the height as the bound, so the zoom rises although
    // the height stays.
    preview->resize(1400, 600);
    EXPECT_GT(preview->Zoom(), twoPages) << "a fitting zoom follows the size";
}

TEST_F(PreviewTest, ClearShowsTheTextAgain) {
    preview->SetText("Wait a minute...");
    sample.report.ShowPreparedReport();
    // Made after the report is shown, so the single signal counted below is the one from Clear.
    QSignalSpy changed(preview, &TReportPreview::PageChanged);
    preview->Clear();
    EXPECT_EQ(PageText(), "0/0");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(preview->Zoom(), 0);
    EXPECT_EQ(preview->Text(), "Wait a minute...");
    EXPECT_TRUE(preview->font().bold());
    // The text is drawn in the middle of the empty preview.
    const QImage shot = preview->viewport()->grab().toImage();
    const QRect middle(shot.width() / 4, shot.height() / 2 - 10, shot.width() / 2, 20);
    bool inked = false;
    // One dark pixel is enough, and both loops stop at the first.
    for (int x = middle.left(); x < middle.right() && !inked; ++x)
        for (int y = middle.top(); y < middle.bottom() && !inked; ++y)
            inked = shot.pixelColor(x, y).lightness() < 100;
    EXPECT_TRUE(inked);
}

TEST_F(PreviewTest, TheWheelScrollsThePagesUnderThePointerAndTheCounterFollows) {
    sample.report.ShowPreparedReport();
    const int before = preview->verticalScrollBar()->value();
    const QPoint at(100, 100);
    // The limit of 60 turns ends the loop if the preview never scrolls. It stops at the first turn
    // that brings page 2, so the check of PageShown below is made right where the counter changes.
    for (int notch = 0; notch < 60 && preview->Page() < 2; ++notch) {
        // An angle of -120 is one notch of a common wheel turned towards the user, which scrolls
        // down. The pixel delta is left empty, so the angle alone has to move the pages.
        QWheelEvent wheel(at, preview->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview->viewport(), &wheel);
        EXPECT_TRUE(wheel.isAccepted()) << "the turn goes no further than the preview";
    }
    EXPECT_GT(preview->verticalScrollBar()->value(), before);
    EXPECT_EQ(PageText(), "2/3");
    EXPECT_EQ(PageShown(), 2);
}

TEST_F(PreviewTest, TheKeysScrollThePagesAndTheCounterFollows) {
    sample.report.ShowPreparedReport();
    // Each key starts from the page where the one before it stopped: down to 3, up to 2, then up
    // to 1.
    const QList<std::pair<Qt::Key, int>> moves = {{Qt::Key_PageDown, 3}, {Qt::Key_Up, 2}, {Qt::Key_PageUp, 1}};
    for (const auto &[key, page] : moves) {
        for (int press = 0; press < 100 && preview->Page() != page; ++press)
            QTest::keyClick(preview, key);
        EXPECT_EQ(preview->Page(), page) << key;
        EXPECT_EQ(PageShown(), page) << key;
    }
}

TEST_F(PreviewTest, AClickOrThePointerOnAViewTellsItsNameAndTag) {
    sample.report.ShowPreparedReport();
    QSignalSpy clicked(preview, &TReportPreview::ViewClicked);
    QSignalSpy hovered(preview, &TReportPreview::ViewHovered);
    const TReportView &row = sample.report.Prepared().Pages[0].Views[2];
    ASSERT_EQ(row.Name, "Memo9");
    const QPoint onRow = OnFirstPage({row.X + 5, row.Y + 5});
    // Scrolled across, the view is as far to the left.
    for (const int across : {0, 30}) {
        preview->horizontalScrollBar()->setValue(across);
        const QPoint at = onRow - QPoint(across, 0);
        QMouseEvent press(QEvent::MouseButtonPress, at, preview->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(preview->viewport(), &press);
        // The press alone has to send the signal, as no release follows. The assertion also guards
        // the indexing of the first entry below.
        ASSERT_EQ(clicked.size(), 1) << across;
        EXPECT_EQ(clicked[0][0].toString(), "Memo9");
        EXPECT_EQ(clicked[0][1].toString(), "row");
        clicked.clear();
    }
    // OnFirstPage holds only while the pages are scrolled fully to the left.
    preview->horizontalScrollBar()->setValue(0);

    // Onto the row, one pixel further within it, then off it: only the first move may send a
    // signal. The spy was already listening during the clicks, so those must not have sent one
    // either.
    for (const QPoint point : {onRow, onRow + QPoint(1, 0), OnFirstPage({10, 400})}) {
        QMouseEvent move(QEvent::MouseMove, point, preview->viewport()->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(preview->viewport(), &move);
    }
    ASSERT_EQ(hovered.size(), 1) << "once per view entered";
    EXPECT_EQ(hovered[0][0].toString(), "Memo9");
}

// A memo's text stays within its frame, and the frame shows whole: the
// right and bottom lines of a table's last cells too.
TEST_F(PreviewTest, AFramedMemoShowsAllFourLinesOfItsFrame) {
    TReportView cell = Memo("Cell", 100, 20, 200, 30, "Текст в рамке");
    cell.Frame.Lines = TReportFrame::All;
    TReport report;
    report.Template.Pages << Page({Band(TReportBand::TType::ReportTitle, "Title", 60, {}, {cell})});
    report.Preview = preview;
    report.PrepareReport();
    report.ShowPreparedReport();
    preview->SetZoomMode(TZoomMode::Percent100);
    // The lines are looked for where the prepared page has the memo, which need not be the
    // template's 100, 20.
    const TReportView &drawn = report.Prepared().Pages[0].Views[0];
    const QImage shot = preview->viewport()->grab().toImage();
    // Counts the dark points among 20 along one side, from 5 to 24 pixels after its start.
    // Starting at 5 keeps the crossing line at the corner out of the count, and 24 still lies
    // within the cell's height of 30. A full 20 means that the line has no break there.
    const auto inked = [&](QPointF from, QPointF step) {
        int dark = 0;
        for (int i = 5; i < 25; ++i) {
            const QPoint at = OnFirstPage(from + i * step);
            // the line may fall on either pixel next to its place
            if (shot.pixelColor(at).lightness() < 128 || shot.pixelColor(at - QPoint(1, 1)).lightness() < 128)
                ++dark;
        }
        return dark;
    };
    const double left = drawn.X, top = drawn.Y, right = drawn.X + drawn.Width, bottom = drawn.Y + drawn.Height;
    EXPECT_EQ(inked({left, top}, {0, 1}), 20) << "left";
    EXPECT_EQ(inked({right, top}, {0, 1}), 20) << "right";
    EXPECT_EQ(inked({left, top}, {1, 0}), 20) << "top";
    EXPECT_EQ(inked({left, bottom}, {1, 0}), 20) << "bottom";
}

} // namespace
