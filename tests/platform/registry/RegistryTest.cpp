#include "platform/debuglog/DebugLog.h"
#include "platform/registry/Registry.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

const QString Interface = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface");

// Points both roots into a temporary folder for the test's duration.
class RegistryTest : public ::testing::Test {
protected:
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

    static QByteArray FileText(RegistryRoot root) {
        QFile file(RegistryFile(root));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const QString awkward = QString::fromUtf8("  %_ZONE_% %ADDR% \\ \"q\" \x01\n[Main]\r\nключ=значение ");
    {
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
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\software\\TOVRIN\\kalvisto\\disp\\interface"));
    EXPECT_EQ(registry.ReadString("addrformat"), awkward);
    EXPECT_EQ(registry.ReadString("Empty"), "");
    EXPECT_EQ(registry.ReadInteger("Min"), -2147483647 - 1);
    EXPECT_EQ(registry.ReadInteger("Max"), 2147483647);
    EXPECT_TRUE(registry.ReadBool("HoldInView"));
    EXPECT_EQ(registry.ReadFloat("Tenth"), 0.1);
    EXPECT_EQ(registry.ReadFloat("Huge"), -1e300);
    EXPECT_EQ(registry.ReadBinaryData("Bytes"), allBytes);
    EXPECT_EQ(registry.ReadBinaryData("NoBytes"), QByteArray());
    EXPECT_EQ(registry.GetValueNames(),
              (QStringList{"AddrFormat", "Empty", "Min", "Max", "HoldInView", "Tenth", "Huge", "Bytes", "NoBytes"}));
    // One section per key, one line per value, nothing that a value could break.
    EXPECT_TRUE(FileText(HKEY_CURRENT_USER).startsWith("[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]\n"
                                                       "AddrFormat=\"  %_ZONE_% %ADDR% \\\\ \"q\" \\x01\\x0a[Main]"));
    EXPECT_EQ(FileText(HKEY_CURRENT_USER).count('\n'), 10);
}

TEST_F(RegistryTest, MissingOrMistypedValuesThrowButAMissingStringIsEmpty) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Interface, true));
    registry.WriteString("Text", "5");
    registry.WriteInteger("Number", 5);
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(registry.ReadBool("Missing"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger("Text"), ERegistryException);
    EXPECT_THROW(registry.ReadString("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadFloat("Number"), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData("Text"), ERegistryException);

    // Values that a hand or a crash of another program left damaged.
    QFile file(RegistryFile(HKEY_CURRENT_USER));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("bare=text\nopen=\"unterminated\nbadint=int:12abc\nbadhex=hex:0g\nbadescape=\"a\\qb\"\n");
    file.close();
    for (const char *name : {"bare", "open", "badescape"})
        EXPECT_THROW(registry.ReadString(name), ERegistryException) << name;
    EXPECT_THROW(registry.ReadInteger("badint"), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData("badhex"), ERegistryException);
    EXPECT_TRUE(registry.ValueExists("bare"));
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
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Tovrin\\Kalvisto\\Disp2\\Link", true));
    ASSERT_TRUE(registry.OpenKey(Interface, true));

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

    EXPECT_TRUE(other.DeleteKey("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp"));
    EXPECT_FALSE(other.DeleteKey("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp"));
    EXPECT_FALSE(registry.KeyExists("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Users"));
    EXPECT_TRUE(registry.KeyExists("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp2\\Link"));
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
    registry.WriteInteger("selpage", 2);
    EXPECT_TRUE(registry.DeleteValue("Old"));
    EXPECT_EQ(registry.ReadInteger("SELPAGE"), 2);
    EXPECT_FALSE(registry.ValueExists("Old"));
    EXPECT_EQ(registry.GetValueNames(), (QStringList{"Language", "SelPage"}));

    TRegistry other;
    ASSERT_TRUE(other.OpenKeyReadOnly(Interface));
    EXPECT_EQ(other.GetValueNames(), QStringList{"Old"});
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE", false)); // closes the key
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
        QFile blocker(dir.filePath("user/Tovrin/Kalvisto"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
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

    ASSERT_EQ(TRegistry::ReadingRoot(Interface), HKEY_CURRENT_USER);
    TRegistry again(TRegistry::ReadingRoot(Interface));
    ASSERT_TRUE(again.OpenKeyReadOnly(Interface));
    EXPECT_EQ(again.ReadString("Language"), "en");
    EXPECT_EQ(again.ReadInteger("WinPanel"), 315);
    EXPECT_EQ(FileText(HKEY_LOCAL_MACHINE), machineText);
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
    qputenv("XDG_CONFIG_DIRS", dir.filePath("user/below-a-file").toUtf8());
    TRegistry broken(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(broken.KeyExists(Interface));
    EXPECT_FALSE(broken.OpenKey(Interface, true));
}

TEST_F(RegistryTest, WritersInParallelLoseNothing) {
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
