#include "platform/i18n/CNumbers.h"
#include "tests/support/RequiredLocale.h"
#include "tests/support/ScopedRegistries.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of non-widget code still get an application object: timers, queued
// connections and QThread hand-overs need an event loop to exist.
int main(int argc, char **argv) {
    if (const std::string missing = MissingEnvironmentLocale(); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    // The registry, the user's and the machine's, in a folder of the program's
    // own: what the dispatcher's real one holds, or another program writes
    // meanwhile, would change what a window starts with.
    const TScopedRegistries registries;
    QCoreApplication app(argc, argv);
    // As the programs do: texts for the dispatcher keep the desktop's separator.
    KeepCNumbers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
