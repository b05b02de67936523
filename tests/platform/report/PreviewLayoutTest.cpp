/*
 * Checks the arithmetic that places pages in a preview and maps them onto a scroll bar, with no
 * widget involved. The first test arranges a long list of page sizes, then asks where a page lies
 * and which page lies there, and the two answers have to agree. The second turns bar values into
 * pixel offsets and back. Heights and offsets over the whole report are qint64, while a page's
 * place in the viewport is a QRect of ints.
 */
#include "platform/report/PreviewLayout.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int Gap = TPreviewLayout::Gap;
constexpr int Count = 1'000'000;

// A million A4 pages: at 200 % far taller together than an int counts.
// The viewport is 700 × 600 and gone to a page as the preview does.
TEST(PreviewLayoutTest, PagesPastAnIntsHeightKeepTheirPlaces) {
    const QList<QSizeF> pages(Count, QSizeF(794, 1123));
    struct TCase {
        double Scale;
        int Columns;
    };
    for (const auto &[scale, columns] : {TCase{2.0, 1}, TCase{2.0, 2}, TCase{0.1, 2}}) {
        SCOPED_TRACE(testing::Message() << scale << " × " << columns);
        TPreviewLayout layout;
        layout.Arrange(pages, scale, columns, 700);
        // A page is rounded to whole pixels before the heights are added up: at 0.1 it is 79 ×
        // 112, from 79.4 × 112.3.
        const QSize size(int(std::lround(794 * scale)), int(std::lround(1123 * scale)));
        EXPECT_EQ(layout.Height(), Gap + qint64(Count / columns) * (size.height() + Gap));
        if (columns == 1)
            EXPECT_GT(layout.Height(), INT_MAX);
        for (const int page : {0, Count / 2 + 1, Count - 1}) {
            const qint64 top = layout.PageTop(page) - Gap;
            // With two columns, pages 500001 and 999999 stand in the right one, and the lookup by
            // height gives the first page of their row, 500000 or 999998.
            const int first = page - page % columns;
            EXPECT_EQ(layout.PageAtHeight(top + Gap), first) << page;
            const QRect rect = layout.PageRect(page, top);
            EXPECT_EQ(rect.top(), Gap) << page;
            EXPECT_EQ(rect.size(), size) << page;
            EXPECT_EQ(layout.PageAt(rect.center(), top), page) << page;
            EXPECT_EQ(layout.PageAt(rect.topLeft() - QPoint(1, 1), top), -1) << "the gap, " << page;
            // The pages left out are out of sight.
            const auto [from, end] = layout.PagesIn(top, 600);
            EXPECT_TRUE(from <= page && page < end) << page;
            if (from > 0)
                EXPECT_LT(layout.PageRect(from - 1, top).bottom(), 0) << page;
            if (end < Count)
                EXPECT_GE(layout.PageRect(end, top).top(), 600) << page;
        }
    }
}

TEST(PreviewLayoutTest, TheScrollBarsRangeStaysAnIntAndReachesTheEnd) {
    for (const qint64 range : {qint64(0), qint64(1000), TScrollUnits::Limit - 1, TScrollUnits::Limit,
                               qint64(2'256'000'010), qint64(1) << 40}) {
        SCOPED_TRACE(range);
        const TScrollUnits units(range);
        EXPECT_LE(units.Maximum(), TScrollUnits::Limit);
        EXPECT_EQ(units.Offset(0), 0);
        EXPECT_EQ(units.Offset(units.Maximum()), range) << "the bar's end is the pages' end";
        // A range of 0 has a maximum of 0, so this list then holds 1 and -1, which the bar cannot
        // take and the test skips.
        for (const int value : {0, 1, units.Maximum() / 2, units.Maximum() - 1, units.Maximum()})
            if (value >= 0 && value <= units.Maximum())
                EXPECT_EQ(units.Value(units.Offset(value)), value) << value;
        if (range < TScrollUnits::Limit) {
            EXPECT_EQ(units.Maximum(), range) << "a pixel a unit";
            EXPECT_EQ(units.Units(20), 20);
        } else {
            EXPECT_GE(units.Units(20), 1);
            // Going through a bar value rounds the offset down and loses less than one unit's
            // worth of pixels, rounded up: with a range of exactly Limit that is one pixel at
            // most.
            EXPECT_LE(units.Offset(units.Value(range / 3)), range / 3);
            EXPECT_LT(range / 3 - units.Offset(units.Value(range / 3)), range / TScrollUnits::Limit + 1);
        }
    }
}

} // namespace
