#include "tests/support/ScopedRegistries.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The registry, the user's and the machine's, in a folder of the program's
    // own: what the dispatcher's real one holds, or another program writes
    // meanwhile, would change what a window starts with.
    const TScopedRegistries registries;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
