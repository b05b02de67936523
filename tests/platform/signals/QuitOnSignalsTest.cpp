/*
 * Raises each termination signal in the test process itself, then runs the event loop until the
 * window shown beforehand has closed.
 */
#include "platform/signals/QuitOnSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(QuitOnSignals, ATerminationRequestClosesTheWindows) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Must exist before the raise, because the default action of all three signals ends the
        // process.
        const TQuitOnSignals quit;
        QWidget window;
        window.show();
        ASSERT_EQ(std::raise(signal), 0);
        const QDeadlineTimer deadline(60000); // only keeps a broken test from hanging
        while (window.isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(window.isVisible());
    }
}

} // namespace
