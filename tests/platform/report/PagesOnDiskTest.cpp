#include "platform/report/ReportExportFilter.h"
#include "platform/report/ReportPreview.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QCryptographicHash>
#include <QPrinter>
#include <QSignalSpy>
#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every view an export filter is given, page by page.
class TViewLog : public TReportExportFilter {
public:
    QStringList Seen;
    void OnBeginPage() override { Seen << "page"; }
    void OnData(double x, double y, const TReportView &view) override {
        Seen << QString("%1,%2 %3 %4 %5").arg(x).arg(y).arg(view.Name, view.Memo.join('|'), view.Tag);
    }
};

// A preview of a report at 100 %, pages one below the other, tall enough
// to show a whole page.
class TPreviewWindow {
public:
    explicit TPreviewWindow(TReport &report) : report_(report), preview(new TReportPreview(&window_)) {
        window_.resize(900, 1200);
        preview->resize(900, 1200);
        window_.show();
        report.Preview = preview;
    }
    ~TPreviewWindow() { report_.Preview = nullptr; }

    // The first page's place in the viewport, scrolled to the top.
    QRect FirstPageRect() const { return {(preview->viewport()->width() - 794) / 2, TPreviewLayout::Gap, 794, 1123}; }
    // The viewport as it shows the page (from 0).
    QByteArray PageImage(int page) const {
        preview->GoToPage(page + 1);
        const QImage image = preview->viewport()->grab().toImage();
        return QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Md5);
    }

private:
    TReport &report_;
    QWidget window_;

public:
    TReportPreview *preview;
};

QStringList PdfText(const QString &file) {
    QStringList pages;
    for (int p = 1; p <= PdfPageCount(file); ++p)
        pages << PdfPageText(file, p).join('\n');
    return pages;
}

// Each way out of a report, as what it gives page by page.
struct TOutput {
    const char *Name;
    std::function<QStringList(TReport &report, const QString &folder)> Of;
};

const TOutput Outputs[] = {
    {"preview",
     [](TReport &report, const QString &) {
         TPreviewWindow window(report);
         report.ShowPreparedReport();
         QStringList images;
         for (int p = 0; p < window.preview->PageCount(); ++p)
             images << window.PageImage(p).toHex();
         return images;
     }},
    {"PDF",
     [](TReport &report, const QString &folder) {
         const QString file = folder + "/report.pdf";
         report.ExportPdf(file);
         return PdfText(file);
     }},
    {"print",
     [](TReport &report, const QString &folder) {
         const QString file = folder + "/printed.pdf";
         report.Printer().setOutputFormat(QPrinter::PdfFormat);
         report.Printer().setOutputFileName(file);
         report.PrintPreparedReport({}, 1, true);
         return PdfText(file);
     }},
    {"export",
     [](TReport &report, const QString &folder) {
         TViewLog filter;
         report.ExportTo(filter, folder + "/report.exp");
         return filter.Seen;
     }},
};

QStringList InMemory(const TOutput &output) {
    QTemporaryDir folder;
    TMasterDetailReport sample;
    return output.Of(sample.report, folder.path());
}

} // namespace

TEST(PagesOnDiskTest, EveryOutputOfPagesOnDiskIsThatOfPagesInMemory) {
    for (const TOutput &output : Outputs) {
        const QStringList inMemory = InMemory(output);
        ASSERT_GE(inMemory.size(), 3) << output.Name;
        TSmallPageWindow small(1);
        TMasterDetailReport sample;
        ASSERT_FALSE(sample.report.Prepared().Pages.fileName().isEmpty());
        EXPECT_EQ(sample.report.Prepared().Pages.resident(), 1);
        EXPECT_EQ(output.Of(sample.report, small.Folder.path()), inMemory) << output.Name;
    }
}

// The report is prepared again from its template, datasets and events, and
// gives what it gave before the damage.
TEST(PagesOnDiskTest, ADamagedPageFileIsPreparedAgainBeforeAnyOutput) {
    for (const TOutput &output : Outputs) {
        const QStringList inMemory = InMemory(output);
        for (const TDamage damage : {TDamage::FlippedByte, TDamage::Cut}) {
            TSmallPageWindow small(1);
            TMasterDetailReport sample;
            int prepared = 0;
            sample.report.OnBeginDoc = [&] { ++prepared; };
            Damage(sample.report.Prepared().Pages.fileName(), damage);
            EXPECT_EQ(output.Of(sample.report, small.Folder.path()), inMemory) << output.Name << " " << int(damage);
            EXPECT_EQ(prepared, 1) << output.Name << " " << int(damage);
        }
    }
}

// Pages read from a prepared-report file are read from it again; when that
// cannot be done either, the output ends before it begins.
TEST(PagesOnDiskTest, DamagedPagesOfAPreparedFileAreReadFromItAgain) {
    const TOutput &exported = Outputs[3];
    const QStringList inMemory = InMemory(exported);
    TSmallPageWindow small(1);
    const QString file = small.Folder.filePath("r1.tmp");
    TMasterDetailReport sample;
    sample.report.SavePreparedReport(file);
    TReport loaded;
    ASSERT_TRUE(loaded.LoadPreparedReport(file));
    Damage(loaded.Prepared().Pages.fileName(), TDamage::FlippedByte);
    EXPECT_EQ(exported.Of(loaded, small.Folder.path()), inMemory);

    Damage(loaded.Prepared().Pages.fileName(), TDamage::Cut);
    Damage(file, TDamage::FlippedByte);
    TViewLog filter;
    EXPECT_THROW(loaded.ExportTo(filter, small.Folder.filePath("r1.exp")), EReportError);
    EXPECT_TRUE(filter.Seen.isEmpty());
}

// A page lost while it is shown is drawn blank but for a note, and its views
// take no clicks.
TEST(PagesOnDiskTest, APageLostWhileShownShowsNoneOfItsViews) {
    TMasterDetailReport inMemory;
    const TReportView row = inMemory.report.Prepared().Pages[0].Views[2];
    ASSERT_EQ(row.Name, "Memo9");
    const auto clicksOnRow = [&](TPreviewWindow &window) {
        QSignalSpy clicked(window.preview, &TReportPreview::ViewClicked);
        window.preview->First();
        const QPoint onRow = window.FirstPageRect().topLeft() + QPoint(int(row.X) + 5, int(row.Y) + 5);
        QMouseEvent press(QEvent::MouseButtonPress, onRow, window.preview->viewport()->mapToGlobal(onRow),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.preview->viewport(), &press);
        return clicked.count();
    };
    QByteArray intact;
    {
        TPreviewWindow window(inMemory.report);
        inMemory.report.ShowPreparedReport();
        intact = window.PageImage(0);
        ASSERT_EQ(clicksOnRow(window), 1);
    }
    TSmallPageWindow small(1);
    TMasterDetailReport sample;
    TPreviewWindow window(sample.report);
    sample.report.ShowPreparedReport();
    Damage(sample.report.Prepared().Pages.fileName(), TDamage::Emptied);
    EXPECT_NE(window.PageImage(0), intact);
    EXPECT_EQ(clicksOnRow(window), 0);
}
