#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of non-widget code still get an application object: timers, queued
// connections and QThread hand-overs need an event loop to exist.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
