#include "dbchooser/LivePortSetting.h"

#include "platform/registry/Registry.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedRegistries.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A store as the workstation leaves it: its options' Interface key, and the
// Link key with the given lines.
QByteArray Options(const QByteArray &linkLines) {
    return "[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface]\nSkin=int:0\n\n[SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Link]\n" +
           linkLines;
}

void WriteStore(RegistryRoot root, const QByteArray &text) {
    const QString path = RegistryFile(root);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(WriteFileText(path, text));
}

} // namespace

// The port comes from the store the workstation reads its options from: the
// dispatcher's where it holds them, else the machine's.
TEST(LivePortSettingTest, ThePortIsTheWorkstationsLinkPortOption) {
    const struct {
        const char *what;
        QByteArray user, machine;
        quint16 port;
    } cases[] = {
        {"no store", {}, {}, 1090},
        {"the dispatcher's", Options("LinkPort=int:1490\n"), Options("LinkPort=int:1590\n"), 1490},
        {"the machine's without the dispatcher's", {}, Options("LinkPort=int:1590\n"), 1590},
        {"the dispatcher's options without a port", Options("LoadDepth=int:0\n"), Options("LinkPort=int:1590\n"), 1090},
        {"no link", Options({}), {}, 1090},
        {"port 0", Options("LinkPort=int:0\n"), {}, 1090},
        {"out of range", Options("LinkPort=int:70000\n"), {}, 1090},
        {"a text", Options("LinkPort=\"1490\"\n"), {}, 1090},
    };
    for (const auto &c : cases) {
        const TScopedRegistries registries;
        if (!c.user.isEmpty())
            WriteStore(HKEY_CURRENT_USER, c.user);
        if (!c.machine.isEmpty())
            WriteStore(HKEY_LOCAL_MACHINE, c.machine);
        EXPECT_EQ(LivePortSetting::Read(), c.port) << c.what;
    }
}
