#include "tests/platform/report/ReportFixtures.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// Each file the report engine writes, cut short by a full disk, fails with
// its own error and leaves the file it was to replace as it was. The report
// is small, as its files then fit in one write buffer, where a cut file was
// once taken as whole.
TEST(ReportShortWriteTest, EveryWrittenFileFailsAndKeepsThePreviousOne) {
    struct Case {
        const char *fileName;
        const char *message;
        std::function<void(TReport &, const QString &)> save;
    };
    const Case cases[] = {
        {"card.tpl", "The template", [](TReport &r, const QString &f) { r.SaveTemplate(f); }},
        {"card.prp", "The prepared report", [](TReport &r, const QString &f) { r.SavePreparedReport(f); }},
        {"card.pdf", "The PDF file", [](TReport &r, const QString &f) { r.ExportPdf(f); }},
    };
    TReport report;
    report.Template.Pages << Page({Band(TReportBand::TType::ReportTitle, "Title", 30, {},
                                        {Memo("Memo1", 0, 0, 200, 20, "Отчёт")})});
    report.PrepareReport();
    QTemporaryDir dir;
    const QByteArray previous = "the previous file";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = dir.filePath(c.fileName);
        ASSERT_TRUE(WriteFileText(path, previous));
        TFileSizeLimit limit(64);
        ASSERT_TRUE(limit.Active());
        try {
            c.save(report, path);
            ADD_FAILURE() << "a cut file was taken as written";
        } catch (const EReportError &error) {
            EXPECT_TRUE(error.Message().startsWith(c.message)) << error.Message().toStdString();
        }
        EXPECT_EQ(FileText(path), previous);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}
