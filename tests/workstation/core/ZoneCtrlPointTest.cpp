/*
 * Sends mouse gestures to a TZoneCtrlPoint lying on a plain widget and checks where it ends up,
 * which signals it gives and how it is drawn. MapWithMarker shows both widgets and counts the
 * signals, and its Gesture makes one press, a row of moves and a release. A table of cases runs
 * the same drag under different modes and Ctrl states, and separate tests cover the right button
 * and the painting.
 */
#include "workstation/core/ZoneCtrlPoint.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QPoint kRestingPlace(50, 50);
const QPoint kGrip(7, 7); // where inside the marker the mouse takes hold

// A plain widget stands in for the map. The mouse acts on the map's window,
// as a real pointer does, so Qt itself finds the marker under the press and
// keeps sending it the mouse until the release.
struct MapWithMarker {
    // The map owns the marker as its child, so the marker is never deleted here. The order of the
    // members matters: the marker needs the map, and the spies need the marker.
    std::unique_ptr<QWidget> map = std::make_unique<QWidget>();
    TZoneCtrlPoint *marker = new TZoneCtrlPoint(map.get());
    QSignalSpy ctrlClicks{marker, &TZoneCtrlPoint::OnCtrlClick};
    QSignalSpy moves{marker, &TZoneCtrlPoint::OnMoved};

    MapWithMarker() {
        map->resize(300, 300);
        map->show();
        // The window has to be on the screen before it can take the mouse, and windowHandle()
        // gives a window only once the map has been shown.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(map.get()));
        marker->move(kRestingPlace);
        marker->show();
    }

    // Presses on the marker's grip, moves the mouse by each step in turn
    // and releases where it ended.
    void Gesture(Qt::MouseButton button, Qt::KeyboardModifiers pressKeys, const QList<QPoint> &steps,
                 Qt::KeyboardModifiers releaseKeys) {
        // In map coordinates, starting at (57, 57). Each step is added to the last position, so
        // steps are relative.
        QPoint at = kRestingPlace + kGrip;
        QWindow *window = map->windowHandle();
        QTest::mousePress(window, button, pressKeys, at);
        for (const QPoint &step : steps) {
            at += step;
            QTest::mouseMove(window, at);
        }
        QTest::mouseRelease(window, button, releaseKeys, at);
    }
};

struct GestureCase {
    const char *name;
    int mode;
    Qt::KeyboardModifiers pressKeys;
    Qt::KeyboardModifiers releaseKeys;
    // Expected numbers of signals for the whole gesture, not for each mouse move.
    int ctrlClicks;
    int moves;
    bool follows; // the marker moved with the mouse
};

class ZoneCtrlPointGesture : public ::testing::TestWithParam<GestureCase> {};

} // namespace

TEST_P(ZoneCtrlPointGesture, FollowsTheModeRules) {
    const GestureCase &c = GetParam();
    MapWithMarker fixture;
    fixture.marker->SetMode(c.mode);
    // Two moves that add up to (10, 5). A drag with several moves must still give a single
    // OnMoved.
    fixture.Gesture(Qt::LeftButton, c.pressKeys, {{3, 1}, {7, 4}}, c.releaseKeys);
    EXPECT_EQ(fixture.ctrlClicks.count(), c.ctrlClicks);
    EXPECT_EQ(fixture.moves.count(), c.moves);
    // The marker shifts by the mouse's way alone: its corner does not jump to the pointer,
    // although it was gripped at (7, 7).
    EXPECT_EQ(fixture.marker->pos(), c.follows ? kRestingPlace + QPoint(10, 5) : kRestingPlace);
    for (const QList<QVariant> &signal : fixture.moves)
        EXPECT_EQ(signal.first().value<TZoneCtrlPoint *>(), fixture.marker);
}

// Ctrl at the press gives a click instead of a drag in modes 0 and 2, while mode 1 drags
// regardless. Ctrl at the release matters only in mode 0, where the marker stays where it was
// dragged but OnMoved is not sent.
INSTANTIATE_TEST_SUITE_P(
    Modes, ZoneCtrlPointGesture,
    ::testing::Values(GestureCase{"Mode0Drag", 0, Qt::NoModifier, Qt::NoModifier, 0, 1, true},
                      GestureCase{"Mode0CtrlPressIsOnlyACtrlClick", 0, Qt::ControlModifier, Qt::ControlModifier, 1, 0,
                                  false},
                      GestureCase{"Mode0CtrlReleaseHidesTheMove", 0, Qt::NoModifier, Qt::ControlModifier, 0, 0, true},
                      GestureCase{"Mode1CtrlPressDrags", 1, Qt::ControlModifier, Qt::ControlModifier, 0, 1, true},
                      GestureCase{"Mode2CtrlPressIsACtrlClick", 2, Qt::ControlModifier, Qt::NoModifier, 1, 0, false},
                      GestureCase{"Mode2CtrlReleaseStillMoves", 2, Qt::NoModifier, Qt::ControlModifier, 0, 1, true}),
    [](const ::testing::TestParamInfo<GestureCase> &info) { return std::string(info.param.name); });

TEST(ZoneCtrlPoint, TheRightButtonDoesNothing) {
    MapWithMarker fixture;
    // The spies count over all four gestures. Each can press at the same place because none of
    // them may move the marker.
    for (int mode : {0, 1}) {
        fixture.marker->SetMode(mode);
        fixture.Gesture(Qt::RightButton, Qt::ControlModifier, {{10, 5}}, Qt::ControlModifier);
        fixture.Gesture(Qt::RightButton, Qt::NoModifier, {{10, 5}}, Qt::NoModifier);
    }
    EXPECT_EQ(fixture.ctrlClicks.count(), 0);
    EXPECT_EQ(fixture.moves.count(), 0);
    EXPECT_EQ(fixture.marker->pos(), kRestingPlace);
}

TEST(ZoneCtrlPoint, ShowsItselfOnlyWhileDragged) {
    MapWithMarker fixture;
    const QPoint centre = kRestingPlace + QPoint(7, 7);
    // The idle marker already lies here, so this is the colour seen through it. Pixels of the
    // image match widget coordinates as long as the screen is not scaled.
    const QColor background = fixture.map->grab().toImage().pixelColor(centre);
    ASSERT_NE(background, QColor(Qt::yellow));

    // The press alone makes it appear; no move is needed. It is filled with yellow and has black
    // at its upper edge.
    QTest::mousePress(fixture.map->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(fixture.map->grab().toImage().pixelColor(centre), QColor(Qt::yellow));
    EXPECT_EQ(fixture.map->grab().toImage().pixelColor(kRestingPlace + QPoint(7, 0)), QColor(Qt::black));

    QTest::mouseRelease(fixture.map->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(fixture.map->grab().toImage().pixelColor(centre), background);
}
