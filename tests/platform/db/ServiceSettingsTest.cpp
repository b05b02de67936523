/*
 * Checks how service accounts and the connect timeout are put together from two ini files, a
 * defaults file and a settings file that overrides it key by key. Temporary files supply the
 * contents, apart from the first test, which loads what ships with the program.
 */
#include "platform/db/ServiceSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &path, const QByteArray &text) {
    QFile file(path);
    // A failed assertion leaves only this helper, not the calling test. On success the QFile
    // destructor closes the file, so the text is on disk before Load reads it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(ServiceSettingsTest, ShippedDefaultsHoldTheServiceAccounts) {
    const ServiceSettings settings = ServiceSettings::Load();
    EXPECT_FALSE(settings.Workstation().User.isEmpty());
    EXPECT_FALSE(settings.Workstation().Password.isEmpty());
    EXPECT_FALSE(settings.Workstation().Role.isEmpty());
    EXPECT_FALSE(settings.Messages().User.isEmpty());
    EXPECT_FALSE(settings.FirstRunUser().isEmpty());
    EXPECT_EQ(settings.ConnectTimeout(), 15);
}

TEST(ServiceSettingsTest, ConnectTimeoutIsAPositiveNumberOfSecondsElseTheDefault) {
    QTemporaryDir dir;
    const QString settings = dir.filePath("settings.ini");
    const std::pair<const char *, int> cases[] = {
        {"ConnectTimeout=4", 4}, {"ConnectTimeout=0", 15}, {"ConnectTimeout=-3", 15},
        {"ConnectTimeout=soon", 15}, {"", 15},
    };
    for (const auto &[line, seconds] : cases) {
        SCOPED_TRACE(line);
        WriteFile(settings, QByteArray("[Common]\n") + line + "\n");
        // The defaults file named here does not exist, so the 15 seconds expected for zero,
        // negative, non-numeric or absent values do not come from a file.
        EXPECT_EQ(ServiceSettings::Load(settings, dir.filePath("none.ini")).ConnectTimeout(), seconds);
    }
}

TEST(ServiceSettingsTest, SettingsFileOverridesKeysOfItsCommonSection) {
    QTemporaryDir dir;
    const QString defaults = dir.filePath("defaults.ini");
    const QString settings = dir.filePath("settings.ini");
    // The role under [Other] must not replace R1, and the carriage return must not end up in the
    // value before it.
    WriteFile(defaults, "[Common]\nDbUser=ALPHA\nDbPassword=secret\r\nDbRole=R1\n[Other]\nDbRole=R2\n");
    // Section and key match in any case, spaces around the first equals sign are dropped, later
    // ones belong to the value, and a line starting with a semicolon is a comment.
    WriteFile(settings, "[COMMON]\nBaseName=127.0.0.1:x.fdb\ndbpassword = other=value\n; DbUser=NOPE\n");

    const DbAccount account = ServiceSettings::Load(settings, defaults).Workstation();
    EXPECT_EQ(account.User, "ALPHA");
    EXPECT_EQ(account.Password, "other=value");
    EXPECT_EQ(account.Role, "R1");
    // A settings file that does not exist leaves the defaults in force.
    EXPECT_EQ(ServiceSettings::Load(dir.filePath("missing.ini"), defaults).Workstation().Password, "secret");
}

} // namespace
