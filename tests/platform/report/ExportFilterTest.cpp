/*
 * Checks the order and content of the calls a report makes to an export filter. A recording filter
 * turns each call into a string, so whole exports can be compared as lists. One test exports a
 * freshly prepared report and the same report after saving and loading; the other covers a
 * cancelled dialog and a target that cannot be created.
 */
#include "platform/report/ReportExportFilter.h"
#include "tests/platform/report/OutputFixtures.h"
#include "tests/support/QtPrinters.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes down every call as the filter sees it.
class TRecordingFilter : public TReportExportFilter {
public:
    // Result handed back by ShowModal: with 0 the export stops there, with 1 it goes on.
    int Answer = 1;
    QStringList Calls;

    int ShowModal() override {
        Calls << "ShowModal " + FileName;
        return Answer;
    }
    void OnBeginDoc() override {
        // Looks at the disk at the moment of the call. The expected "target 1 size 0" shows that
        // the file is created, still empty, before the document begins.
        const QFileInfo target(FileName);
        Calls << QString("OnBeginDoc target %1 size %2").arg(target.exists()).arg(target.size());
    }
    void OnBeginPage() override { Calls << "OnBeginPage"; }
    void OnData(double x, double y, const TReportView &view) override {
        // Memo lines are joined with a bar and the fill colour is written in hexadecimal, so a
        // difference in either shows up in the string.
        Calls << QString("OnData %1 %2 %3 [%4] %5 %6 %7")
                     .arg(x).arg(y).arg(view.Name, view.Memo.join('|'), view.Tag)
                     .arg(view.FillColor, 0, 16).arg(view.Picture.isNull() ? "-" : "picture");
    }
    void OnEndPage() override { Calls << "OnEndPage"; }
    void OnEndDoc() override { Calls << "OnEndDoc"; }
};

TEST(ExportFilterTest, AFreshAndALoadedReportGiveTheFilterTheSameCalls) {
    QTemporaryDir dir;
    TMasterDetailReport sample;
    TReportView picture = Memo("Picture1", 500, 0, 20, 20, {});
    picture.Kind = TReportView::TKind::Picture;
    picture.Picture = QImage(4, 4, QImage::Format_RGB32);
    // The picture sits at 500 within its band and reaches the filter at 538, so OnData gets page
    // coordinates with the offset of 38 included.
    sample.report.Template.Pages[0].Bands[1].Views << picture;
    sample.report.PrepareReport();
    const int pages = sample.report.PreparedPageCount();
    QList<int> progress;
    // Set after preparing, so the list holds the pages reported during export, counted from 1.
    sample.report.OnProgress = [&](int page) { progress << page; };
    const QString target = dir.filePath("r5.exp");

    TRecordingFilter fresh;
    sample.report.ExportTo(fresh, target);
    ASSERT_GE(fresh.Calls.size(), 4);
    EXPECT_EQ(fresh.Calls[0], "ShowModal " + target);
    EXPECT_EQ(fresh.Calls[1], "OnBeginDoc target 1 size 0");
    EXPECT_EQ(fresh.Calls[2], "OnBeginPage");
    EXPECT_EQ(fresh.Calls[3], "OnData 38 38 Memo2 [Карточка объекта №1\x01]  c0c0c0 -");
    EXPECT_EQ(fresh.Calls[4], "OnData 538 38 Picture1 []  1fffffff picture");
    EXPECT_EQ(fresh.Calls[6], "OnData 78 78 Memo9 [строка 1 объекта №1\x01] row 1fffffff -");
    EXPECT_EQ(fresh.Calls.last(), "OnEndDoc");
    EXPECT_EQ(fresh.Calls.count("OnBeginPage"), pages);
    EXPECT_EQ(fresh.Calls.count("OnEndPage"), pages);
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));

    sample.report.SavePreparedReport(dir.filePath("r5.tmp"));
    TReport loaded;
    ASSERT_TRUE(loaded.LoadPreparedReport(dir.filePath("r5.tmp")));
    TRecordingFilter again;
    // The target must be the same as before, because its path is part of the first recorded call.
    loaded.ExportTo(again, target);
    EXPECT_EQ(again.Calls, fresh.Calls);
}

TEST(ExportFilterTest, ACancelledDialogEndsTheExportWithoutAFile) {
    QTemporaryDir dir;
    TMasterDetailReport sample;
    TRecordingFilter filter;
    filter.Answer = 0;
    sample.report.ExportTo(filter, dir.filePath("r5.exp"));
    EXPECT_EQ(filter.Calls.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("r5.exp")));

    // The recorded calls are cleared so that the count below covers the second attempt alone.
    // There the dialog is accepted, but the directory does not exist.
    filter.Answer = 1;
    filter.Calls.clear();
    EXPECT_THROW(sample.report.ExportTo(filter, dir.filePath("no/such/r5.exp")), EReportError);
    EXPECT_EQ(filter.Calls.size(), 1) << "no slot runs once the target cannot be created";
}

} // namespace
