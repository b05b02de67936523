/*
 * Checks how a connection text is divided into server and database, and how SettingsFile keeps
 * such texts in an ini file. The splitting tests work on strings alone. The file tests write an
 * ini file into a temporary folder, go through SettingsFile, and compare the values or the whole
 * file afterwards, so a change to a neighbouring line shows too. The last test covers which path
 * is used for the file.
 */
#include "platform/inifile/IniFile.h"
#include "platform/settingsfile/ConnectionText.h"
#include "platform/settingsfile/SettingsFile.h"
#include "tests/support/FileText.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Found by GoogleTest through the type's (global) namespace.
static void PrintTo(const ConnectionText &text, std::ostream *os) {
    *os << '{' << text.Server.toStdString() << " | " << text.Database.toStdString() << '}';
}

namespace {

// The same text as divided by Split (chooser) and by SplitForWorkstation (workstation). The two
// differ in the rows whose text has no colon.
struct SplitCase {
    const char *text;
    ConnectionText chooser;
    ConnectionText workstation;
};

// A fresh folder for each test, removed with the fixture. settings.ini is not there until a test
// makes it.
class SettingsFileTest : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath(QStringLiteral("settings.ini")); }

    // A failed ASSERT_TRUE leaves just this helper: the failure is recorded, but the calling test
    // goes on.
    void WriteText(const QByteArray &text) const { ASSERT_TRUE(WriteFileText(Path(), text)); }
    QByteArray Text() const { return FileText(Path()); }

    QTemporaryDir dir;
};

} // namespace

TEST(ConnectionTextTest, SplitsAtTheFirstColonOnly) {
    const SplitCase cases[] = {
        {"server:TovrinMarob", {"server", "TovrinMarob"}, {"server", "TovrinMarob"}},
        {"db.example:c:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb",
         {"db.example", "c:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb"},
         {"db.example", "c:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb"}},
        {"a:b:c:d", {"a", "b:c:d"}, {"a", "b:c:d"}},
        {"127.0.0.1:None", {"127.0.0.1", "None"}, {"127.0.0.1", "None"}},
        {"TovrinMarob", {"", "TovrinMarob"}, {"127.0.0.1", "TovrinMarob"}},
        {"", {"", ""}, {"127.0.0.1", ""}},
        {":", {"", ""}, {"", ""}},
        {" host : base ", {" host ", " base "}, {" host ", " base "}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ConnectionText::Split(c.text), c.chooser);
        EXPECT_EQ(ConnectionText::SplitForWorkstation(c.text), c.workstation);
    }
}

TEST(ConnectionTextTest, JoinIsTheInverseOfSplitWheneverTheTextHasAColon) {
    for (const char *text : {"server:TovrinMarob", "a:b:c:d", "127.0.0.1:None", ":", "host:", ":base",
                             "srv:d:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb"}) {
        EXPECT_EQ(ConnectionText::Split(text).Join(), text);
    }
    // The empty text and ":" split into the same empty pair, and Join gives ":" for it, so a text
    // without a colon does not come back unchanged.
    EXPECT_EQ((ConnectionText{"", ""}.Join()), ":");
    EXPECT_EQ(ConnectionText::Split(QString::fromUtf16(OfflineBaseName)), (ConnectionText{"127.0.0.1", "None"}));
}

TEST_F(SettingsFileTest, AMissingFileOrKeyReadsAsEmptyAndTheOtherKeysDefaultToBaseName) {
    // One object serves the whole test while the file changes under it, so values must be read
    // from the file at each call and not kept from an earlier one.
    SettingsFile settings(Path());
    EXPECT_EQ(settings.BaseName(), "");
    EXPECT_EQ(settings.BaseName2(), "");

    WriteText("[Common]\nBaseName=srv:/db/a.fdb\n");
    EXPECT_EQ(settings.BaseName(), "srv:/db/a.fdb");
    EXPECT_EQ(settings.BaseName2(), "srv:/db/a.fdb");
    EXPECT_EQ(settings.BaseName3(), "srv:/db/a.fdb");

    // Section and key names match in any letter case, in any order of lines, and a key's own value
    // wins over the fallback to BaseName.
    WriteText("[common]\nbasename3=three:/c.fdb\nBASENAME=srv:/db/a.fdb\nBaseName2=two:/b.fdb\n");
    EXPECT_EQ(settings.BaseName(), "srv:/db/a.fdb");
    EXPECT_EQ(settings.BaseName2(), "two:/b.fdb");
    EXPECT_EQ(settings.BaseName3(), "three:/c.fdb");
}

TEST_F(SettingsFileTest, WritingBaseNameKeepsEveryOtherKey) {
    WriteText("; chosen by the fleet office\n\n"
              "[Other]\nx=1\n\n"
              "[Common]\nBaseName2=two:/b.fdb\nBaseName=old:/a.fdb\nBaseName3=three:/c.fdb\nDbUser=SOMEONE\n\n"
              "[Last]\ny=Мария\n");
    SettingsFile settings(Path());
    // A new object reads each value back, so it has to come from the file. The last value shows
    // that backslashes are stored as they are, not doubled.
    for (const char *value : {"first:/x.fdb", ":", "127.0.0.1:None", "srv:c:\\Base\\Quorva.fdb"}) {
        settings.WriteBaseName(value);
        EXPECT_EQ(SettingsFile(Path()).BaseName(), value);
    }
    // Four writes leave one BaseName line, in its old place between its neighbours, with the
    // comment, blank lines and other sections as they were.
    EXPECT_EQ(Text(), "; chosen by the fleet office\n\n"
                          "[Other]\nx=1\n\n"
                          "[Common]\nBaseName2=two:/b.fdb\nBaseName=srv:c:\\Base\\Quorva.fdb\nBaseName3=three:/c.fdb\n"
                          "DbUser=SOMEONE\n\n"
                          "[Last]\ny=Мария\n");
}

TEST_F(SettingsFileTest, WritingCreatesTheFileAndItsSection) {
    SettingsFile(Path()).WriteBaseName("srv:TovrinMarob");
    EXPECT_EQ(Text(), "[Common]\nBaseName=srv:TovrinMarob\n");
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadOrWrittenIsReportedAndLeftAlone) {
    // A folder in the file's place can be neither read nor replaced, even by root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("settings.ini")));
    // Making the object does not fail; the error comes with the first read or write. A missing
    // file, by contrast, reads as empty.
    SettingsFile settings(Path());
    EXPECT_THROW(settings.BaseName(), EIniFileException);
    EXPECT_THROW(settings.WriteBaseName("srv:base"), EIniFileException);
    EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST(SettingsFilePlaceTest, TheWorkstationTakesItsCommandLineElseTheFileBesideTheProgram) {
    EXPECT_EQ(SettingsFile::BesideProgram(), QDir(QCoreApplication::applicationDirPath()).filePath("settings.ini"));
    // An empty argument means that no file was named on the command line.
    EXPECT_EQ(SettingsFile::ForWorkstation(""), SettingsFile::BesideProgram());
    EXPECT_EQ(SettingsFile::ForWorkstation("/etc/kalvisto/office.ini"), "/etc/kalvisto/office.ini");
}
