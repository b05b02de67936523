/*
 * Drives a real map window and checks what hovering over or pressing at a pixel leads to: the
 * hint's text and colour, the hint window's size, the stored press and the state each map mode
 * sets. Things to hover over are placed by pixel through the fixture, then MapHintText is asked
 * directly; one test goes the whole way from a mouse move to a visible hint window. Expected texts
 * are built with the program's own formatters, so they follow the system's decimal separator.
 */
#include "tests/support/Eventually.h"
#include "tests/workstation/map/overlay/OverlayFixture.h"

#include "platform/datetime/DateTime.h"
#include "platform/datetime/FloatFormat.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/view/CursorTable.h"
#include "workstation/map/overlay/MapHint.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class MapHintTest : public OverlayFixture {
protected:
    QString HintAt(int px, int py) {
        TColor color;
        return window->MapHintText(px, py, color);
    }
    TColor HintColorAt(int px, int py) {
        TColor color = 0;
        window->MapHintText(px, py, color);
        return color;
    }
    // Finds the hint window by type among the application's top-level widgets, since the test
    // holds no pointer to it. The result is nullptr until one exists, so callers test that first.
    TMyHintWindow *HintWindow() {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *hint = qobject_cast<TMyHintWindow *>(widget))
                return hint;
        return nullptr;
    }
};

TEST_F(MapHintTest, AnObjectWithinTenPixelsGivesTheHintTheSmallerIdentifierFirst) {
    TSMovePoint &far = ObjectAt(1, 410, 300); // exactly 10 px: 100 is not below 100
    far.Speed = 12.34f;
    EXPECT_EQ(HintAt(400, 300), QString());
    // This object and the next lie 3 and 4 pixels off on opposite sides, 9 + 16 = 25 each, so
    // distance cannot choose, and identifier 4 beats 9 although it was added later.
    TSMovePoint &a = ObjectAt(9, 397, 304);
    TSMovePoint &b = ObjectAt(4, 403, 296);
    a.Speed = b.Speed = 12.34f;
    b.Course = 271.6f;
    EXPECT_EQ(HintAt(400, 300), "Object: Truck 4\nSpeed: " + FormatFloat("0.0 km/h", 12.34, SystemDecimalSeparator()) +
                                    "\nDirection: 272°\n");
    EXPECT_EQ(HintColorAt(400, 300), 0xD6FD9Fu);
    b.ShowOnMap = false; // what the map does not show has no hint
    EXPECT_TRUE(HintAt(400, 300).startsWith("Object: Truck 9"));
    window->ShowObjects = false;
    EXPECT_EQ(HintAt(400, 300), QString());
}

TEST_F(MapHintTest, EventHintsSkipWhatTheirPathHidesAndWaitForTheLoadToSettle) {
    window->Objects[7].Name = QStringLiteral("Truck 7");
    TTrackContainer &path = PathOf(1, 7);
    // The loss lies right under the cursor and comes first in the list, so the parking wins just
    // because the path hides its fuel events.
    path.Events = {EventAt(400, 300, ikLossOfFuel, 7), EventAt(402, 301, ikParking, 7)};
    path.ShowParkings = true;
    path.ShowFuelEvents = false;
    const TInterestPoint &parking = path.Events[1];
    const QString start = ToQDateTime(UTCToLocal(parking.StartTime)).toString("dd.MM hh:mm:ss");
    EXPECT_EQ(HintAt(400, 300), "Object: Truck 7\nParking: " + start + "\n Duration: " +
                                    DurationToText(parking.EndTime - parking.StartTime));

    path.ShowFuelEvents = true;
    EXPECT_EQ(HintAt(400, 300), "Object: Truck 7\nLoss: " + start + "\n Value: " +
                                    FormatFloat("0.0 l.", 42.5, SystemDecimalSeparator()));

    path.LoadState = TTrackLoadState::Analysing;
    EXPECT_EQ(HintAt(400, 300), QString());
}

TEST_F(MapHintTest, ASensorChangeNamesItsStatesTheFlagSwappingThem) {
    window->Objects[7].Name = QStringLiteral("Truck 7");
    TTrackContainer &path = PathOf(1, 7);
    path.Events = {EventAt(400, 300, ikSensorChange, 7)};
    path.Events[0].SensorIndex = 2;
    TUsedDigSensorsInfo &sensor = path.DigSensors[2];
    sensor.Name = QStringLiteral("Door");
    sensor.StateText0 = QStringLiteral("open");
    sensor.StateText1 = QStringLiteral("shut");
    const TInterestPoint &event = path.Events[0];
    const QString end = ToQDateTime(UTCToLocal(event.EndTime)).toString("dd.MM hh:mm:ss");
    const QString duration = DurationToText(event.EndTime - event.StartTime);
    // Unlike the fuel and parking hints, the time shown is the event's end: the state that holds
    // from then on comes first, the other one with the duration second.
    EXPECT_EQ(HintAt(400, 300), "Object: Truck 7\nDoor: open from " + end + "\nshut " + duration);
    sensor.State = 1;
    EXPECT_EQ(HintAt(400, 300), "Object: Truck 7\nDoor: shut from " + end + "\nopen " + duration);
}

TEST_F(MapHintTest, ThePointHintComesFromTheLastPathInKeyOrder) {
    window->Objects[7].Name = QStringLiteral("Truck 7");
    window->Objects[8].Name = QStringLiteral("Truck 8");
    PathOf(1, 7).Points = {PointAt(At(415, 300), 33)};
    // The first point of a path inside the box wins, not the nearest: 44, 15 pixels off each way,
    // is taken before 55, 10 pixels off. Path 2 also beats path 1, whose point is nearer, because
    // its key is higher.
    PathOf(2, 8).Points = {PointAt(At(385, 285), 44), PointAt(At(390, 290), 55)};
    PathOf(3, 8).Points = {PointAt(At(420, 300), 66)}; // x 420 lies outside the 40-pixel box
    PathOf(4, 99).Points = {PointAt(At(400, 300), 77)}; // an object the map does not hold
    const QString hint = HintAt(400, 300);
    EXPECT_TRUE(hint.startsWith("Object: Truck 8\nTime: ")) << hint.toStdString();
    EXPECT_TRUE(hint.contains(FormatFloat("0.0 km/h", 44, SystemDecimalSeparator()))) << hint.toStdString();
    EXPECT_EQ(HintColorAt(400, 300), 0x9FE6FDu);
    window->Tracks[2]->LoadState = TTrackLoadState::Loading;
    EXPECT_TRUE(HintAt(400, 300).startsWith("Object: Truck 7"));
}

TEST_F(MapHintTest, RestingOnTheMapShowsTheHintWindowSizedToItsLines) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ObjectAt(3, 20, 20); // the window's layout has sized the map
    // One pixel from the object, well within reach. The hint window is then polled for, as it need
    // not be up when sendEvent returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(21, 20), Map().mapToGlobal(QPointF(21, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Map(), &move);
    ASSERT_EVENTUALLY(HintWindow() && HintWindow()->isVisible());
    TMyHintWindow &hint = *HintWindow();
    EXPECT_EQ(hint.Lines().size(), 3);
    EXPECT_EQ(hint.size(), TMyHintWindow::HintSize(hint.fontMetrics(), hint.Lines()));

    const QFontMetrics metrics(QFont("Times New Roman", 9));
    const QStringList lines{"  ab  ", "abcdef"};
    // The widest line plus 8 gives the width, and one font height per line plus 2 the height. An
    // empty list still measures as one line, with a text width of 4.
    EXPECT_EQ(TMyHintWindow::HintSize(metrics, lines),
              QSize(metrics.horizontalAdvance("abcdef") + 8, 2 * metrics.height() + 2));
    EXPECT_EQ(TMyHintWindow::HintSize(metrics, {}), QSize(4 + 8, metrics.height() + 2));
    EXPECT_EQ(TMyHintWindow::SplitLines("a\nb\n"), QStringList({"a", "b"}));
}

TEST_F(MapHintTest, OutsideTheMovingModeNoHintShowsAnywhere) {
    QPushButton button("button");
    button.setToolTip("a tip");
    button.show();
    // The button belongs to no map window, so what happens to its tip shows that the mode acts on
    // the whole application.
    const auto tip = [&button] {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
        return QApplication::sendEvent(&button, &help);
    };
    window->SetMapMode(1);
    tip();
    EXPECT_FALSE(QToolTip::isVisible());
    window->SetMapMode(0);
    tip();
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}

TEST_F(MapHintTest, PressesAreKeptAndTheRightClickConvertsExactly) {
    // At gives latitude first, ClickedPointLatLon below fills longitude first, and LatLonToPixel
    // takes latitude first again; a swapped pair would still compile.
    const auto [lat, lon] = At(250, 170);
    window->MapWindowMouseDown(2, 0, 250, 170);
    // A right press (2) is stored 16 pixels further right and down, 250 + 16 and 170 + 16, while a
    // left one (1) is stored as it came. The conversion must still lead back to pixel 250, 170.
    EXPECT_EQ(window->PressX, 266);
    EXPECT_EQ(window->PressY, 186);
    double clickedLon = 0, clickedLat = 0;
    ASSERT_TRUE(window->ClickedPointLatLon(clickedLon, clickedLat));
    double x, y;
    ASSERT_TRUE(window->LatLonToPixel(clickedLat, clickedLon, x, y));
    EXPECT_EQ(QPoint(int(x + 0.5), int(y + 0.5)), QPoint(250, 170));
    EXPECT_NEAR(clickedLat, lat, 1e-4);
    EXPECT_NEAR(clickedLon, lon, 1e-4);

    window->MapWindowMouseDown(1, 0, 250, 170);
    EXPECT_EQ(window->PressX, 250);
    EXPECT_EQ(window->PressY, 170);

    // After this call the press can no longer be converted, which callers learn from the false
    // result.
    window->InitMap(1);
    EXPECT_FALSE(window->ClickedPointLatLon(clickedLon, clickedLat));
}

TEST_F(MapHintTest, EveryModeSetsItsCursorNavigationAndPopup) {
    struct Case {
        int mode;
        int slot;
        int cursorMode;
        int measuringType;
        bool popup;
    };
    // The order of the cases matters: mode 0 leaves the measuring type as the mode before it did,
    // so it reads 0 after mode 1 and 1 after mode 3.
    for (const Case &c : {Case{1, CursorTable::RuleCursor, TMapWinMap::cmMeasure, 0, false},
                          Case{0, CursorTable::MoveCursor, TMapWinMap::cmPan, 0, true},
                          Case{5, CursorTable::RuleCursor, TMapWinMap::cmMeasure, 1, false},
                          Case{3, CursorTable::AddPointCursor, TMapWinMap::cmMeasure, 1, false},
                          Case{0, CursorTable::MoveCursor, TMapWinMap::cmPan, 1, true}}) {
        window->SetMapMode(c.mode);
        EXPECT_EQ(window->MapMode, c.mode);
        EXPECT_EQ(Map().MapCursor(), TMapWinMap::crsrUserDefined);
        EXPECT_EQ(Map().UDCursorHandle().pixmap().cacheKey(), CursorTable::Get(c.slot).pixmap().cacheKey()) << c.mode;
        EXPECT_EQ(Map().CursorMode(), c.cursorMode) << c.mode;
        EXPECT_EQ(Map().Measuring().MeasuringType(), c.measuringType) << c.mode;
        EXPECT_EQ(window->MapPopupMenu == window->PopupMenu1, c.popup) << c.mode;
    }
}

TEST_F(MapHintTest, CancelLastPointActsInModesOneThreeAndFourOnly) {
    int announced = 0;
    window->OnZonesChanged = [&announced](QObject *sender) { announced += sender == nullptr; };
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        window->SetMapMode(mode);
        // Filled after the mode is set, so nothing a mode change does to the points can disturb
        // the count of two.
        window->RulerPoints.assign(2, TTrackPoint{});
        window->CancelLastPoint();
        const size_t expected = mode == 1 || mode == 3 || mode == 4 ? 1 : 2;
        EXPECT_EQ(window->RulerPoints.size(), expected) << "mode " << mode;
    }
    // Three of the six rounds took a point away, yet a single one made an announcement with a null
    // sender.
    EXPECT_EQ(announced, 1);
    window->SetMapMode(4);
    window->RulerPoints.clear();
    window->CancelLastPoint(); // nothing to take back
    EXPECT_EQ(announced, 1);

    // Still in mode 4, so Escape has to take the point just as CancelLastPoint does.
    window->RulerPoints.assign(1, TTrackPoint{});
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_TRUE(window->RulerPoints.empty());
    window->SetMapMode(0);
}

TEST_F(MapHintTest, DownloadStatisticsNameFilesAndMegabytes) {
    window->ShowDownloadStatistics();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0], "Uploaded for a session, file: 0\nUploaded for a session, MB: " +
                                  FormatFloat("0.000", 0, SystemDecimalSeparator()));
}

} // namespace
