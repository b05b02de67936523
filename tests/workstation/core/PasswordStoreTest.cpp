#include "workstation/core/PasswordStore.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// A desktop without a session bus has no keyring: nothing is remembered and
// nobody waits for the keyring's time-out, which is far beyond the bound.
TEST(KeyringPasswordStore, WithoutASessionBusItIsAbsentAndKeepsNothing) {
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kalvisto-test-bus");
    QElapsedTimer clock;
    clock.start();
    TKeyringPasswordStore store(60000);
    EXPECT_FALSE(store.Available());
    store.Write("NORTH", "secret");
    EXPECT_EQ(store.Read("NORTH"), QString());
    EXPECT_LT(clock.elapsed(), 20000);
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

} // namespace
