#include "tests/platform/report/OutputFixtures.h"

#include "platform/report/MemoLayout.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct TOverflow {
    const char *Case;
    TReportView View;
    // Where the text would show if it were not cut, beside the view.
    QRectF Beyond;
};

TReportView Unwrapped(TReportView view) {
    view.WordWrap = false;
    return view;
}

// An italic f, whose hook leans past its advance, in a view as wide as the
// advance and the padding.
TReportView LeaningLetter() {
    TReportView view = Memo("Lean", 0, 0, 0, 80, "f");
    view.WordWrap = false;
    view.Font.Italic = true;
    view.Font.Size = 48;
    TMemoLayout layout;
    view.Width = std::ceil(layout.Metrics(view.Font).horizontalAdvance("f") + 2 * TMemoLayout::PaddingX);
    return view;
}

// Dark pixels of a page drawn at 96 dpi, one pixel a template pixel, inside `area`.
int InkIn(const QImage &page, const QRectF &area) {
    int dark = 0;
    const QRect pixels = area.toAlignedRect().intersected(page.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 200;
    return dark;
}

} // namespace

// Text drawn without a clip where its ink stays inside its view must still be
// cut where it reaches past the view's edge, whatever reaches there.
TEST(TextClipTest, TextReachingPastItsViewIsCutAtTheViewsEdgeInThePdf) {
    const TOverflow cases[] = {
        {"a line wider than the view", Unwrapped(Memo("Wide", 0, 0, 60, 20, "WWWWWWWWWWWWWWWWWWWW")), {62, 0, 200, 20}},
        {"lines taller than the view", Memo("Tall", 0, 0, 200, 12, "Высокий\nВторой\nТретий"), {0, 13, 200, 40}},
        {"an italic letter leaning past the edge", LeaningLetter(), {LeaningLetter().Width + 1, 0, 40, 80}},
    };
    for (const TOverflow &overflow : cases) {
        TReport report;
        report.Template.Pages << Page({Band(TReportBand::TType::ReportTitle, "Title", 100, {}, {overflow.View})});
        report.PrepareReport();
        QTemporaryDir dir;
        report.ExportPdf(dir.filePath("clip.pdf"));
        ToolOutput("pdftoppm", {"-r", "96", "-gray", "-singlefile", dir.filePath("clip.pdf"), dir.filePath("page")});
        const QImage page(dir.filePath("page.pgm"));
        ASSERT_FALSE(page.isNull()) << overflow.Case;
        const TReportView &placed = report.Prepared().Pages[0].Views.at(0);
        const QPointF at(placed.X, placed.Y);
        EXPECT_GT(InkIn(page, QRectF(at, QSizeF(placed.Width, placed.Height))), 0) << overflow.Case;
        EXPECT_EQ(InkIn(page, overflow.Beyond.translated(at)), 0) << overflow.Case;
    }
}
