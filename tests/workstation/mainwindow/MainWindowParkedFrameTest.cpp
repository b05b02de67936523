// A parked van's report through the real main window and the stand-in's link
// program: the tail of its payload reads as the first bytes of a frame
// header, yet it shows at once, whether the link then falls silent, closes or
// brings garbage.

#include "MainWindowLinkFixture.h"
#include "workstation/map/MapWindow2.h"

#include <QTimer>

namespace {

// Parked with the engine off: analog input 4 at 0.0117 V, whose float ends
// in "<", speed 0, heading 58° (course byte 41), output off. From that "<"
// on, the payload reads as the header of an older position.
LinkPosition Parked(double minutesAgo, float lon) {
    LinkPosition parked = At(minutesAgo, lon, 0);
    parked.Analog[3] = 0.0117f;
    parked.Course = 58;
    parked.Output = 0;
    return parked;
}

TEST_F(MainWindowLink, AParkedPositionWhoseTailReadsAsAHeaderShowsAtOnce) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    window->Timer3->stop(); // the test opens the link itself
    const TSMovePoint &van = window->MapWindow->Objects[kVan];
    const struct {
        const char *name;
        QString after;
    } cases[] = {
        {"then a silent link", "silent\n"},
        {"then a close", "close\n"},
        {"then garbage", SendLine(QByteArray("\x01\x02 garbage \xff\xfe", 13)) + "silent\n"},
    };
    double minutesAgo = 10;
    float lon = 30.5f;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray frame = LinkFrames::Position(dtPositionExt, kVan, Parked(minutesAgo, lon));
        ASSERT_EQ(frame.mid(57, 6), QByteArray::fromHex("3c0000002900")) << "a type, and the older position's length";
        output.clear();
        const int port = StartLink(SendLine(frame) + c.after);
        ASSERT_NE(port, 0) << output.toStdString();
        OpenLink(*window, port);
        EXPECT_TRUE(QTest::qWaitFor([&] { return van.X == lon; }, kWaitMs)) << double(van.X);
        EXPECT_EQ(van.Speed, 0);
        EXPECT_NEAR(van.Course, 58, 1.5);
        link.terminate();
        ASSERT_TRUE(link.waitForFinished(kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LinkConnected(); }, kWaitMs));
        minutesAgo -= 1;
        lon += 0.01f;
    }
}

} // namespace
