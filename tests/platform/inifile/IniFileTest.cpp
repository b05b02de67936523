/*
 * Checks reading and writing of settings files through two classes with one interface: TIniFile,
 * whose writes reach the file at once, and TMemIniFile, which changes only memory until
 * UpdateFile. Most tests compare the exact bytes of the file, so order, blank lines and spelling
 * count as much as values. The others look up names regardless of case, damage the surroundings of
 * a write, and hold TIniTextWriter, which produces text without a document, to the same output.
 * Each test works in its own temporary folder.
 */
#include "platform/datetime/DateTimeFormat.h"
#include "platform/inifile/IniFile.h"
#include "platform/inifile/IniTextWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString Path(const QString &name = QStringLiteral("settings.ini")) const { return dir.filePath(name); }

    void WriteText(const QByteArray &text, const QString &name = QStringLiteral("settings.ini")) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray FileText(const QString &name = QStringLiteral("settings.ini")) const {
        QFile file(Path(name));
        // The marker tells a file that is absent from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, ANewKeyEndsItsSectionAndANewSectionEndsTheFile) {
    TIniFile writer(Path());
    writer.WriteString("Common", "BaseName", "server:/db/base.fdb");
    writer.WriteInteger("Groups", "Trucks", 3);
    // The section already exists under another case, so the new key goes to the end of [Common],
    // ahead of [Groups]. The next write finds BaseName, replaces its value and keeps the first
    // spelling of the name.
    writer.WriteString("common", "basename2", "other:/db/two.fdb");
    writer.WriteString("COMMON", "BASENAME", "127.0.0.1:None");
    EXPECT_EQ(FileText(), "[Common]\nBaseName=127.0.0.1:None\nbasename2=other:/db/two.fdb\n\n[Groups]\nTrucks=3\n");
}

TEST_F(IniFileTest, AnotherInstanceReadsKeysInOrderAndBlindToCase) {
    {
        TIniFile writer(Path());
        // The keys are in no alphabetical order, so a list that came back sorted would be noticed.
        // The Cyrillic name needs case folding beyond ASCII.
        for (const char *key : {"Zeta", "alpha", "Мария", "beta"})
            writer.WriteString("Группа", key, QString::fromUtf8(key) + "-value");
    }
    TIniFile reader(Path());
    TMemIniFile memory(Path());
    // Both classes are asked through their common base, so they must agree on every answer.
    for (const TCustomIniFile *file : {static_cast<const TCustomIniFile *>(&reader), static_cast<const TCustomIniFile *>(&memory)}) {
        EXPECT_EQ(file->ReadSections(), QStringList{"Группа"});
        EXPECT_EQ(file->ReadSection("ГРУППА"), (QStringList{"Zeta", "alpha", "Мария", "beta"}));
        EXPECT_EQ(file->ReadString("группа", "МАРИЯ", "none"), "Мария-value");
        EXPECT_EQ(file->ReadString("группа", "ZETA", "none"), "Zeta-value");
        EXPECT_TRUE(file->SectionExists("гРУППА"));
        EXPECT_TRUE(file->ValueExists("Группа", "ALPHA"));
        EXPECT_FALSE(file->ValueExists("Группа", "gamma"));
        EXPECT_FALSE(file->ValueExists("Other", "alpha"));
    }
}

TEST_F(IniFileTest, ReadsAHandWrittenFileAndKeepsWhatItDoesNotUnderstand) {
    // The text gathers what a hand edit can bring: a byte order mark, CRLF ends, stray blanks, a
    // value with = and ; in it, a line without =, a repeated key and a section that is opened
    // twice.
    WriteText("\xEF\xBB\xBF; made by hand\r\n"
              "[Common]\r\n"
              "  BaseName =  server:/db/a.fdb  \r\n"
              "; the second base\r\n"
              "Formula=a=b;c\r\n"
              "not a key\r\n"
              "basename=duplicate\r\n"
              "\r\n"
              "[Other]\r\n"
              "x=1\r\n"
              "[COMMON]\r\n"
              "Late=yes\r\n"
              "Empty=\r\n");
    TIniFile file(Path());
    EXPECT_EQ(file.ReadSections(), (QStringList{"Common", "Other"}));
    // The repeated basename adds no second entry, the line without = is no key, and the keys under
    // [COMMON] join those of the first [Common].
    EXPECT_EQ(file.ReadSection("Common"), (QStringList{"BaseName", "Formula", "Late", "Empty"}));
    EXPECT_EQ(file.ReadString("Common", "BaseName", ""), "server:/db/a.fdb");
    EXPECT_EQ(file.ReadString("Common", "Formula", ""), "a=b;c");
    // An empty value is still a value: the default answers only for a key that is not there.
    EXPECT_EQ(file.ReadString("Common", "Empty", "default"), "");
    EXPECT_TRUE(file.ValueExists("Common", "Empty"));

    // One write to [Other] puts the whole file into its regular form. The mark, the carriage
    // returns and the duplicate go, the two Common sections become one, and each section gets a
    // blank line before it. Comments and the line that is no key stay in their places.
    file.WriteString("Other", "y", "2");
    EXPECT_EQ(FileText(), "; made by hand\n"
                          "\n"
                          "[Common]\n"
                          "BaseName=server:/db/a.fdb\n"
                          "; the second base\n"
                          "Formula=a=b;c\n"
                          "not a key\n"
                          "Late=yes\n"
                          "Empty=\n"
                          "\n"
                          "[Other]\n"
                          "x=1\n"
                          "y=2\n");
}

TEST_F(IniFileTest, TypedValuesAndTheirDefaults) {
    WriteText("[V]\n"
              "dec=-42\nhex=0x1F\nHEX=0XFFFFFFFF\ndollar=$10\nbig=2147483648\nhalf=12.5\ncomma=12,5\n"
              "word=abc\nminushex=-0x10\nplus=+7\nempty=\n"
              "date=07.03.2026 09:05:04\nday=07.03.2026\nbaddate=2026-03-07\n");
    TMemIniFile file(Path());
    // The default 99 shows which texts are refused. 0x1F gives 31 and $10 gives 16, both being
    // hexadecimal. 2147483648 is one above the largest qint32, 12.5 is not cut to 12, and a sign
    // before a hexadecimal number is not accepted, though a plus before a decimal one is.
    struct IntCase {
        const char *key;
        qint32 expected;
    } ints[] = {{"dec", -42}, {"hex", 31}, {"dollar", 16}, {"big", 99}, {"half", 99}, {"word", 99},
                {"minushex", 99}, {"plus", 7}, {"empty", 99}, {"missing", 99}};
    for (const IntCase &c : ints)
        EXPECT_EQ(file.ReadInteger("V", c.key, 99), c.expected) << c.key;
    // The first of two keys that differ only in case answers.
    EXPECT_EQ(file.ReadInteger("V", "HEX", 99), 31);

    EXPECT_EQ(file.ReadFloat("V", "half", -1), 12.5);
    EXPECT_EQ(file.ReadFloat("V", "dec", -1), -42);
    // Only a point separates decimals in the file; 12,5 is refused whole and not read as 12.
    EXPECT_EQ(file.ReadFloat("V", "comma", -1), -1);
    EXPECT_EQ(file.ReadFloat("V", "word", -1), -1);

    // Any number but zero would do for true, as -42 does here; a text that is no number gives the
    // default, so "abc" answers true below only because true was passed.
    EXPECT_TRUE(file.ReadBool("V", "dec", false));
    EXPECT_FALSE(file.ReadBool("V", "missing", false));
    EXPECT_TRUE(file.ReadBool("V", "word", true));

    EXPECT_EQ(file.ReadDateTime("V", "date", -1), EncodeDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    // A date without a time means midnight. A date in year-month-day order is not recognised and
    // gives the default.
    EXPECT_EQ(file.ReadDateTime("V", "day", -1), EncodeDate(2026, 3, 7));
    EXPECT_EQ(file.ReadDateTime("V", "baddate", -1), -1);
}

TEST_F(IniFileTest, WrittenValuesReadBack) {
    {
        TIniFile file(Path());
        // The smallest int is written as a difference because 2147483648 without its sign does not
        // fit an int.
        file.WriteInteger("W", "int", -2147483647 - 1);
        // The file keeps 15 significant digits, so this number becomes 37.6175598144531 and does
        // not come back bit for bit.
        file.WriteFloat("W", "lon", 37.617559814453125);
        file.WriteFloat("W", "tiny", 1e-7);
        file.WriteBool("W", "yes", true);
        file.WriteDateTime("W", "time", EncodeDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
        // Midnight is written as the date alone, which ReadDateTime reads as the same moment.
        file.WriteDateTime("W", "midnight", EncodeDate(2026, 3, 7));
        // Blanks at the ends are lost, while the semicolon inside stays part of the value and
        // starts no comment.
        file.WriteString("W", "text", "  Улица Ленина, 1; корп. 2  ");
    }
    EXPECT_EQ(FileText(), "[W]\nint=-2147483648\nlon=37.6175598144531\ntiny=1e-07\nyes=1\n"
                          "time=07.03.2026 09:05:04\nmidnight=07.03.2026\ntext=Улица Ленина, 1; корп. 2\n");
    TIniFile file(Path());
    EXPECT_EQ(file.ReadInteger("W", "int", 0), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(file.ReadFloat("W", "tiny", 0), 1e-7);
    EXPECT_TRUE(file.ReadBool("W", "yes", false));
    EXPECT_EQ(file.ReadString("W", "text", ""), "Улица Ленина, 1; корп. 2");
}

TEST_F(IniFileTest, ALineBreakEndsTheValueAndCannotForgeKeys) {
    TIniFile file(Path());
    // Kept whole, this value would add a [Main] section with a Num key to the file. It is cut at
    // its first line break, and so is the key name below, which leaves just Addr.
    file.WriteString("Zone", "Name", "Depot\n[Main]\nNum=1000");
    file.WriteString("Zone", "Addr\r\nEvil", "x");
    EXPECT_EQ(file.ReadString("Zone", "Name", ""), "Depot");
    EXPECT_EQ(FileText(), "[Zone]\nName=Depot\nAddr=x\n");
    // A new instance parses the file afresh, so the answer does not come from what the writer
    // remembers.
    EXPECT_EQ(TMemIniFile(Path()).ReadSections(), QStringList{"Zone"});
}

TEST_F(IniFileTest, AddAndEraseSectionsDeleteKeys) {
    WriteText("[A]\na=1\nb=2\nc=3\n\n[B]\nx=1\n\n[C]\ny=2\n");
    TIniFile file(Path());
    // Names given in the other case must reach [A] and its key b. The two calls on "missing"
    // further down must change nothing and throw nothing.
    file.DeleteKey("a", "B");
    file.EraseSection("b");
    file.DeleteKey("missing", "a");
    file.EraseSection("missing");
    // The deleted key has lost its old place, so it comes back after c.
    file.WriteString("A", "b", "again");
    file.AddSection("Empty");
    // This finds the existing [A] and adds no second one.
    file.AddSection("a");
    EXPECT_EQ(FileText(), "[A]\na=1\nc=3\nb=again\n\n[C]\ny=2\n\n[Empty]\n");
    EXPECT_FALSE(file.SectionExists("B"));
    EXPECT_TRUE(TMemIniFile(Path()).SectionExists("EMPTY"));
}

// Writers go through one section after another; each name is still found
// whatever its case and blanks, also after the section asked before it went.
TEST_F(IniFileTest, NamesAreFoundBlindToCaseAsSectionsAlternate) {
    TMemIniFile file(Path());
    file.WriteString("A", "Key", "1");
    file.WriteString("B", "key", "2");
    // The value becomes 3 under the old spelling, "Key", after a visit to another section in
    // between.
    file.WriteString("a", "KEY", "3");
    file.WriteString(QStringLiteral("Ключи"), QStringLiteral("Ёлка"), "4");
    file.WriteString(QStringLiteral("КЛЮЧИ"), QStringLiteral("ёлка"), "5");
    // Blanks around names are dropped: this reaches [B] and stores the key as "Other".
    file.WriteString(" b ", " Other ", "6");
    file.WriteString("B", "Sst12", "7");
    EXPECT_EQ(file.ReadString("A", "key", "none"), "3");
    EXPECT_EQ(file.ReadString(QStringLiteral("ключи"), QStringLiteral("ЁЛКА"), "none"), "5");
    EXPECT_EQ(file.ReadString("B", "other", "none"), "6");
    EXPECT_EQ(file.ReadString("b", "SST12", "none"), "7");
    // The last section asked was [B], which stands after [A]. Erasing [A] moves it up, so a
    // remembered position must not be trusted afterwards.
    file.EraseSection("a");
    EXPECT_EQ(file.ReadString("A", "Key", "none"), "none");
    EXPECT_EQ(file.ReadString("B", "KEY", "none"), "2");
    // The section is made anew at the end, so the file has [A] last, although it was written
    // first.
    file.WriteString("A", "Key", "8");
    file.UpdateFile();
    EXPECT_EQ(QString::fromUtf8(FileText()),
              QStringLiteral("[B]\nkey=2\nOther=6\nSst12=7\n\n[Ключи]\nЁлка=5\n\n[A]\nKey=8\n"));
    TMemIniFile again(Path());
    EXPECT_EQ(again.ReadSection("b"), (QStringList{"key", "Other", "Sst12"}));
}

// Lookups first try the line after the last key found: keys asked in file
// order, backwards, blind to case and after a deletion are all still found,
// in a small section and in one large enough to be indexed.
TEST_F(IniFileTest, KeysAreFoundInAnyOrder) {
    for (const int keys : {5, 40}) {
        TMemIniFile file(Path(), TMemIniFile::Empty);
        for (int k = 0; k < keys; ++k)
            file.WriteString("S", QStringLiteral("Key%1").arg(k), QString::number(k));
        for (int k = 0; k < keys; ++k)
            ASSERT_EQ(file.ReadInteger("S", QStringLiteral("key%1").arg(k), -1), k) << keys;
        for (int k = keys - 1; k >= 0; --k)
            ASSERT_EQ(file.ReadInteger("s", QStringLiteral("KEY%1").arg(k), -1), k) << keys;
        // With this line gone, Key3 directly follows Key1, so positions noted before the deletion
        // are off by one.
        file.DeleteKey("S", "Key2");
        EXPECT_EQ(file.ReadInteger("S", "Key1", -1), 1);
        EXPECT_EQ(file.ReadInteger("S", "Key2", -1), -1);
        EXPECT_EQ(file.ReadInteger("S", "Key3", -1), 3);
        // "Key" begins every name in the section but equals none, so a match on the beginning
        // alone would show here.
        EXPECT_EQ(file.ReadInteger("S", "Key", -1), -1);
        // With 5 keys the last is Key4, and Key10 must not be taken for Key1; with 40 it exists
        // and holds 10.
        EXPECT_EQ(file.ReadInteger("S", "Key10", -1), keys > 10 ? 10 : -1);
    }
}

TEST_F(IniFileTest, AnEmptyStartReplacesTheWholeFileButNeverAnUnreadableOne) {
    WriteText("[Old]\nk=1\n");
    // The existing file's sections are not taken over, so the update below leaves nothing of
    // [Old].
    TMemIniFile file(Path(), TMemIniFile::Empty);
    EXPECT_FALSE(file.SectionExists("Old"));
    file.WriteString("New", "k", "2");
    file.UpdateFile();
    EXPECT_EQ(FileText(), "[New]\nk=2\n");

    // A folder under the file's name can be neither read nor written as a file, whatever rights
    // the test runs with.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    TMemIniFile unreadable(Path("folder.ini"), TMemIniFile::Empty);
    unreadable.WriteString("S", "k", "v");
    EXPECT_THROW(unreadable.UpdateFile(), EIniFileException);
    EXPECT_TRUE(QFileInfo(Path("folder.ini")).isDir());
}

TEST_F(IniFileTest, FileBackedInstancesSeeEachOthersWrites) {
    TIniFile first(Path());
    TIniFile second(Path());
    // The first instance has now looked and found nothing, so it must notice the second one's
    // write by itself.
    EXPECT_EQ(first.ReadString("S", "k", "none"), "none");
    second.WriteString("S", "k", "from second");
    EXPECT_EQ(first.ReadString("S", "k", "none"), "from second");
    first.WriteString("S", "other", "from first");
    // The second instance last wrote before "other" was added. Were it to save only what it knew
    // then, that key would vanish from the file.
    second.WriteString("S", "third", "again second");
    EXPECT_EQ(FileText(), "[S]\nk=from second\nother=from first\nthird=again second\n");
    // With the file gone its values are gone too, and the read falls back to the default instead
    // of an earlier copy.
    QFile::remove(Path());
    EXPECT_EQ(first.ReadString("S", "k", "none"), "none");
}

TEST_F(IniFileTest, InMemoryChangesReachTheFileOnlyOnUpdate) {
    WriteText("[Old]\nk=1\n");
    TMemIniFile file(Path());
    file.WriteString("New", "k", "2");
    file.EraseSection("Old");
    // Neither the new section nor the erased one shows in the file before UpdateFile.
    EXPECT_EQ(FileText(), "[Old]\nk=1\n");
    file.UpdateFile();
    EXPECT_EQ(FileText(), "[New]\nk=2\n");
    // Clear drops everything held in memory, so the next update writes [Main] alone.
    file.Clear();
    file.WriteInteger("Main", "Num", 0);
    file.UpdateFile();
    EXPECT_EQ(FileText(), "[Main]\nNum=0\n");
}

TEST_F(IniFileTest, AFailedWriteThrowsAndChangesNothing) {
    const QString missingFolder = Path("no-such-folder/settings.ini");
    TIniFile file(missingFolder);
    EXPECT_THROW(file.WriteString("S", "k", "v"), EIniFileException);
    // The value that could not be saved is not kept either. The in-memory class differs: after a
    // failed update it still holds its change, as checked further down, so saving can be tried
    // again.
    EXPECT_EQ(file.ReadString("S", "k", "none"), "none");
    TMemIniFile memory(missingFolder);
    memory.WriteString("S", "k", "v");
    try {
        memory.UpdateFile();
        FAIL() << "no exception";
    } catch (const EIniFileException &error) {
        // The message names the file, so a user can tell which one failed.
        EXPECT_TRUE(error.Message().contains(missingFolder));
    }
    EXPECT_EQ(memory.ReadString("S", "k", "none"), "v");

    // A file that cannot be read is not replaced by what little is known.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    TIniFile unreadable(Path("folder.ini"));
    // Reading a file that cannot be opened quietly gives the default; only writing reports the
    // trouble.
    EXPECT_EQ(unreadable.ReadString("S", "k", "none"), "none");
    EXPECT_THROW(unreadable.WriteString("S", "k", "v"), EIniFileException);
    TMemIniFile unreadableMemory(Path("folder.ini"));
    EXPECT_THROW(unreadableMemory.UpdateFile(), EIniFileException);
    EXPECT_TRUE(QFileInfo(Path("folder.ini")).isDir());
}

TEST_F(IniFileTest, AShortWriteKeepsThePreviousFile) {
    WriteText("[S]\nk=old\n");
    TMemIniFile memory(Path());
    // 4000 characters are far over the limit of 1000 bytes set below, so the write breaks off
    // midway.
    memory.WriteString("S", "k", QString(4000, u'x'));
    {
        TFileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(memory.UpdateFile(), EIniFileException);
    }
    EXPECT_EQ(FileText(), "[S]\nk=old\n");
    // Only settings.ini is left, so the failed save has cleaned up any partial file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// What no settings file holds, for the readers of files only the program
// writes: the first such line, counted from 1.
TEST(IniDocumentDamage, TheFirstLineNoSettingsFileHoldsIsFound) {
    const std::pair<QString, qsizetype> cases[] = {
        {"", 0},
        {"\xEF\xBB\xBF[A]\r\n; note\r\n\r\nk = v\r\n[B]\nx=\n", 0},
        {"k=v\n[A]\n", 1},
        {"[A]\nk=v\nno equals sign\n", 3},
        {"[A]\n=value\n", 2},
        {"[A]\nk=v\n[B\n", 3},
        {QString("[A]\nk=v") + QChar(0) + "\n", 2},
        {QString("[A]\n\n") + QChar(0) + QChar(0), 3},
    };
    for (const auto &[text, line] : cases)
        EXPECT_EQ(IniDocument::FirstForeignLine(text), line) << text.toStdString();
}

// A file written at once reads back as one written through a document: the
// same cleaning of names and values, the same text of numbers.
TEST_F(IniFileTest, TextWriterFileReadsBackAsTheDocumentWritesIt) {
    const QString names[] = {"Plain", " Blank ends ", "Кириллица", "Broken\nline"};
    const QString texts[] = {"value", "  blanks around  ", "line\nbreak", "cr\rbreak", "", "ул. Тверская, 1", "a=b"};
    // The numbers cover short and long fractions, sizes that call for an exponent, negative zero,
    // one third, and values that are not finite, where two separate ways of formatting could
    // easily part.
    const double floats[] = {37.6175512345678, 55.7558, 0.1, 1e-5, 1e20, -0.0, 123456789012345.6, 1.0 / 3, -180,
                             std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()};
    const qint64 integers[] = {0, -2147483648LL, 4000000000LL, -1};

    TMemIniFile document(Path("document.ini"), TMemIniFile::Empty);
    TIniTextWriter writer;
    for (const QString &section : names) {
        // The writer takes a section once and puts the following keys under it, while the document
        // is told the section with every value. Both must therefore be fed in the same order.
        writer.Section(section);
        for (int i = 0; i < int(std::size(texts)); ++i) {
            const std::string key = "Text" + std::to_string(i);
            document.WriteString(section, QString::fromStdString(key), texts[i]);
            writer.Text(key, texts[i]);
        }
        for (int i = 0; i < int(std::size(floats)); ++i) {
            const std::string key = "Float" + std::to_string(i);
            document.WriteFloat(section, QString::fromStdString(key), floats[i]);
            writer.Float(key, floats[i]);
        }
        for (int i = 0; i < int(std::size(integers)); ++i) {
            const std::string key = "Integer" + std::to_string(i);
            // 4000000000 does not fit 32 bits, so the document receives the integers as text.
            document.WriteString(section, QString::fromStdString(key), QString::number(integers[i]));
            writer.Integer(key, integers[i]);
        }
        // Using the section's name as a key puts the names with blanks and a line break through
        // the cleaning of keys as well.
        document.WriteString(section, section, "named by the section");
        writer.Text(section, u"named by the section");
    }
    document.UpdateFile();
    writer.Commit(Path("writer.ini"), TAtomicFile::NoSync);

    // Comparing the files byte for byte also catches differences in order, blank lines and
    // spelling that reading back would hide.
    EXPECT_EQ(FileText("writer.ini"), FileText("document.ini"));
}

// Sections of an earlier text are kept line for line where asked, the lines
// before the first section first; the writer's own sections follow.
TEST_F(IniFileTest, TextWriterKeepsTheSectionsAskedOfAnEarlierText) {
    TIniTextWriter writer;
    // The predicate drops the old [7], which the writer then supplies itself. Kept lines lose the
    // blanks at their ends and the carriage return but are not otherwise rewritten: "Lat = 2"
    // keeps the blanks around its =, "[ 8 ]" those in its brackets, and the odd line stays.
    writer.KeepSections("\xEF\xBB\xBF; made by hand\n[7]\nLon=1\n\n[99]\n Lat = 2 \nodd line\n[ 8 ]\nLon=3\r\n",
                        [](QByteArrayView name) { return name != "7"; });
    writer.Section(7);
    writer.Float("Lon", 37.5);
    EXPECT_EQ(writer.Bytes(), "; made by hand\n\n[99]\nLat = 2\nodd line\n\n[ 8 ]\nLon=3\n\n[7]\nLon=37.5\n");
}
