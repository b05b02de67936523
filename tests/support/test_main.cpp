#include "tests/support/ScopedRegistries.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of non-widget code still get an application object: timers, queued
// connections and QThread hand-overs need an event loop to exist.
int main(int argc, char **argv) {
    // The registry, the user's and the machine's, in a folder of the program's
    // own: what the dispatcher's real one holds, or another program writes
    // meanwhile, would change what a window starts with.
    const TScopedRegistries registries;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
