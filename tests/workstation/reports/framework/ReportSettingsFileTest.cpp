/*
 * Checks how a report's settings are written to a small sectioned text file beside the prepared
 * report and read back. The tests share one path in a temporary folder and a fixed current time,
 * so defaults that depend on the day can be compared as text. Some write a full set of settings
 * through the class and look at the raw lines, others put odd text in the file and look at what is
 * read. A failed write and the naming of the file are covered at the end.
 */
#include "workstation/reports/framework/ReportSettingsFile.h"

#include "platform/datetime/DateTimeFormat.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 9007199254740993, the first whole number a double cannot hold: passing through one would turn it
// into 9007199254740992.
constexpr quint64 AboveDoublePrecision = (quint64(1) << 53) + 1;
constexpr quint64 HighBitSet = 0xFFFFFFFF00000007; // negative in signed form
// Deliberately in the afternoon, so that a default which kept the time of day would show.
const TDateTime Today = EncodeDateTime(QDate(2024, 3, 6), QTime(15, 20));
const QString UserFolder = QStringLiteral("/home/disp/.local/share/Kalvisto/Dispatcher");

struct ReportSettingsFileTest : ::testing::Test {
    QString Path() const { return folder.filePath(QStringLiteral("r9.rpi")); }

    void WriteText(const QString &text) const { ASSERT_TRUE(WriteFileText(Path(), text.toUtf8())); }

    QStringList Lines() const {
        // Accepts both line endings and skips blank lines, so the comparison is about content and
        // order only.
        return QString::fromUtf8(FileText(Path())).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    }

    TCommRepSettings Read() const { return TCommRepSettings::Read(Path(), Today, UserFolder); }

    QTemporaryDir folder;
};

TCommRepSettings Chosen() {
    TCommRepSettings settings;
    settings.TimeSelect = TCommRepSettings::PageDays;
    settings.TimeFrom = EncodeDateTime(QDate(2024, 3, 4), QTime(22, 0));
    settings.TimeTo = EncodeDate(2024, 3, 5); // midnight: the date alone
    settings.UseCach = false;
    settings.Template = QStringLiteral("/srv/templates/summary.tpl");
    settings.Marked = {7, AboveDoublePrecision, HighBitSet};
    return settings;
}

} // namespace

TEST_F(ReportSettingsFileTest, WritesTheSectionsInOrderAndReadsTheSameStateBack) {
    ASSERT_TRUE(Chosen().Write(Path()));
    // Identifiers are written signed: HighBitSet is 2^64 less 4294967289 and so appears as
    // -4294967289. A time of midnight is left out, which is why TimeTo is a date alone.
    EXPECT_EQ(Lines(), (QStringList{"[CommRep]", "TimeSelect=1", "UseCach=0", "Template=/srv/templates/summary.tpl",
                                    "[RunStayRep]", "TimeFrom=04.03.2024 22:00:00", "TimeTo=05.03.2024", "[Objects]",
                                    "7=2", "9007199254740993=2", "-4294967289=2"}));
    const TCommRepSettings read = Read();
    EXPECT_EQ(read.TimeSelect, TCommRepSettings::PageDays);
    EXPECT_EQ(read.TimeFrom, Chosen().TimeFrom);
    EXPECT_EQ(read.TimeTo, Chosen().TimeTo);
    EXPECT_FALSE(read.UseCach);
    EXPECT_EQ(read.Template, Chosen().Template);
    EXPECT_EQ(read.Marked, Chosen().Marked);
}

TEST_F(ReportSettingsFileTest, MissingOrUnreadableValuesTakeTheirDefaults) {
    // No file exists yet. The period then covers the whole of Today's date: 15:20 is dropped, the
    // start is midnight and prints as the date alone.
    const TCommRepSettings none = Read();
    EXPECT_EQ(none.TimeSelect, TCommRepSettings::PagePeriod);
    EXPECT_EQ(DateTimeToStr(none.TimeFrom), "06.03.2024");
    EXPECT_EQ(DateTimeToStr(none.TimeTo), "06.03.2024 23:59:59");
    EXPECT_TRUE(none.UseCach);
    EXPECT_TRUE(none.Template.isEmpty());
    EXPECT_TRUE(none.Marked.empty());

    // Each value is wrong in its own way: a page out of range, a word for a number, a day that
    // February lacks, a key that is no number. 18446744073709551615 is 2^64-1, the same bits as
    // ~0, and is accepted.
    WriteText("[CommRep]\nTimeSelect=7\nUseCach=yes\n[RunStayRep]\nTimeFrom=yesterday\nTimeTo=31.02.2024 10:00\n"
              "[Objects]\n5=1\n6=x\nabc=2\n18446744073709551615=2\n8=2\n");
    const TCommRepSettings odd = Read();
    EXPECT_EQ(odd.TimeSelect, TCommRepSettings::PagePeriod);
    EXPECT_TRUE(odd.UseCach);
    EXPECT_EQ(DateTimeToStr(odd.TimeFrom), "06.03.2024");
    EXPECT_EQ(DateTimeToStr(odd.TimeTo), "06.03.2024 23:59:59");
    // Only the value 2 marks; an identifier may be written unsigned.
    EXPECT_EQ(odd.Marked, (std::vector<quint64>{~quint64(0), 8}));
}

TEST_F(ReportSettingsFileTest, OnlyTheFirstExactReportsMarkerStandsForTheReportsFolder) {
    // The marker is matched by case and replaced once, so a second one stays as plain text in the
    // file's name; a path without it is read unchanged.
    const struct {
        const char *stored;
        QString read;
    } cases[] = {
        {"$Reports$/x.tpl", UserFolder + "/QuorvReports/x.tpl"},
        {"$reports$/x.tpl", "$reports$/x.tpl"},
        {"$Reports$/$Reports$.tpl", UserFolder + "/QuorvReports/$Reports$.tpl"},
        {"/srv/x.tpl", "/srv/x.tpl"},
    };
    for (const auto &c : cases) {
        WriteText(QStringLiteral("[CommRep]\nTemplate=%1\n").arg(QString::fromUtf8(c.stored)));
        EXPECT_EQ(Read().Template, c.read) << c.stored;
    }
}

TEST_F(ReportSettingsFileTest, AFailedWriteKeepsThePreviousSettings) {
    ASSERT_TRUE(Chosen().Write(Path()));
    const QStringList before = Lines();
    TCommRepSettings longer = Chosen();
    // 300 more lines of the form 100=2 come to at least 1800 bytes, far over the limit of 256 set
    // below, so the write has to fail partway.
    for (quint64 id = 100; id < 400; ++id)
        longer.Marked.push_back(id);
    {
        // The limit holds to the end of the block, so the comparison afterwards runs without it.
        TFileSizeLimit limit(256);
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(longer.Write(Path()));
    }
    EXPECT_EQ(Lines(), before);
}

TEST(ReportSettingsFileName, TakesThePreparedReportsNameWithItsOwnExtension) {
    EXPECT_EQ(ReportSettingsFile::SettingsFileName("/u/QuorvReports/r9.tmp"), "/u/QuorvReports/r9.rpi");
    // The dot in the folder's name is not an extension: the new one is added to r9 and a.b stays
    // whole.
    EXPECT_EQ(ReportSettingsFile::SettingsFileName("/u/a.b/r9"), "/u/a.b/r9.rpi");
}
