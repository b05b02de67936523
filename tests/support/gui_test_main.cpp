#include "platform/i18n/CNumbers.h"
#include "tests/support/RequiredLocale.h"
#include "tests/support/ScopedRegistries.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (const std::string missing = MissingEnvironmentLocale(); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The registry, the user's and the machine's, in a folder of the program's
    // own: what the dispatcher's real one holds, or another program writes
    // meanwhile, would change what a window starts with.
    const TScopedRegistries registries;
    QApplication app(argc, argv);
    // As the programs do: texts for the dispatcher keep the desktop's separator.
    KeepCNumbers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
