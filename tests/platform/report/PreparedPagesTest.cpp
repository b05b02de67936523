#include "tests/platform/report/ReportFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Page n: n + 1 memos with texts of its own, landscape every third page,
// a picture on the fifth.
TPreparedPage NumberedPage(int n) {
    TPreparedPage page;
    page.Landscape = n % 3 == 0;
    if (page.Landscape)
        std::swap(page.Width, page.Height);
    for (int v = 0; v <= n; ++v) {
        TReportView view = Memo(QString("Memo%1").arg(v), v * 10, n, 100, 20, QString("страница %1, поле %2").arg(n).arg(v));
        view.Tag = QString::number(n * 100 + v);
        page.Views << view;
    }
    if (n == 5) {
        page.Views[0].Kind = TReportView::TKind::Picture;
        page.Views[0].Picture = QImage(4, 4, QImage::Format_ARGB32);
        page.Views[0].Picture.fill(QColor(200, 10, 10));
    }
    return page;
}

} // namespace

// Pages beyond the window wait in the page file and come back as they were,
// in any order, from copies of the store too; the file goes with the last
// store that holds it.
TEST(PreparedPagesTest, PagesOutOfMemoryComeBackAsTheyWere) {
    TSmallPageWindow small(3);
    QString file;
    {
        TPreparedPages pages;
        for (int n = 0; n < 30; ++n)
            pages << NumberedPage(n);
        EXPECT_LE(pages.resident(), 3);
        file = pages.fileName();
        ASSERT_TRUE(QFileInfo(file).dir() == QDir(small.Folder.path())) << file.toStdString();
        ASSERT_TRUE(QFile::exists(file));
        ASSERT_EQ(pages.size(), 30);
        for (const int n : {0, 29, 7, 5, 28, 1, 5, 14})
            EXPECT_EQ(pages[n], NumberedPage(n)) << n;
        EXPECT_EQ(pages.pageSize(3), QSizeF(1123, 794));
        int n = 0;
        for (const TPreparedPage &page : pages)
            EXPECT_EQ(page, NumberedPage(n++));
        EXPECT_LE(pages.resident(), 3);

        TPreparedPages copy = pages;
        pages.replace(4, NumberedPage(20));
        for (n = 30; n < 40; ++n)
            copy << NumberedPage(n);
        EXPECT_EQ(pages[4], NumberedPage(20));
        EXPECT_EQ(copy[4], NumberedPage(4)) << "a copy keeps its own pages";
        EXPECT_EQ(copy[35], NumberedPage(35));
        EXPECT_EQ(pages.size(), 30);
        EXPECT_EQ(copy.fileName(), file);
        EXPECT_TRUE(pages.intact());
        EXPECT_TRUE(copy.intact());
    }
    EXPECT_FALSE(QFile::exists(file));
}

// However the file is damaged, a page comes back as it was or not at all.
TEST(PreparedPagesTest, ADamagedPageFileGivesNoWrongPage) {
    for (const TDamage damage : {TDamage::FlippedByte, TDamage::Cut, TDamage::Emptied}) {
        TSmallPageWindow small(2);
        TPreparedPages pages;
        for (int n = 0; n < 10; ++n)
            pages << NumberedPage(n);
        Damage(pages.fileName(), damage);
        EXPECT_FALSE(pages.intact()) << int(damage);
        int lost = 0;
        for (int n = 9; n >= 0; --n) {
            try {
                EXPECT_EQ(pages[n], NumberedPage(n)) << int(damage) << " page " << n;
            } catch (const EReportError &error) {
                ++lost;
                EXPECT_TRUE(error.Message().contains(pages.fileName())) << error.Message().toStdString();
            }
        }
        EXPECT_GE(lost, 1) << int(damage);
    }
}

// A folder where no page file can be made keeps every page in memory.
TEST(PreparedPagesTest, WithoutAPageFileThePagesStayInMemory) {
    TSmallPageWindow small(2);
    TPreparedPages::SetFolder(small.Folder.filePath("missing"));
    TPreparedPages pages;
    for (int n = 0; n < 6; ++n)
        pages << NumberedPage(n);
    EXPECT_TRUE(pages.fileName().isEmpty());
    EXPECT_EQ(pages.resident(), 6);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(pages[n], NumberedPage(n));
}
