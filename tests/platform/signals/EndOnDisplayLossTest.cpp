#include "platform/signals/EndOnDisplayLoss.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The offscreen platform (the tests, the demo without a display) answers as
// an X11 one without a connection: its warnings are no sign of a lost display.
TEST(EndOnDisplayLoss, AWarningWithoutAnXConnectionEndsNothing) {
    const TEndOnDisplayLoss displayLoss;
    bool lost = false;
    QObject::connect(&displayLoss, &TEndOnDisplayLoss::Lost, [&] { lost = true; });
    QWidget window;
    window.show();
    window.setWindowOpacity(0.5); // the offscreen platform warns that it cannot
    qWarning("a warning on the main thread");
    EXPECT_FALSE(lost);
}

} // namespace
