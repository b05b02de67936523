/*
 * Checks TRegistry, a store of typed values under backslash-separated keys, kept as one text file
 * per root in the XDG configuration folders. The RegistryTest fixture turns both folders to a
 * temporary one through the process environment. Written values wait in the open key and reach the
 * file together when it closes, by CloseKey, by opening another key or by destruction, so the
 * tests close the key or end a scope before they look at the file. The later tests write a sample
 * store, break its text and check what is still read and whether changes are taken.
 */
#include "platform/debuglog/DebugLog.h"
#include "platform/registry/Registry.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// The leading backslash starts the path at the root whatever key is open; CurrentPath gives paths
// back without it.
const QString Interface = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface");

// Points both roots into a temporary folder for the test's duration.
class RegistryTest : public ::testing::Test {
protected:
    // The machine folder stands second in its list: the relative entry ahead of it must be passed
    // over, and it hides /etc/xdg behind it. The environment belongs to the whole process, and
    // RegistryFile looks at it anew, which the tests that change it midway rely on.
    void SetUp() override {
        savedHome = qgetenv("XDG_CONFIG_HOME");
        savedDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", dir.filePath("user").toUtf8());
        qputenv("XDG_CONFIG_DIRS", ("relative:" + dir.filePath("machine") + ":/etc/xdg").toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", savedHome);
        qputenv("XDG_CONFIG_DIRS", savedDirs);
    }

    static QByteArray FileText(RegistryRoot root) { return BytesOf(RegistryFile(root)); }
    static QByteArray BytesOf(const QString &fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Replaces the user's store without going through TRegistry. The ASSERTs here return only from
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void PutUserStore(const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(RegistryFile(HKEY_CURRENT_USER)).absolutePath());
        QFile file(RegistryFile(HKEY_CURRENT_USER));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
    QByteArray savedHome;
    QByteArray savedDirs;
};

} // namespace

TEST_F(RegistryTest, RootsLiveInTheConfigFolders) {
    EXPECT_EQ(RegistryFile(HKEY_CURRENT_USER), dir.filePath("user/Tovrin/Kalvisto/registry.ini"));
    EXPECT_EQ(RegistryFile(HKEY_LOCAL_MACHINE), dir.filePath("machine/Tovrin/Kalvisto/registry.ini"));
    qputenv("XDG_CONFIG_HOME", "");
    qputenv("XDG_CONFIG_DIRS", "");
    EXPECT_EQ(RegistryFile(HKEY_CURRENT_USER), QDir::homePath() + "/.config/Tovrin/Kalvisto/registry.ini");
    EXPECT_EQ(RegistryFile(HKEY_LOCAL_MACHINE), "/etc/xdg/Tovrin/Kalvisto/registry.ini");
}

TEST_F(RegistryTest, TypedValuesReadBackInAnotherInstance) {
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);
    // Holds what could break a line-based file: blanks at both ends, quotes, a backslash, control
    // codes, line breaks and a text that looks like a section header.
    const QString awkward = QString::fromUtf8("  %_ZONE_% %ADDR% \\ \"q\" \x01\n[Main]\r\nключ=значение ");
    {
        // The end of this scope closes the key and so writes the values; without it the second
        // instance would not find them.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Interface, true));
        registry.WriteString("AddrFormat", awkward);
        registry.WriteString("Empty", "");
        registry.WriteInteger("Min", -2147483647 - 1);
        registry.WriteInteger("Max", 2147483647);
        registry.WriteBool("HoldInView", true);
        registry.WriteFloat("Tenth", 0.1);
        registry.WriteFloat("Huge", -1e300);
        registry.WriteBinaryData("Bytes", allBytes);
        registry.WriteBinaryData("NoBytes", QByteArray());
    }
    TRegistry registry;
    // Key and value names match in any case, yet the list below gives them as first written, in
    // the order of writing.
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\software\\TOVRIN\\kalvisto\\disp\\interface"));
    EXPECT_EQ(registry.ReadString("addrformat"), awkward);
    EXPECT_EQ(registry.ReadString("Empty"), "");
    EXPECT_EQ(registry.ReadInteger("Min"), -2147483647 - 1);
    EXPECT_EQ(registry.ReadInteger("Max"), 2147483647);
    EXPECT_TRUE(registry.ReadBool("HoldInView"));
    // Exact equality: the text in the file must carry enough digits to give back the same double.
    EXPECT_EQ(registry.ReadFloat("Tenth"), 0.1);
    EXPECT_EQ(registry.ReadFloat("Huge"), -1e300);
    EXPECT_EQ(registry.ReadBinaryData("Bytes"), allBytes);
    EXPECT_EQ(registry.ReadBinaryData("NoBytes"), QByteArray());
    EXPECT_EQ(registry.GetValueNames(),
              (QStringList{"AddrFormat", "Empty", "Min", "Max", "HoldInView", "Tenth", "Huge", "Bytes", "NoBytes"}));
    // One section per key, one line per value, nothing that a value could break.
    EXPECT_TRUE(FileText(HKEY_CURRENT_USER).startsWith("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]\n"
                                                       "AddrFormat=\"  %_ZONE_% %ADDR% \\\\ \"q\" \\x01\\x0a[Main]"));
    // One header and nine values make ten lines; a raw line break from the text or the bytes would
    // add to the count.
    EXPECT_EQ(FileText(HKEY_CURRENT_USER).count('\n'), 10);
    EXPECT_EQ(registry.DamagedLine(), 0);
}

TEST_F(RegistryTest, MissingOrMistypedValuesThrowButAMissingStringIsEmpty) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Interface, true));
    registry.WriteString("Text", "5");
    registry.WriteInteger("Number", 5);
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(registry.ReadBool("Missing"), ERegistryException);
    // The stored type decides, with no conversion: the text 5 is not an integer, and the integer 5
    // is neither a text nor a float.
    EXPECT_THROW(registry.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(registry.ReadString("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadFloat("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData("Text"), ERegistryException);
}

TEST_F(RegistryTest, KeysArePathsOfSections) {
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(Interface, false));
    EXPECT_FALSE(registry.KeyExists("\\SOFTWARE"));
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp", true));
    EXPECT_EQ(registry.CurrentPath(), "SOFTWARE\\Tovrin\\Kalvisto\\Disp");
    registry.WriteString("ProgramDir", "/opt/kalvisto");
    // Relative paths start at the open key.
    ASSERT_TRUE(registry.OpenKey("Users", true));
    EXPECT_EQ(registry.CurrentPath(), "SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Users");
    // Back to the root, so the next path, which has no leading backslash, is not taken from Users.
    registry.CloseKey();
    // Disp2 begins with the letters of Disp, so the deletion and lookups below must match whole
    // path parts and not prefixes.
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Tovrin\\Kalvisto\\Disp2\\Link", true));
    ASSERT_TRUE(registry.OpenKey(Interface, true));

    // No value was written for Users or Link, and Interface is still open in registry, but this
    // instance finds them: OpenKey puts a new key in the file at once.
    TRegistry other;
    EXPECT_TRUE(other.KeyExists("\\software\\tovrin"));
    EXPECT_TRUE(other.KeyExists("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\USERS"));
    EXPECT_FALSE(other.KeyExists("\\SOFTWARE\\Tovrin\\Kalvisto\\Dis"));
    EXPECT_FALSE(other.OpenKey("", true));
    EXPECT_EQ(other.GetKeyNames(), QStringList{"SOFTWARE"});
    ASSERT_TRUE(other.OpenKeyReadOnly("\\SOFTWARE\\Tovrin\\Kalvisto"));
    EXPECT_EQ(other.GetKeyNames(), (QStringList{"Disp", "Disp2"}));
    ASSERT_TRUE(other.OpenKeyReadOnly("Disp"));
    EXPECT_EQ(other.GetKeyNames(), (QStringList{"Users", "Interface"}));

    // Takes the keys below it along, even Interface, which registry still has open.
    EXPECT_TRUE(other.DeleteKey("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp"));
    EXPECT_FALSE(other.DeleteKey("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp"));
    EXPECT_FALSE(registry.KeyExists("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Users"));
    EXPECT_TRUE(registry.KeyExists("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp2\\Link"));
    // A key without values keeps its header line, which is what makes it exist.
    EXPECT_EQ(FileText(HKEY_CURRENT_USER), "[SOFTWARE\\Tovrin\\Kalvisto\\Disp2\\Link]\n");
}

TEST_F(RegistryTest, ValuesOfAReadOnlyOrClosedKeyStayAsTheyAre) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Interface, true));
    registry.WriteInteger("SelPage", 2);
    EXPECT_TRUE(registry.DeleteValue("SELPAGE"));
    EXPECT_FALSE(registry.DeleteValue("SelPage"));
    registry.WriteInteger("SelPage", 3);
    registry.CloseKey();
    const QByteArray before = FileText(HKEY_CURRENT_USER);

    ASSERT_TRUE(registry.OpenKeyReadOnly(Interface));
    EXPECT_THROW(registry.WriteInteger("SelPage", 4), ERegistryException);
    EXPECT_FALSE(registry.DeleteValue("SelPage"));
    registry.CloseKey();
    EXPECT_THROW(registry.WriteInteger("SelPage", 4), ERegistryException);
    EXPECT_FALSE(registry.ValueExists("SelPage"));
    EXPECT_TRUE(registry.GetValueNames().isEmpty());
    ASSERT_TRUE(registry.OpenKey(Interface, false));
    // The equals sign ends the name in a stored line, and a line without a name counts as damage,
    // so both names are refused at the call.
    EXPECT_THROW(registry.WriteString("a=b", "x"), ERegistryException);
    EXPECT_THROW(registry.WriteString("", "x"), ERegistryException);
    EXPECT_EQ(FileText(HKEY_CURRENT_USER), before);
}

TEST_F(RegistryTest, ValuesReachTheFileTogetherWhenTheKeyIsClosed) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Interface, true));
    registry.WriteInteger("Old", 1);
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey(Interface, false));
    registry.WriteString("Language", "ru");
    registry.WriteInteger("SelPage", 1);
    // The second spelling replaces the value and keeps the first name: one entry, SelPage, with 2.
    registry.WriteInteger("selpage", 2);
    EXPECT_TRUE(registry.DeleteValue("Old"));
    // The writing instance sees its pending changes; the other one below still sees the file,
    // which has just Old.
    EXPECT_EQ(registry.ReadInteger("SELPAGE"), 2);
    EXPECT_FALSE(registry.ValueExists("Old"));
    EXPECT_EQ(registry.GetValueNames(), (QStringList{"Language", "SelPage"}));

    TRegistry other;
    ASSERT_TRUE(other.OpenKeyReadOnly(Interface));
    EXPECT_EQ(other.GetValueNames(), QStringList{"Old"});
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE", false)); // closes the key
    // The other instance has kept its key open and sees the new values, so it must read the file
    // anew and not a copy from when it opened.
    EXPECT_EQ(other.GetValueNames(), (QStringList{"Language", "SelPage"}));
    EXPECT_EQ(other.ReadInteger("SelPage"), 2);
}

TEST_F(RegistryTest, AStoreThatVanishedLosesTheValuesQuietly) {
    QStringList log;
    const DebugLogSink saved = SetDebugLogSink([&](const QString &line) { log << line; });
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Interface, true));
        registry.WriteInteger("WinPanel", 300);
        ASSERT_TRUE(QDir(dir.filePath("user/Tovrin/Kalvisto")).removeRecursively());
        // With a plain file in the folder's place the path cannot be made again. The blocker is
        // destroyed before registry, whose destructor then fails to write and logs it instead of
        // throwing.
        QFile blocker(dir.filePath("user/Tovrin/Kalvisto"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Put back before the next ASSERT, which returns on failure and would leave a sink that refers
    // to the local log.
    SetDebugLogSink(saved);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("MAROB:registry values of SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface not written"));
}

TEST_F(RegistryTest, ReadingFallsBackToTheMachineAndWritesGoToTheUser) {
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(Interface, true));
    machine.WriteString("Language", "en");
    machine.WriteInteger("WinPanel", 310);
    machine.CloseKey();
    const QByteArray machineText = FileText(HKEY_LOCAL_MACHINE);

    // The dispatcher has no settings of his own yet: read the machine's.
    ASSERT_EQ(TRegistry::ReadingRoot(Interface), HKEY_LOCAL_MACHINE);
    TRegistry reader(TRegistry::ReadingRoot(Interface));
    ASSERT_TRUE(reader.OpenKeyReadOnly(Interface));
    const QString language = reader.ReadString("Language");
    const qint32 width = reader.ReadInteger("WinPanel");

    TRegistry writer(HKEY_CURRENT_USER);
    ASSERT_TRUE(writer.OpenKey(Interface, true));
    writer.WriteString("Language", language);
    writer.WriteInteger("WinPanel", width + 5);
    writer.CloseKey();

    // ReadingRoot answers for a whole key: once the user's store has Interface, both values come
    // from there, so Language had to be copied though it did not change.
    ASSERT_EQ(TRegistry::ReadingRoot(Interface), HKEY_CURRENT_USER);
    TRegistry again(TRegistry::ReadingRoot(Interface));
    ASSERT_TRUE(again.OpenKeyReadOnly(Interface));
    EXPECT_EQ(again.ReadString("Language"), "en");
    EXPECT_EQ(again.ReadInteger("WinPanel"), 315);
    EXPECT_EQ(FileText(HKEY_LOCAL_MACHINE), machineText);
    // Qt's permission flags use one hex digit for each class of user, 0x0070 for the group and
    // 0x0007 for others; zero means that neither has access to the folder.
    EXPECT_EQ(QFileInfo(dir.filePath("user/Tovrin/Kalvisto")).permissions() & 0x0077, 0);
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenFailsQuietlyOnOpenAndLoudlyOnWrite) {
    QFile blocker(dir.filePath("user"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(Interface, true));
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(Interface, true));
    // The user path is a plain file by now, so no folder can exist or be made below it; both calls
    // answer false without throwing.
    qputenv("XDG_CONFIG_DIRS", dir.filePath("user/below-a-file").toUtf8());
    TRegistry broken(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(broken.KeyExists(Interface));
    EXPECT_FALSE(broken.OpenKey(Interface, true));
}

TEST_F(RegistryTest, WritersInParallelLoseNothing) {
    // Each thread has an instance of its own, and its values are written when that instance is
    // destroyed. The later one must add to what the file holds by then, not put back the state it
    // opened, to reach 25 + 25 names.
    auto writeMany = [](const QString &prefix) {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Interface, true));
        for (int i = 0; i < 25; ++i)
            registry.WriteInteger(prefix + QString::number(i), i);
    };
    std::thread first(writeMany, QStringLiteral("a"));
    std::thread second(writeMany, QStringLiteral("b"));
    first.join();
    second.join();
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Interface));
    EXPECT_EQ(registry.GetValueNames().size(), 50);
}

namespace {

// WriteEveryType opens this key before Interface, so its section comes first in the file; the
// damage tests count on that order.
const QString Link = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Link");

// A store as the program writes it, with a value of every type and form.
QByteArray WriteEveryType() {
    {
        TRegistry registry;
        EXPECT_TRUE(registry.OpenKey(Link, true));
        registry.WriteInteger("LinkPort", 2090);
        registry.WriteString("RevGecoderBase", " /srv/адреса \\ \"x\"\t");
        registry.WriteString("HTTPProxy", "");
        registry.WriteBool("UseHTTPProxy", false);
        registry.WriteFloat("Tenth", 0.1);
        registry.WriteFloat("Infinite", -std::numeric_limits<double>::infinity());
        registry.WriteFloat("NotANumber", std::nan(""));
        // The length is given because the data starts with a zero byte, where a plain string would
        // end.
        registry.WriteBinaryData("Bytes", QByteArray("\0\xff=\n", 4));
        registry.WriteBinaryData("NoBytes", QByteArray());
        registry.WriteString("Doomed", "x");
        EXPECT_TRUE(registry.DeleteValue("Doomed"));
        EXPECT_TRUE(registry.OpenKey(Interface, true));
        registry.WriteInteger("Min", -2147483647 - 1);
        registry.WriteString("Language", "ru");
    }
    QFile file(RegistryFile(HKEY_CURRENT_USER));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value names of each key found in the store's text before the line of that number.
QStringList NamesBefore(const QByteArray &text, qsizetype line) {
    QStringList names;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i + 1 < line && i < lines.size(); ++i) {
        if (lines[i].contains('=') && !lines[i].startsWith('['))
            names << QString::fromUtf8(lines[i].left(lines[i].indexOf('=')));
    }
    return names;
}

QStringList NamesOf(const QString &key) {
    TRegistry reader;
    return reader.OpenKeyReadOnly(key) ? reader.GetValueNames() : QStringList();
}

} // namespace

// Cut anywhere inside a line (a full disk, a crash, a copy broken off), the
// store says where, reads as the lines before the cut, and takes no write
// until it is set aside; the dispatcher's settings beyond the cut are kept.
TEST_F(RegistryTest, AStoreCutInsideALineIsDamagedThereAndKeptAsItIs) {
    const QByteArray whole = WriteEveryType();
    ASSERT_EQ(TRegistry().DamagedLine(), 0);
    // Gives ReadingRoot something to fall back to: it must still choose the damaged user's store,
    // also when the cut took the Interface section away.
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(Interface, true));
    machine.WriteString("Language", "en");
    machine.CloseKey();
    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        if (whole[cut - 1] == '\n')
            continue; // cut at a line break: a shorter store, see below
        SCOPED_TRACE(cut);
        const QByteArray damaged = whole.left(cut);
        ASSERT_NO_FATAL_FAILURE(PutUserStore(damaged));
        const qsizetype line = damaged.count('\n') + 1;
        TRegistry registry;
        ASSERT_EQ(registry.DamagedLine(), line);
        EXPECT_EQ(NamesOf(Link) + NamesOf(Interface), NamesBefore(whole, line));
        EXPECT_EQ(TRegistry::ReadingRoot(Interface), HKEY_CURRENT_USER);

        EXPECT_FALSE(registry.OpenKey("\\SOFTWARE\\Other", true));
        // Link opens only if its header came through the cut. Writing then raises nothing; the
        // refusal shows in WriteError once the key is closed.
        if (registry.OpenKey(Link, true)) {
            registry.WriteInteger("LinkPort", 1);
            registry.CloseKey();
            EXPECT_FALSE(registry.WriteError().isEmpty());
        }
        EXPECT_EQ(FileText(HKEY_CURRENT_USER), damaged);
    }
}

// Lines no writer of the store writes, each put among the lines of a whole
// store: the store is damaged at that line and reads as the lines before it.
TEST_F(RegistryTest, ALineOfNoStoreFormIsDamage) {
    const QByteArray whole = WriteEveryType();
    // Counts the line breaks ahead of the Interface header; the bad line is put right there and so
    // takes over this number.
    const qsizetype interfaceLine = whole.left(whole.indexOf("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]")).count('\n') + 1;
    // Most of these lines are close to a valid one: 2147483648 is one past the 32-bit limit. The
    // NUL case gives its length, 10 characters and 3 zero bytes, since without it the text would
    // end as the well-formed Skin=int:1.
    const struct {
        const char *name;
        QByteArray line;
    } cases[] = {
        {"a text without its quotes", "bare=text"},
        {"a text without its closing quote", "open=\"unterminated"},
        {"an unknown escape", "badescape=\"a\\qb\""},
        {"an integer with letters", "badint=int:12abc"},
        {"an integer past 32 bits", "big=int:2147483648"},
        {"a float that is no number", "badfloat=float:1.2.3"},
        {"bytes of no hex", "badhex=hex:0g"},
        {"bytes of an odd count of digits", "oddhex=hex:abc"},
        {"a value without a type", "LinkPort=1090"},
        {"an empty value", "LinkPort="},
        {"a name cut off", "LinkPo"},
        {"a key's name cut off", "[SOFTWARE\\Tovrin\\Kal"},
        {"a value without a name", "=int:1"},
        {"a NUL byte", QByteArray("Skin=int:1\0\0\0", 13)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype at = whole.indexOf("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]");
        ASSERT_NO_FATAL_FAILURE(PutUserStore(whole.left(at) + c.line + '\n' + whole.mid(at)));
        TRegistry registry;
        EXPECT_EQ(registry.DamagedLine(), interfaceLine);
        EXPECT_EQ(NamesOf(Link), NamesBefore(whole, interfaceLine));
        EXPECT_FALSE(registry.KeyExists(Interface)) << "nothing after the damage is read";
    }
}

// Every store the program writes, and the forms a hand may give it, reads
// whole: every value, and no damage.
TEST_F(RegistryTest, WholeStoresReadWholeWithoutDamage) {
    const QByteArray written = WriteEveryType();
    QByteArray crlf = written;
    crlf.replace("\n", "\r\n");
    // Cut here, the text ends with the whole line before the Interface header. Such a store cannot
    // be told from a shorter one, so it passes as whole and Interface is just absent.
    const qsizetype interfaceAt = written.indexOf("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]");
    const struct {
        const char *name;
        QByteArray text;
        bool cutAtALineBreak;
    } cases[] = {
        {"as written", written, false},
        {"with a byte order mark", "\xEF\xBB\xBF" + written, false},
        {"with Windows line breaks", crlf, false},
        {"with comments, blank lines and blanks", "; options\n\n" + written + "\n  \n; end\n   ", false},
        {"cut exactly at a line break", written.left(interfaceAt), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(PutUserStore(c.text));
        TRegistry registry;
        EXPECT_EQ(registry.DamagedLine(), 0);
        ASSERT_TRUE(registry.OpenKeyReadOnly(Link));
        EXPECT_EQ(registry.GetValueNames(), (QStringList{"LinkPort", "RevGecoderBase", "HTTPProxy", "UseHTTPProxy",
                                                         "Tenth", "Infinite", "NotANumber", "Bytes", "NoBytes"}));
        EXPECT_EQ(registry.ReadInteger("LinkPort"), 2090);
        EXPECT_EQ(registry.ReadString("RevGecoderBase"), " /srv/адреса \\ \"x\"\t");
        EXPECT_EQ(registry.ReadString("HTTPProxy"), "");
        EXPECT_FALSE(registry.ReadBool("UseHTTPProxy"));
        EXPECT_EQ(registry.ReadFloat("Tenth"), 0.1);
        EXPECT_EQ(registry.ReadBinaryData("Bytes"), QByteArray("\0\xff=\n", 4));
        EXPECT_EQ(registry.ReadBinaryData("NoBytes"), QByteArray());
        EXPECT_EQ(registry.KeyExists(Interface), !c.cutAtALineBreak);
    }
}

// The machine's store may come from a hand: it is read as it always was,
// up to a last line without its line break.
TEST_F(RegistryTest, TheMachinesStoreIsNeverTakenForDamaged) {
    const QString file = RegistryFile(HKEY_LOCAL_MACHINE);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile machine(file);
    ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
    // An unquoted text and a last line without its break are both damage in the user's store; here
    // the readable value still comes back.
    machine.write("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]\nNote=by hand\nLanguage=\"en\"");
    machine.close();
    TRegistry registry(TRegistry::ReadingRoot(Interface));
    EXPECT_EQ(registry.RootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry.DamagedLine(), 0);
    ASSERT_TRUE(registry.OpenKeyReadOnly(Interface));
    EXPECT_EQ(registry.ReadString("Language"), "en");
    EXPECT_TRUE(registry.ValueExists("Note"));
}

// Set aside, the damaged store is kept whole beside the new one, which holds
// what was read of it and takes changes again.
TEST_F(RegistryTest, ADamagedStoreSetAsideIsKeptBesideAndTheStoreTakesChanges) {
    const QByteArray whole = WriteEveryType();
    // The cut falls at 55 percent of the bytes. The ASSERT_GT below makes sure that it lands
    // inside a line, where 0 would mean no damage, and after at least one whole line.
    const QByteArray damaged = whole.left(whole.size() * 55 / 100);
    ASSERT_NO_FATAL_FAILURE(PutUserStore(damaged));
    TRegistry registry;
    const qsizetype line = registry.DamagedLine();
    ASSERT_GT(line, 1);
    const QStringList read = NamesOf(Link);
    registry.SetAsideDamaged();
    EXPECT_EQ(BytesOf(TRegistry::DamagedCopy(HKEY_CURRENT_USER)), damaged);
    // The new store ends at the last line break; the piece of a line after it lives on only in the
    // copy.
    EXPECT_EQ(FileText(HKEY_CURRENT_USER), damaged.left(damaged.lastIndexOf('\n') + 1));
    EXPECT_EQ(registry.DamagedLine(), 0);
    EXPECT_EQ(NamesOf(Link), read);

    ASSERT_TRUE(registry.OpenKey(Link, true));
    registry.WriteInteger("LinkPort", 3090);
    registry.CloseKey();
    EXPECT_TRUE(registry.WriteError().isEmpty()) << registry.WriteError().toStdString();
    ASSERT_TRUE(registry.OpenKeyReadOnly(Link));
    EXPECT_EQ(registry.ReadInteger("LinkPort"), 3090);

    // A whole store is left alone.
    const QByteArray now = FileText(HKEY_CURRENT_USER);
    // A second call must not put the healthy store over the copy of the damaged one.
    registry.SetAsideDamaged();
    EXPECT_EQ(FileText(HKEY_CURRENT_USER), now);
    EXPECT_EQ(BytesOf(TRegistry::DamagedCopy(HKEY_CURRENT_USER)), damaged);
}
