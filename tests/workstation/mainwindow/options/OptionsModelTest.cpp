/*
 * Checks how TOptionsModel carries the options between TOptionValues, the user's and the machine's
 * registry stores and the keyring. The tests set values or plant store entries, run LoadSettings
 * or Apply, and compare the model's values, the stores and what the fakes recorded. Reloaded reads
 * the options through a second model over the same stores and fakes, which tells what was stored
 * from what the first model merely remembers. One more test covers the ServerAddress functions
 * that take a server text apart.
 */
#include "tests/workstation/mainwindow/options/OptionsFixture.h"
#include "platform/files/SystemReason.h"
#include "tests/support/FileSizeLimit.h"
#include "workstation/mainwindow/options/ServerAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class OptionsModelTest : public ::testing::Test, protected TOptionsFixture {
protected:
    // A user store that has been written once, so no first run.
    void StoreOnce() { model.Apply(); }
    // The second model shares the stores, ports, keyring and messenger but none of the first one's
    // memory, so a value seen here has been persisted. Its LoadSettings can itself write to the
    // user's store and show messages.
    TOptionValues Reloaded() {
        TOptionsModel other(TestDeployment(), ports, keyring, messenger);
        other.ListComPorts();
        other.LoadSettings();
        return other.Values();
    }
};

// A store that cannot take the changes (a full disk, a folder without write
// permission) is shown to the dispatcher with the system's reason, and the
// previous store stays whole.
TEST_F(OptionsModelTest, AStoreThatCannotBeWrittenIsShownWithItsReason) {
    StoreOnce();
    ASSERT_TRUE(messenger.errors.isEmpty()) << messenger.errors.join('|').toStdString();
    const QString store = RegistryFile(HKEY_CURRENT_USER);
    const QString before = StoreFilesText();
    {
        // Half the size of the present file is too little for the whole store, so saving it again
        // must end in EFBIG. The block ends the limit before the later steps need to write.
        TFileSizeLimit limit(QFileInfo(store).size() / 2);
        ASSERT_TRUE(limit.Active());
        model.Apply();
    }
    ASSERT_EQ(messenger.errors.size(), 1);
    EXPECT_TRUE(messenger.errors[0].startsWith(QCoreApplication::translate("TOptions", "The options could not be saved:")));
    EXPECT_TRUE(messenger.errors[0].contains(SystemReason::OfError(EFBIG)))
        << messenger.errors[0].toStdString();
    // Both store files are compared as text, so even a partly written save that left a readable
    // store would be noticed.
    EXPECT_EQ(StoreFilesText(), before);

    // A folder the dispatcher may not write in (not for the super-user, who may).
    const QString folder = QFileInfo(store).absolutePath();
    // Only the folder loses its write permission, not the store file, so the expected EACCES can
    // only come from creating or replacing an entry in the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(folder).isWritable()) {
        messenger.errors.clear();
        model.Apply();
        ASSERT_EQ(messenger.errors.size(), 1);
        EXPECT_TRUE(messenger.errors[0].contains(SystemReason::OfError(EACCES)))
            << messenger.errors[0].toStdString();
    }
    // Without the write permission, the files in this folder could not be removed when the
    // temporary stores are cleaned up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(OptionsModelTest, FirstRunTakesAndWritesTheFirstRunValues) {
    model.LoadSettings();
    const TOptionValues &v = model.Values();
    EXPECT_EQ(v.AddrFormat, "%_ZONE_% %ADDR% ");
    EXPECT_EQ(v.LimitCoeff, 100);
    EXPECT_TRUE(v.ToFillZonesCP);
    EXPECT_EQ(v.LinkPort, "1090");
    EXPECT_EQ(v.IPGatePort, "8080");
    EXPECT_EQ(v.LoadDepth, 0);
    EXPECT_EQ(v.Skin, 0);
    EXPECT_EQ(v.Sounder, 0);
    EXPECT_EQ(v.ViewIconScale, 0);
    EXPECT_EQ(v.NavigatorPortVel, 1);
    EXPECT_FALSE(v.UseSkype);
    EXPECT_EQ(v.Server, "https://first.example/upd/");
    EXPECT_EQ(v.RevGecoderBase, "/opt/kalvisto/Address");
    EXPECT_EQ(v.DefaultMapFile, "/var/lib/kalvisto/Maps/OSM/osm.til");
    // DefaultMapFile is the one value that differs after a reload: the first run holds the path
    // under the common folder, the second model has it empty. The copy clears it, so the
    // comparison covers all the other values at once.
    EXPECT_EQ(Reloaded(), [&] {
        TOptionValues stored = v;
        stored.DefaultMapFile.clear();
        return stored;
    }());
    EXPECT_TRUE(messenger.messages.isEmpty());
}

// With nothing yet in the user's store, LoadSettings takes the machine's values and copies them to
// the user. The port is the integer 2000 in the store but the text "2000" in the values. The last
// checks read the user's key directly, so they do not depend on the model's own reading.
TEST_F(OptionsModelTest, MachineCopyIsReadAndWrittenToTheUser) {
    WriteOptions(HKEY_LOCAL_MACHINE, "\\Interface", [](TRegistry &r) { r.WriteInteger("LimitCoeff", 70); });
    WriteOptions(HKEY_LOCAL_MACHINE, "\\Link", [](TRegistry &r) {
        r.WriteInteger("LinkPort", 2000);
        r.WriteString("AddrFormat", "%ADDR%");
    });
    model.LoadSettings();
    EXPECT_EQ(model.Values().LimitCoeff, 70);
    EXPECT_EQ(model.Values().LinkPort, "2000");
    TRegistry user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKeyReadOnly(OptionsBaseKey + "\\Link"));
    EXPECT_EQ(user.ReadInteger("LinkPort"), 2000);
    EXPECT_EQ(user.ReadString("AddrFormat"), "%ADDR%");
}

// Each case leaves the user's store with \Interface and one peculiarity.
struct LoadCase {
    const char *name;
    // Runs after a complete store of default values has been written, and damages one thing in it.
    std::function<void()> arrange;
    // Gets the values and the model of a fresh load, so a case can check accessors as well as raw
    // values.
    std::function<void(const TOptionValues &, const TOptionsModel &)> check;
    // True where LoadSettings has to save the options on its own, false where it settles the value
    // in memory only.
    bool writesBack;
};

TEST_F(OptionsModelTest, MissingAndOddValuesTakeTheirRules) {
    // Opens the key without creating it and asserts that the value was there, so a misspelt name
    // or a value that Apply never stored fails here and does not pass as a missing one.
    const auto deleteValue = [](const QString &subkey, const QString &name) {
        TRegistry r(HKEY_CURRENT_USER);
        ASSERT_TRUE(r.OpenKey(OptionsBaseKey + subkey, false));
        ASSERT_TRUE(r.DeleteValue(name));
    };
    const std::vector<LoadCase> cases = {
        {"no \\Link: no server link",
         [] {
             TRegistry r(HKEY_CURRENT_USER);
             r.DeleteKey(OptionsBaseKey + "\\Link");
         },
         [](const TOptionValues &v, const TOptionsModel &m) {
             // A missing subkey is not the same as a missing value: here the port becomes "0",
             // meaning no link, while the next case, with only LinkPort gone, gets "1090".
             EXPECT_EQ(v.LinkPort, "0");
             EXPECT_EQ(m.LinkPortNumber(), 0);
             EXPECT_EQ(v.IPGatePort, "8080");
         },
         true},
        {"no LinkPort", [&] { deleteValue("\\Link", "LinkPort"); },
         [](const TOptionValues &v, const TOptionsModel &) { EXPECT_EQ(v.LinkPort, "1090"); }, true},
        {"empty AddrFormat",
         [] { WriteOptions(HKEY_CURRENT_USER, "\\Link", [](TRegistry &r) { r.WriteString("AddrFormat", ""); }); },
         [](const TOptionValues &v, const TOptionsModel &) { EXPECT_EQ(v.AddrFormat, "%ZONE% %ADDR_OR_COORDS%"); },
         false},
        {"retired geocoding host",
         [] {
             WriteOptions(HKEY_CURRENT_USER, "\\Link",
                          [](TRegistry &r) { r.WriteString("RevGecoderInet", "https://old-nominatim.example/search"); });
         },
         [](const TOptionValues &v, const TOptionsModel &) {
             // Only the host is exchanged for the public one of TestDeployment; the scheme and the
             // /search path stay as stored.
             EXPECT_EQ(v.RevGecoderInet, "https://nominatim.example.org/search");
         },
         true},
        {"Server of the wrong type",
         [] { WriteOptions(HKEY_CURRENT_USER, "\\Upgrading", [](TRegistry &r) { r.WriteInteger("Server", 5); }); },
         [](const TOptionValues &v, const TOptionsModel &) { EXPECT_EQ(v.Server, "https://first.example/upd/"); },
         true},
        {"blank Server",
         [] { WriteOptions(HKEY_CURRENT_USER, "\\Upgrading", [](TRegistry &r) { r.WriteString("Server", "  "); }); },
         [](const TOptionValues &v, const TOptionsModel &m) {
             // The blanks stay in the value as stored. GetUpdateServer puts the first server of
             // the deployment in their place when asked, so the load has nothing to write back.
             EXPECT_EQ(v.Server, "  ");
             EXPECT_EQ(m.GetUpdateServer(), "https://first.example/upd/");
         },
         false},
        {"no \\Skype keeps the Skype choices",
         [] {
             TRegistry r(HKEY_CURRENT_USER);
             r.DeleteKey(OptionsBaseKey + "\\Skype");
         },
         [](const TOptionValues &v, const TOptionsModel &) { EXPECT_FALSE(v.UseSkype); }, true},
        {"no Skin and Sounder",
         [&] {
             deleteValue("\\Interface", "Skin");
             deleteValue("\\Interface", "Sounder");
         },
         [](const TOptionValues &v, const TOptionsModel &) {
             // A missing value in an existing store gives 1, unlike the first run, where both are
             // 0.
             EXPECT_EQ(v.Skin, 1);
             EXPECT_EQ(v.Sounder, 1);
         },
         true},
        {"no view values",
         [&] {
             for (const char *name : {"ViewIconScale", "ViewIconTextScale", "LimitCoeff", "ToFillZonesCP"})
                 deleteValue("\\Interface", name);
         },
         [](const TOptionValues &v, const TOptionsModel &m) {
             // Neither the zooms nor LimitCoeff fall back to their first-run state: LimitCoeff
             // becomes 50, not 100, and FuelSensitivity hands it out as a fraction, 50 / 100 =
             // 0.5.
             EXPECT_EQ(m.IconZoom(), 16);
             EXPECT_EQ(m.LabelZoom(), 18);
             EXPECT_EQ(v.LimitCoeff, 50);
             EXPECT_FLOAT_EQ(m.FuelSensitivity(), 0.5f);
             EXPECT_FALSE(v.ToFillZonesCP);
         },
         false},
        {"one key of the wrong type clears the keys",
         [&] {
             keyring.entries["SearchKey"] = "google";
             WriteOptions(HKEY_CURRENT_USER, "\\Link", [](TRegistry &r) { r.WriteInteger("HereMapsApiID", 3); });
         },
         [](const TOptionValues &v, const TOptionsModel &) {
             // The wrong type is on HereMapsApiID alone, yet SearchKey is emptied too, although
             // the keyring holds "google" for it.
             EXPECT_EQ(v.SearchKey, "");
             EXPECT_EQ(v.HereMapsApiID, "");
         },
         false},
        {"negative bit rate and list index",
         [] {
             WriteOptions(HKEY_CURRENT_USER, "\\Link", [](TRegistry &r) { r.WriteInteger("NavigatorPortVel", -4); });
             WriteOptions(HKEY_CURRENT_USER, "\\Update", [](TRegistry &r) { r.WriteInteger("ObjList", -2); });
         },
         [](const TOptionValues &v, const TOptionsModel &m) {
             // The stored -4 is replaced by index 1, which NavigatorBaud reads as 4800, and the
             // list index -2 by 0. Neither correction is written back.
             EXPECT_EQ(v.NavigatorPortVel, 1);
             EXPECT_EQ(m.NavigatorBaud(), 4800);
             EXPECT_EQ(v.ObjList, 0);
         },
         false},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on stores of its own, with an emptied keyring and default values, so the
        // damage done by one case cannot reach the next.
        TScopedRegistries fresh;
        keyring.entries.clear();
        model.Values() = TOptionValues();
        // The complete store has to exist before arrange: the delete cases assert that their value
        // is present, and without a user store the load would count as a first run.
        model.Apply();
        c.arrange();
        // UseHeight alone asks for no write-back; it comes back only with one.
        deleteValue("\\Interface", "UseHeight");
        // A new model is needed because the fixture's own still holds the undamaged values it has
        // just applied.
        TOptionsModel loaded(TestDeployment(), ports, keyring, messenger);
        loaded.ListComPorts();
        loaded.LoadSettings();
        c.check(loaded.Values(), loaded);
        EXPECT_EQ(UserValueExists("\\Interface", "UseHeight"), c.writesBack);
    }
}

TEST_F(OptionsModelTest, ProgramFolderIsRecordedUnderTheBaseKey) {
    model.WriteProgramDir();
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(OptionsBaseKey));
    EXPECT_EQ(registry.ReadString("ProgramDir"), "/opt/kalvisto");
}

// Texts and indexes are set in memory only, with no load in between to correct them. An unreadable
// gateway port gives 8080, while an unreadable link port gives 0.
TEST_F(OptionsModelTest, AccessorsConvertTexts) {
    model.Values().IPGatePort = "x";
    EXPECT_EQ(model.GatewayPort(), 8080);
    model.Values().IPGatePort = "9090";
    EXPECT_EQ(model.GatewayPort(), 9090);
    model.Values().NavigatorPortVel = -1;
    // An index of -1 set in memory gives 9600. The same kind of value read from the store ends as
    // 4800, because LoadSettings first turns a negative index into 1.
    EXPECT_EQ(model.NavigatorBaud(), 9600);
    model.Values().NavigatorPortVel = 3;
    EXPECT_EQ(model.NavigatorBaud(), 115200);
    model.Values().LinkPort = "port";
    EXPECT_EQ(model.LinkPortNumber(), 0);
    EXPECT_EQ(TOptionsModel::GetListAddrFormat(), "%ADDR%");
}

TEST_F(OptionsModelTest, NavigatorWithAVanishedPortTakesTheFirstOneOnceAndStoresIt) {
    model.Values().UseNavigator = true;
    model.Values().GPSCOMPort = "/dev/ttyACM7";
    model.Apply();
    // The port is planted straight into the store, so the load meets the unlisted name whatever
    // Apply made of it.
    WriteOptions(HKEY_CURRENT_USER, "\\Link", [](TRegistry &r) { r.WriteString("GPSCOMPort", "/dev/ttyACM7"); });

    model.LoadSettings();
    EXPECT_EQ(model.Values().GPSCOMPort, "/dev/ttyS0");
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_TRUE(messenger.messages[0].endsWith("/dev/ttyS0"));
    // The first load has stored the replacement, so this one finds a port of the list and the
    // count of messages stays at one.
    model.LoadSettings();
    EXPECT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(Reloaded().GPSCOMPort, "/dev/ttyS0");
}

// UseNavigator is not switched on here. A port of the list survives the load, and one that has
// left the list is emptied without a message, whereas the test above takes the first port and
// tells the dispatcher.
TEST_F(OptionsModelTest, NavigatorPortOfTheListIsKeptAndAnUnlistedOneIsDroppedWhileOff) {
    model.Values().GPSCOMPort = "/dev/ttyUSB0";
    model.Apply();
    model.LoadSettings();
    EXPECT_EQ(model.Values().GPSCOMPort, "/dev/ttyUSB0");
    ports.ports = {"/dev/ttyS1"};
    // The model works with the list it took last, so the changed fake ports count only after this
    // call.
    model.ListComPorts();
    model.LoadSettings();
    EXPECT_EQ(model.Values().GPSCOMPort, "");
    EXPECT_TRUE(messenger.messages.isEmpty());
}

TEST_F(OptionsModelTest, SecretsGoToTheKeyringAndNeverToTheStore) {
    // A reference into the model: the changes made through v further down need no copying back
    // before the next Apply.
    TOptionValues &v = model.Values();
    v.UseHTTPProxy = true;
    v.HTTPProxy = "proxy.example";
    v.HTTPUser = "ivanov";
    v.HTTPPass = "proxy-secret-1";
    v.UseHTTPAutoring = true;
    v.SearchKey = "google-key-2";
    v.SearchKey2 = "yandex-key-3";
    v.BingMapsAPIkey = "bing-key-4";
    v.HereMapsApiCode = "here-code-5";
    v.HereMapsApiID = "here-id";
    model.Apply();

    const QString files = StoreFilesText();
    // Both sides are checked for each secret: its text must be missing from the two store files
    // and present in the keyring. HereMapsApiID is not among them and is expected in the store as
    // plain text.
    for (const char *secret : {"proxy-secret-1", "google-key-2", "yandex-key-3", "bing-key-4", "here-code-5"}) {
        EXPECT_FALSE(files.contains(secret)) << secret;
        EXPECT_TRUE(keyring.entries.values().contains(secret)) << secret;
    }
    EXPECT_TRUE(files.contains("here-id"));
    const TOptionValues back = Reloaded();
    EXPECT_EQ(back.HTTPPass, "proxy-secret-1");
    EXPECT_EQ(back.BingMapsAPIkey, "bing-key-4");
    // The port was never set in this test, so 8080 is what Proxy gives by default.
    EXPECT_EQ(model.Proxy(), (TProxyOptions{true, "proxy.example", 8080, true, "ivanov", "proxy-secret-1"}));

    // An emptied secret has its keyring entry removed; it does not stay behind as an entry with an
    // empty text.
    v.HTTPPass.clear();
    model.Apply();
    EXPECT_FALSE(keyring.entries.contains("HTTPPass"));
}

// Each keyring write waits for the keyring; the end of the program writes
// every option back, and its secrets have rarely changed.
TEST_F(OptionsModelTest, OnlySecretsTheKeyringDoesNotHoldYetAreWritten) {
    keyring.entries["HTTPPass"] = "proxy-secret";
    model.LoadSettings();
    // Reset after the load, so that only the changes made by Apply are counted.
    keyring.changes = 0;
    model.Apply();
    EXPECT_EQ(keyring.changes, 0) << "every secret as read";

    model.Values().HTTPPass = "proxy-secret-2";
    model.Values().BingMapsAPIkey = "bing-key";
    model.Apply();
    // Two secrets differ from what the keyring is known to hold, one changed and one new, so
    // exactly two changes are made. The untouched secrets cost none, and the next Apply adds
    // nothing because the model remembers what it wrote.
    EXPECT_EQ(keyring.changes, 2);
    EXPECT_EQ(keyring.entries.value("HTTPPass"), "proxy-secret-2");
    EXPECT_EQ(keyring.entries.value("BingMapsAPIkey"), "bing-key");
    model.Apply();
    EXPECT_EQ(keyring.changes, 2) << "every secret as written";
}

TEST_F(OptionsModelTest, WithoutAKeyringSecretsLastForTheRunOnly) {
    keyring.available = false;
    model.LoadSettings();
    model.Values().HTTPPass = "run-only";
    model.Values().SearchKey = "key-run-only";
    model.Apply();
    // Loading again must not wipe the secrets: with no keyring to read them from, the model keeps
    // the ones it already has.
    model.LoadSettings();
    EXPECT_FALSE(model.SecretsPersistent());
    EXPECT_EQ(model.Values().HTTPPass, "run-only");
    EXPECT_EQ(model.Values().SearchKey, "key-run-only");
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_FALSE(StoreFilesText().contains("run-only"));
    // A second model starts without these secrets, which shows that they lived only in the first
    // model's memory.
    EXPECT_EQ(Reloaded().HTTPPass, "");
}

TEST_F(OptionsModelTest, ProxyWithoutAuthorisationHandsOutNoCredentials) {
    TOptionValues &v = model.Values();
    v.HTTPProxyPort = "not a port";
    v.HTTPUser = "u";
    v.HTTPPass = "p";
    // The port text is no number, so 8080 is used. The user and password are set in the values but
    // are left out as long as no authorisation is asked for.
    EXPECT_EQ(model.Proxy(), (TProxyOptions{false, "", 8080, false, "", ""}));
    v.UseHTTPAutoring = true;   // automatic detection still gets the credentials
    EXPECT_EQ(model.Proxy(), (TProxyOptions{false, "", 8080, true, "u", "p"}));
}

TEST(ServerAddressTest, HostPortAndGatewayOfTheServerPart) {
    EXPECT_EQ(ServerAddress::ServerHost("host/3051"), "host");
    EXPECT_EQ(ServerAddress::ServerPort("host/3051"), "3051");
    EXPECT_EQ(ServerAddress::GatewayUrl("host/3051", 8080).toString(), "http://host:8080/");
    EXPECT_EQ(ServerAddress::ServerHost("host"), "host");
    EXPECT_EQ(ServerAddress::ServerPort("host"), "3050");
    EXPECT_EQ(ServerAddress::GatewayUrl("host", 9000).toString(), "http://host:9000/");
    EXPECT_EQ(ServerAddress::GatewayUrl("10.0.0.5/3050", 8080).toString(), "http://10.0.0.5:8080/");
}

} // namespace
