#include "tests/platform/report/ReportFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TType = TReportBand::TType;

QByteArray ReadAll(const QString &path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &data) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(data);
}

// Two pages of memos with wrapped lines, tags, colours and a picture.
void PrepareSample(TReport &report, TUserDataset &rows) {
    TReportView memo = Memo("Memo9", 0, 0, 80, 20, "[LINE#] Иванов Пётр Сергеевич, водитель");
    memo.Stretch = true;
    memo.Tag = "tag";
    memo.FillColor = clSilver;
    memo.DecimalSeparator = u',';
    TReportView picture = Memo("Picture1", 100, 0, 20, 20, {});
    picture.Kind = TReportView::TKind::Picture;
    picture.Picture = QImage(5, 3, QImage::Format_ARGB32);
    picture.Picture.fill(QColor(10, 200, 30, 128));
    TReportBand band = Band(TType::MasterData, "D", 30, "Rows", {memo, picture});
    band.Stretch = true;
    report.AddDataset(&rows);
    report.Template.Pages << Page({band}) << Page({Band(TType::ReportSummary, "S", 20, {}, {Memo("End", 0, 0, 90, 20, "конец")})}, true);
    report.PrepareReport();
}

} // namespace

TEST(PreparedFileTest, SavedAndLoadedPagesAreTheSameDisplayList) {
    QTemporaryDir dir;
    TReport report;
    TUserDataset rows("Rows", 40);
    PrepareSample(report, rows);
    ASSERT_GE(report.PreparedPageCount(), 3);
    const QString path = dir.filePath("r5.tmp");
    report.SavePreparedReport(path);

    TReport loaded;
    ASSERT_TRUE(loaded.LoadPreparedReport(path));
    EXPECT_TRUE(loaded.Prepared() == report.Prepared());
    EXPECT_TRUE(loaded.Prepared().Pages.last().Landscape);
    const TReportView &first = loaded.Prepared().Pages[0].Views[0];
    EXPECT_TRUE(first.Memo.last().endsWith(ParagraphEnd));
    EXPECT_EQ(first.Tag, "tag");
    EXPECT_EQ(loaded.Prepared().Pages[0].Views[1].Picture, report.Prepared().Pages[0].Views[1].Picture);
}

TEST(PreparedFileTest, AnyFlippedByteACutFileOrAForeignOneLoadsNothing) {
    QTemporaryDir dir;
    TReport report;
    TUserDataset rows("Rows", 1);
    PrepareSample(report, rows);
    const QString path = dir.filePath("r1.tmp");
    report.SavePreparedReport(path);
    const QByteArray good = ReadAll(path);
    ASSERT_LT(good.size(), 4000) << "keep the sample small: every byte is tried";

    TReport other;
    const QString damaged = dir.filePath("bad.tmp");
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bytes = good;
        bytes[i] = char(bytes[i] ^ 0x5A);
        WriteAll(damaged, bytes);
        ASSERT_FALSE(other.LoadPreparedReport(damaged)) << "byte " << i;
    }
    for (qsizetype size : {qsizetype(0), qsizetype(3), good.size() / 2, good.size() - 1}) {
        WriteAll(damaged, good.left(size));
        EXPECT_FALSE(other.LoadPreparedReport(damaged)) << size;
    }
    WriteAll(damaged, "<report-template version=\"1\"/>");
    EXPECT_FALSE(other.LoadPreparedReport(damaged));
    EXPECT_FALSE(other.LoadPreparedReport(dir.filePath("missing.tmp")));
    EXPECT_EQ(other.PreparedPageCount(), 0);
    ASSERT_TRUE(other.LoadPreparedReport(path));
    EXPECT_TRUE(other.Prepared() == report.Prepared());
}

// Kept pages write no file until asked for; then the file holds them, and a
// file that went away (or could not be written) is written on the next ask.
// Other files are read as they stand, and a new preparation keeps nothing.
TEST(PreparedFileTest, KeptPagesAreWrittenWhenAskedForWhileTheFileIsNotThere) {
    QTemporaryDir dir;
    TReport report;
    TUserDataset rows("Rows", 12);
    PrepareSample(report, rows);
    const TPreparedReport pages = report.Prepared();
    const QString path = dir.filePath("r2.tmp");
    report.KeepPreparedFor(path);
    EXPECT_FALSE(QFile::exists(path));

    for (int ask = 0; ask < 2; ++ask) {
        ASSERT_TRUE(report.LoadPreparedReport(path));
        EXPECT_TRUE(report.Prepared() == pages);
        TReport reader;
        ASSERT_TRUE(reader.LoadPreparedReport(path)) << ask;
        EXPECT_TRUE(reader.Prepared() == pages);
        ASSERT_TRUE(QFile::remove(path));
    }

    const QString unwritable = dir.filePath("no-such-folder/r3.tmp");
    report.KeepPreparedFor(unwritable);
    EXPECT_TRUE(report.LoadPreparedReport(unwritable)) << "the pages in memory serve";
    ASSERT_TRUE(QDir(dir.path()).mkpath("no-such-folder"));
    ASSERT_TRUE(report.LoadPreparedReport(unwritable));
    EXPECT_TRUE(QFile::exists(unwritable));

    WriteAll(path, "no report");
    EXPECT_FALSE(report.LoadPreparedReport(path)) << "not the file the pages were kept for";
    report.SavePreparedReport(unwritable);
    TUserDataset fewer("Rows", 1);
    TReport again;
    PrepareSample(again, fewer);
    again.KeepPreparedFor(unwritable);
    again.PrepareReport();
    ASSERT_TRUE(again.LoadPreparedReport(unwritable)) << "read from the file";
    EXPECT_TRUE(again.Prepared() == pages);
}

// A report whose next build fails leaves nothing of the earlier one to read
// back, whether its pages were kept for the file or read from it, and
// whether the build failed before its preparation (the caller drops the
// pages) or inside it (an event throws).
TEST(PreparedFileTest, AFailedBuildLeavesNoEarlierReportToReadBack) {
    const struct {
        const char *name;
        bool readFromFile;
        bool failInside;
    } cases[] = {{"kept, dropped", false, false},
                 {"kept, failed inside", false, true},
                 {"read, dropped", true, false},
                 {"read, failed inside", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("r4.tmp");
        TReport report;
        TUserDataset rows("Rows", 12);
        PrepareSample(report, rows);
        report.KeepPreparedFor(path);
        ASSERT_TRUE(report.LoadPreparedReport(path)); // writes the file
        if (c.readFromFile) {
            report.KeepPreparedFor(QString());
            ASSERT_TRUE(report.LoadPreparedReport(path));
        }
        if (c.failInside) {
            report.OnBeforePrint = [](QStringList &, TReportView &) { throw EReportError("the event failed"); };
            EXPECT_THROW(report.PrepareReport(), EReportError);
        } else {
            report.DropPrepared();
        }
        EXPECT_EQ(report.PreparedPageCount(), 0);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(report.LoadPreparedReport(path));
    }
}

// Pages that went to a page file are saved and loaded as pages in memory
// are; kept pages their page file lost do not stand for the file, so the
// caller builds again, and the file is not written from them.
TEST(PreparedFileTest, PagesOnDiskAreSavedAsPagesInMemoryAndLostOnesStandForNothing) {
    QTemporaryDir dir;
    TUserDataset rows("Rows", 40);
    TReport inMemory;
    PrepareSample(inMemory, rows);
    TSmallPageWindow small(1);
    TReport onDisk;
    TUserDataset moreRows("Rows", 40);
    PrepareSample(onDisk, moreRows);
    ASSERT_FALSE(onDisk.Prepared().Pages.fileName().isEmpty());
    const QString path = dir.filePath("r6.tmp");
    onDisk.SavePreparedReport(path);
    TReport loaded;
    ASSERT_TRUE(loaded.LoadPreparedReport(path));
    EXPECT_LE(loaded.Prepared().Pages.resident(), 1);
    EXPECT_TRUE(loaded.Prepared() == inMemory.Prepared());

    const QString kept = dir.filePath("r7.tmp");
    onDisk.KeepPreparedFor(kept);
    Damage(onDisk.Prepared().Pages.fileName(), TDamage::FlippedByte);
    EXPECT_FALSE(onDisk.LoadPreparedReport(kept));
    EXPECT_FALSE(QFile::exists(kept));
}
