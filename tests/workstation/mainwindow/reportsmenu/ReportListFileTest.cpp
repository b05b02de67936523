/*
 * Checks how a report list file becomes menu entries: Fields splits one value, Read collects the
 * entries of the [List] section, and the built-in list steps in when a file yields none. An entry
 * holds its caption, the kind of report and the position of its key in the section. The captions
 * are also the ids looked up in the "TMainFrm" translations, so their English and Russian texts
 * are checked here as well. Tests that switch the language set English again when they end,
 * because the setting outlasts the test.
 */
#include "workstation/mainwindow/reportsmenu/ReportListFile.h"

#include "tests/support/FileText.h"
#include "tests/support/MemoryBound.h"

#include "platform/i18n/Translation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <QTemporaryDir>
#include <set>

namespace {

TEST(ReportListFile, SplitsAValueIntoItsFields) {
    // Outside quotes, blanks and control characters part the fields as semicolons do, so an
    // unquoted caption of three words becomes three fields. Inside quotes a doubled quote stands
    // for one, and a missing closing quote lets the field run to the end. A trailing semicolon
    // adds an empty field, but an empty value has no fields at all.
    const struct {
        QString value;
        QStringList fields;
    } cases[] = {
        {R"("Trips and parking";0)", {"Trips and parking", "0"}},
        {"Trips and parking;0", {"Trips", "and", "parking", "0"}},
        {R"("Fuel";4;x)", {"Fuel", "4", "x"}},
        {"x", {"x"}},
        {"", {}},
        {R"(  "say ""hi""; now" ; 5)", {R"(say "hi"; now)", "5"}},
        {"a;", {"a", ""}},
        {QStringLiteral("\t\x01 a ;\r\nb"), {"a", "b"}},
        {R"("open end)", {"open end"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportListFile::Fields(c.value), c.fields) << c.value.toStdString();
}

TEST(ReportListFile, TheBuiltInListHasSixteenReportsOfTheirPositions) {
    const auto entries = ReportListFile::BuiltIn();
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries[0], (TReportEntry{"Trips and parking", 0, 0}));
    EXPECT_EQ(entries[11], (TReportEntry{"Shifts", 11, 11}));
    EXPECT_EQ(entries[15], (TReportEntry{"По дням", 15, 15}));
}

class ReportListFileRead : public ::testing::Test {
protected:
    // The file is closed when the local QFile goes, so the content is on disk before the returned
    // path is read. Each call overwrites the same reports.rpi.
    QString Write(const QByteArray &content) {
        QFile file(folder.filePath("reports.rpi"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    QTemporaryDir folder;
};

// "first=x" has one field and gives no entry, but its key still counts, so R1 stands at position
// 1. The fourth value is quoted as a whole and loses those quotes on reading: it splits into
// Daily, run and 7, and "run" is no number, so the kind is 0. "oops" gives 0 in the same way.
TEST_F(ReportListFileRead, KeepsTheEntriesOfTwoFieldsAtTheirKeysPositions) {
    const QString path = Write("[Other]\n1=\"Ignored\";9\n[List]\nfirst=x\nsecond=\"R1\";2\nthird=\"R2\";3\n"
                               "fourth=\"Daily run;7\"\nfifth=Пробег;oops\n");
    EXPECT_EQ(ReportListFile::Read(path), (std::vector<TReportEntry>{
                                              {"R1", 2, 1}, {"R2", 3, 2}, {"Daily", 0, 3}, {"Пробег", 0, 4}}));
}

TEST_F(ReportListFileRead, FallsBackToTheBuiltInListWhenTheFileGivesNoEntry) {
    const auto builtIn = ReportListFile::BuiltIn();
    EXPECT_EQ(ReportListFile::Read(folder.filePath("missing.rpi")), builtIn);
    // One value has a single field and the other none, so neither makes an entry. The next file
    // has a proper entry, but outside [List].
    EXPECT_EQ(ReportListFile::Read(Write("[List]\n1=only\n2=\n")), builtIn);
    EXPECT_EQ(ReportListFile::Read(Write("[Reports]\n1=\"R\";1\n")), builtIn);
    EXPECT_EQ(ReportListFile::Read(folder.path()), builtIn) << "a folder is no list file";
}

// The demo's list offers every report kind: the waybill trips, driver and
// yearly reports, which the built-in list leaves out, and every built-in
// report with its kind.
TEST(ReportListFile, TheDemosListOffersEveryReportKind) {
    const auto entries = ReportListFile::Read(QStringLiteral(KALVISTO_SOURCE_DIR "/standin/demo/reports.rpi"));
    std::set<int> kinds;
    for (const TReportEntry &entry : entries)
        kinds.insert(entry.Kind);
    std::set<int> every;
    for (int kind = 0; kind <= 18; ++kind)
        every.insert(kind);
    EXPECT_EQ(kinds, every);
    // Nineteen entries covering the nineteen kinds 0 to 18 mean that no kind is listed twice.
    ASSERT_EQ(entries.size(), 19u);
    EXPECT_EQ(entries[1], (TReportEntry{"Waybill trips", 17, 1}));
    for (const TReportEntry &builtIn : ReportListFile::BuiltIn()) {
        // Positions are not compared, since the demo puts the reports in another order: "Waybill
        // trips" stands at position 1.
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const TReportEntry &entry) {
            return entry.Caption == builtIn.Caption && entry.Kind == builtIn.Kind;
        });
        EXPECT_NE(same, entries.end()) << builtIn.Caption.toStdString();
    }
}

// In the English program every caption of the demo's list reads in
// English, those written in Russian too, as the menus show them.
TEST(ReportListFile, TheDemosCaptionsReadInEnglish) {
    // Set up before the switch, so the language is restored even when an ASSERT leaves the test
    // early.
    const auto restore = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const TReportEntry &entry :
         ReportListFile::Read(QStringLiteral(KALVISTO_SOURCE_DIR "/standin/demo/reports.rpi"))) {
        // A caption without a translation comes back unchanged, so a Russian one missing from the
        // English texts shows up by its Cyrillic letters.
        const QString shown = QCoreApplication::translate("TMainFrm", entry.Caption.toUtf8().constData());
        EXPECT_FALSE(shown.contains(cyrillic)) << entry.Caption.toStdString() << " shows as " << shown.toStdString();
    }
}

// The menu reads each report by the words of its own page in English, the
// Russian as it always was; the ids, which stored lists name, stay.
TEST(ReportListFile, TheBuiltInCaptionsReadAsTheirPagesInEnglishAndUnchangedInRussian) {
    const auto restore = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    const struct {
        const char *id;
        const char *english;
        const char *russian;
    } captions[] = {
        {"Trips and parking", "Trips and parking", "Поездки и стоянки"},
        {"Loading", "Loading", "Загрузка"},
        {"Events", "Events", "События"},
        {"Use of aggregates", "Equipment use", "Использование агрегатов"},
        {"Report on Fuel", "Fuel", "Отчёт по топливу"},
        {"Card of object", "Object card", "Карточка объекта"},
        {"Exceedings of speed", "Speeding", "Превышения скорости"},
        {"Safety driving", "Driving safety", "Безопасное вождение"},
        {"Geofences", "Geofences", "Геозоны"},
        {"Report on car park", "Fleet summary", "Отчёт по автопарку"},
        {"Workload of park of car", "Fleet workload", "Загруженность автопарка"},
        {"Shifts", "Shifts", "Смены"},
        {"Report on cargo haulings", "Cargo haulage", "Отчёт по грузоперевозкам"},
        {"Report on technology", "Machinery", "Отчёт по технике"},
        {"Bowser", "Fuel tanker", "Топливозаправщик"},
        {"По дням", "By days", "По дням"},
    };
    const auto builtIn = ReportListFile::BuiltIn();
    // The loop uses one index for both lists, so their sizes have to agree before it starts.
    ASSERT_EQ(builtIn.size(), std::size(captions));
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        SCOPED_TRACE(captions[i].id);
        EXPECT_EQ(builtIn[i].Caption, QString::fromUtf8(captions[i].id));
        for (const char *language : {"en", "ru"}) {
            ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(language)));
            // The first letter is enough to choose the expected text, as the only languages here
            // are "en" and "ru".
            EXPECT_EQ(QCoreApplication::translate("TMainFrm", captions[i].id),
                      QString::fromUtf8(*language == 'e' ? captions[i].english : captions[i].russian));
        }
    }
}

} // namespace

// Hostile report lists give entries or the built-in list, in memory of
// their size; a kind no report has stays an entry the factory refuses.
TEST(ReportListFile, HostileFilesGiveEntriesInBoundedMemory) {
    QTemporaryDir dir;
    const QByteArray valid = "[List]\n1=\"Trips and parking\";0\n2=\"Loading\";1\n";
    // Five bytes less leave the second line as 2="Loadin, a single field. Two bytes before [List]
    // spoil the section's name. A kind too large for an int still makes an entry, and a key
    // repeated 100000 times counts once. The last text needs its length, 7 + 8 + 14 = 29 bytes,
    // because it would otherwise end at its first zero byte.
    const struct {
        const char *name;
        QByteArray text;
        std::size_t entries; // 16: the built-in list
    } cases[] = {
        {"empty", "", 16},
        {"cut", valid.left(valid.size() - 5), 1}, // the cut entry has one field
        {"shifted", "\x01\x02" + valid, 16},
        {"binary", QByteArray(4096, '\xfe'), 16},
        {"huge kinds", "[List]\n1=\"A\";2147483647\n2=\"B\";-2147483648\n3=\"C\";99999999999999\n", 3},
        {"unclosed quote", "[List]\n1=\"" + QByteArray(100000, 'x') + "\n", 16},
        {"many", "[List]\n" + QByteArray("k=\"A\";1\n").repeated(100000), 1},
        {"nul", QByteArray("[List]\n1=\"A\";1\n2=\"B\";2\x10\0\0x;3\n", 29), 2},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString("%1.rpi").arg(c.name));
        ASSERT_TRUE(WriteFileText(path, c.text));
        // The limit is 64 << 20 bytes, that is 64 MiB. The callback gives 10 for a wrong number of
        // entries, so that failure can be told from other outcomes of Run.
        const int outcome = MemoryBound::Run(64 << 20, [&] { return ReportListFile::Read(path).size() == c.entries ? 0 : 10; });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}
