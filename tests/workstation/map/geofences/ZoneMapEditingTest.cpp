/*
 * Drives zone creation and editing on the map through the window's actions, mouse events and, in
 * one case, the handles' own signals, then checks the stored zones, the handles and the help
 * panel. The fixture answers the window's hooks itself: the property dialog is filled in by code,
 * and the zones list is a real form that a flag can withhold. A typical test places a zone at
 * known pixels, begins its edit, acts on a handle and compares the points with pixels. Geographic
 * points, screen points and handle positions must agree after each step, so many checks compare
 * two of the three.
 */
#include "tests/workstation/map/overlay/OverlayFixture.h"

#include "tests/support/Eventually.h"
#include "workstation/core/ZoneCtrlPoint.h"
#include "workstation/map/geofences/ZoneCtrlPoints.h"
#include "workstation/map/geofences/ZonePropUnit.h"
#include "workstation/map/geofences/ZonesListUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <functional>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;

// The view in degrees: west, south, east, north.
struct TDegreeBox {
    double west, south, east, north;
};

class ZoneMapEditingTest : public OverlayFixture {
protected:
    // The window must be exposed before a test runs, because the drag and click helpers send their
    // events to its native window handle. The hooks are set here, so no dialog waits for a person
    // and every zone confirmed through the dialog starts with the name "Proposed".
    ZoneMapEditingTest() {
        window->resize(800, 640);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->OnZonesChanged = [this](QObject *) { events << "changed"; };
        window->OnZoneAdded = [this](QObject *) { events << "added"; };
        window->RunZoneDialog = [this](TZonePropForm &dialog) {
            dialog.NameEdit->setText("Proposed");
            if (answer)
                answer(dialog);
            return confirm;
        };
        list = new TZonesListForm(nullptr, dataHome.FilePath("Zones"), window->ZonesListLinks());
        list->Messenger = &boxes;
        window->ZonesListWindow = [this] { return listExists ? list.data() : nullptr; };
    }
    // The list goes while the base fixture's window still exists. The guarded pointer reads null
    // if the form has already been destroyed, and deleting null does nothing.
    ~ZoneMapEditingTest() override { delete list.data(); }

    // Inverse overwrites its arguments, turning projected coordinates into radians, so the corners
    // are copied out of the extents first and scaled to degrees at the end.
    TDegreeBox View() {
        const TExtents view = window->GetViewExtents();
        double west = view.xMin, south = view.yMin, east = view.xMax, north = view.yMax, z = 0;
        EXPECT_EQ(window->Projector->Inverse(west, south, z), 0);
        EXPECT_EQ(window->Projector->Inverse(east, north, z), 0);
        return {west * DegreesPerRadian, south * DegreesPerRadian, east * DegreesPerRadian, north * DegreesPerRadian};
    }

    // A zone with its points at the given pixels of the view.
    TZonesList::iterator ZoneAt(quint32 key, quint32 type, const std::vector<QPoint> &pixels) {
        // An existing key is reused and the new points are appended to those it holds, so a test
        // that wants a fresh zone needs an unused key or must clear the zones first.
        TZone &zone = window->Zones[key];
        zone.Name = QStringLiteral("Zone %1").arg(key);
        zone.Type = type;
        for (const QPoint &pixel : pixels) {
            const auto [lat, lon] = At(pixel.x(), pixel.y());
            zone.Points.push_back({lat, lon, 0});
        }
        // Needed once the points are in, since the handle checks compare against ScreenPoints.
        window->UpdateZoneScreenPoints(zone);
        return window->Zones.find(key);
    }

    TCPDoublePack &Pack(int i) { return *window->CtrlPointPacks.at(i); }
    // Counts a pack by its node alone, so a circle, whose middle handle stays hidden, still counts
    // as one. isHidden reports the handle's own state, whatever the visibility of its parents.
    int ShownPacks() {
        int shown = 0;
        for (const auto &pack : window->CtrlPointPacks)
            shown += !pack->Node->isHidden();
        return shown;
    }

    // Drags a handle with the mouse so that its centre ends at the map pixel.
    void Drag(TZoneCtrlPoint *handle, QPoint to) {
        QWindow *screen = window->windowHandle();
        // A handle is 15 pixels square, so (7, 7) is its centre. Gripping it there makes the drop
        // pixel the new position of the vertex, with no offset to subtract.
        const QPoint grip = handle->mapTo(window.get(), QPoint(7, 7));
        QTest::mousePress(screen, Qt::LeftButton, {}, grip);
        const QPoint end = Map().mapTo(window.get(), to);
        QTest::mouseMove(screen, end);
        QTest::mouseRelease(screen, Qt::LeftButton, {}, end);
    }

    void CtrlClick(TZoneCtrlPoint *handle) {
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          handle->mapTo(window.get(), QPoint(7, 7)));
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                            handle->mapTo(window.get(), QPoint(7, 7)));
    }

    // Compares in pixels, with one pixel of slack each way: for an expected 200, a reading of 199
    // passes and 198 fails.
    void ExpectAt(const TZonePoint &point, QPoint pixel) {
        QPoint actual;
        ASSERT_TRUE(window->ZonePointToPixel(point, actual));
        // A pixel's corner read back may truncate to the pixel before it.
        EXPECT_LE(std::abs(actual.x() - pixel.x()), 1) << actual.x();
        EXPECT_LE(std::abs(actual.y() - pixel.y()), 1) << actual.y();
    }

    QStringList events;
    // False plays the user cancelling the dialog.
    bool confirm = true;
    // Runs after the name is filled in, so it can change any field, the name included.
    std::function<void(TZonePropForm &)> answer;
    QPointer<TZonesListForm> list;
    // False makes the window's hook return null, as if there were no zones list.
    bool listExists = true;
};

const QString PolygonHelp = "Change of the form of zone is performed by dragging its nodes. To delete a node, click "
                            "on it with the mouse while holding down the 'Ctrl' keyboard.";

} // namespace

TEST_F(ZoneMapEditingTest, APolygonProposedAtTheCentreIsHalfTheViewAndBecomesTheEditedZone) {
    // About 0.4° x 0.2° at the equator, where a degree of latitude and one
    // of longitude take nearly the same pixels.
    Map().SetLatitude(0.1);
    Map().SetLongitude(10.2);
    Map().ZoomToTileLevel(11);
    TDegreeBox box = View();
    const double perPixel = (box.east - box.west) / Map().width();
    // Sizes the map from the measured scale: at 0.0005 degrees a pixel it would become 800 by 400.
    // The view is read again afterwards because the resize changes its extents.
    Map().Resize(int(std::lround(0.4 / perPixel)), int(std::lround(0.2 / perPixel)));
    box = View();
    ASSERT_NEAR(box.east - box.west, 0.4, 0.002);
    ASSERT_NEAR(box.north - box.south, 0.2, 0.002);

    window->ActionAddPolygonZone->trigger();
    ASSERT_EQ(window->Zones.size(), 1u);
    const TZone &zone = window->Zones.begin()->second;
    EXPECT_EQ(window->EditedZone, window->Zones.begin());
    EXPECT_EQ(zone.Name, "Proposed");
    EXPECT_EQ(zone.Type, TZone::Polygon);
    ASSERT_EQ(zone.Points.size(), 4u);
    // The sizes are rounded to float on purpose. Floats near 0.4 lie about 3e-8 apart, so double
    // values here could miss the 1e-9 tolerances below.
    const float w = float(box.east - box.west), h = float(box.north - box.south);
    const double midLat = box.south + h / 2, midLon = box.west + w / 2;
    // The corners run south-west, south-east, north-east, north-west. With the view centred on
    // 0.1, 10.2 they span latitudes 0.05 to 0.15 and longitudes 10.1 to 10.3.
    EXPECT_NEAR(zone.Points[0].Lat, midLat - h / 4, 1e-5);
    EXPECT_NEAR(zone.Points[0].Lon, midLon - w / 4, 1e-5);
    EXPECT_NEAR(zone.Points[1].Lon - zone.Points[0].Lon, w / 2, 1e-9);
    EXPECT_NEAR(zone.Points[2].Lat - zone.Points[1].Lat, h / 2, 1e-9);
    EXPECT_EQ(zone.Points[3].Lon, zone.Points[0].Lon);
    EXPECT_EQ(zone.Points[3].Lat, zone.Points[2].Lat);
    // A polygon's screen outline repeats its first point at the end, so four vertices give five
    // screen points.
    EXPECT_EQ(zone.ScreenPoints.size(), 5u);
    EXPECT_EQ(window->CtrlPointPackCount, 0); // the new zone shows no handles yet
    EXPECT_EQ(events, (QStringList{"changed", "added"}));
}

TEST_F(ZoneMapEditingTest, ACircleAtThePressTakesTheDialogsCentreAndACancelOrABadNumberAddsNothing) {
    // The pop-up's press is kept 16 pixels off.
    window->PressX = 316;
    window->PressY = 216;
    window->ActionAddUserPointAtCursor->trigger();
    ASSERT_EQ(window->Zones.size(), 1u);
    const TZone &circle = window->Zones.begin()->second;
    EXPECT_EQ(circle.Type, TZone::Circle);
    ASSERT_EQ(circle.Points.size(), 1u);
    ExpectAt(circle.Points[0], {300, 200});

    // The cancelled dialog adds nothing and shows no message; the confirmed one with an unreadable
    // latitude adds nothing either but reports the text. Hence one box after two attempts.
    confirm = false;
    window->ActionAddCircleZone->trigger();
    confirm = true;
    answer = [](TZonePropForm &dialog) { dialog.LattEdit->setText("north"); };
    window->ActionAddCircleZone->trigger();
    EXPECT_EQ(window->Zones.size(), 1u);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].contains("north"));

    // The dialog's type list decides the shape.
    answer = [](TZonePropForm &dialog) { dialog.TypeCombo->setCurrentIndex(TZone::Polygon); };
    window->ActionAddCircleZone->trigger();
    ASSERT_EQ(window->Zones.size(), 2u);
    EXPECT_EQ(window->Zones.rbegin()->second.Points.size(), 4u);
    // The highest key is 1, so the circle holds key 0 and the two refused attempts left no gap.
    EXPECT_EQ(window->Zones.rbegin()->first, 1u);
}

TEST_F(ZoneMapEditingTest, DroppedHandlesMoveAVertexOrInsertOneAfterTheirPoint) {
    const TZonesList::iterator zone = ZoneAt(3, TZone::Polygon, {{200, 200}, {500, 200}, {500, 400}, {200, 400}});
    window->BeginZoneEdit(zone);
    EXPECT_EQ(window->HelpPanel->text(), PolygonHelp);
    EXPECT_TRUE(window->HelpPanel->isVisible());
    ASSERT_EQ(ShownPacks(), 4);
    // The node is centred on vertex 1: 500 - 7 = 493 and 200 - 7 = 193. Its middle handle sits
    // halfway along the edge to vertex 2, at (500, 300), which gives 493 and 293.
    EXPECT_EQ(Pack(1).Node->geometry(), QRect(493, 193, 15, 15));
    EXPECT_EQ(Pack(1).Middle->geometry(), QRect(493, 293, 15, 15));

    Drag(Pack(1).Node, {560, 180});
    ASSERT_EQ(zone->second.Points.size(), 4u);
    ExpectAt(zone->second.Points[1], {560, 180});
    EXPECT_EQ(Pack(1).Node->pos(), zone->second.ScreenPoints[1] - QPoint(7, 7));

    // The last edge runs from the last point back to the first.
    Drag(Pack(3).Middle, {150, 300});
    // Inserting after point 3 puts the new vertex at index 4, and a fifth pack appears for it.
    ASSERT_EQ(zone->second.Points.size(), 5u);
    ExpectAt(zone->second.Points[4], {150, 300});
    EXPECT_EQ(zone->second.Points[4].Index, 4);
    EXPECT_EQ(window->CtrlPointPackCount, 5);
    EXPECT_EQ(ShownPacks(), 5);
    EXPECT_EQ(Pack(4).Node->pos(), zone->second.ScreenPoints[4] - QPoint(7, 7));

    // Without the zones list a drop changes nothing.
    listExists = false;
    // A copy, so the drop cannot alter the values it is compared with. The comparison is exact
    // because nothing may be recalculated into the zone.
    const TZonePointsList before = zone->second.Points;
    Drag(Pack(0).Node, {300, 300});
    EXPECT_EQ(zone->second.Points[0].Lat, before[0].Lat);
    EXPECT_EQ(zone->second.Points[0].Lon, before[0].Lon);
}

TEST_F(ZoneMapEditingTest, HandlesFollowTheViewAndTheHelpGoesWhenClicked) {
    const TZonesList::iterator zone = ZoneAt(1, TZone::Polygon, {{200, 200}, {500, 200}, {400, 400}});
    window->BeginZoneEdit(zone);
    // Moving the map recalculates the screen points of the edited zone, and the handles must be
    // placed again from them. The fourth screen point only closes the outline and has no handle.
    Map().SetLongitude(CentreLon + 0.001);
    ASSERT_EQ(zone->second.ScreenPoints.size(), 4u);
    EXPECT_NE(zone->second.ScreenPoints[0], QPoint(200, 200));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pack(i).Node->pos(), zone->second.ScreenPoints[i] - QPoint(7, 7));

    QTest::mouseClick(window->HelpPanel, Qt::LeftButton);
    EXPECT_FALSE(window->HelpPanel->isVisible());
}

TEST_F(ZoneMapEditingTest, CtrlClickTakesAVertexDownToATriangleAndDeletesACircleThroughTheList) {
    const TZonesList::iterator zone = ZoneAt(1, TZone::Polygon, {{200, 200}, {500, 200}, {500, 400}, {200, 400}});
    window->BeginZoneEdit(zone);
    // Removes (500, 400). The former point 3 moves down to index 2, and its stored Index must
    // follow.
    CtrlClick(Pack(2).Node);
    ASSERT_EQ(zone->second.Points.size(), 3u);
    ExpectAt(zone->second.Points[2], {200, 400});
    EXPECT_EQ(zone->second.Points[2].Index, 2);
    EXPECT_EQ(ShownPacks(), 3);
    // Three points are the minimum, so this click is refused with a message and the zone stays as
    // it was.
    CtrlClick(Pack(0).Node);
    EXPECT_EQ(zone->second.Points.size(), 3u);
    EXPECT_EQ(boxes.boxes, QStringList{"Zone must contain at least 3 points!"});

    ZoneAt(4, TZone::Circle, {{300, 300}});
    // The list is refilled so that it has a row for the circle, which is then made current: row 0
    // is zone 1 and row 1 is zone 4.
    list->FillZonesList();
    list->ZonesList->setCurrentItem(list->ZonesList->topLevelItem(1));
    window->BeginZoneEdit(window->Zones.find(4));
    ASSERT_TRUE(Pack(0).Middle->isHidden());
    CtrlClick(Pack(0).Node);
    EXPECT_EQ(window->Zones.count(4), 0u);
    EXPECT_EQ(window->Zones.count(1), 1u);
    // The edit must let go of the deleted zone, because an iterator to an erased entry is no
    // longer valid.
    EXPECT_EQ(window->EditedZone, window->Zones.end());
    EXPECT_EQ(ShownPacks(), 0);
}

TEST_F(ZoneMapEditingTest, ASmallerZoneLeavesTheSurplusPacksHidden) {
    std::vector<QPoint> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({150 + 50 * i, i % 2 ? 200 : 400});
    window->BeginZoneEdit(ZoneAt(1, TZone::Polygon, ten));
    EXPECT_EQ(ShownPacks(), 10);
    window->BeginZoneEdit(ZoneAt(2, TZone::Polygon, {{200, 200}, {500, 200}, {400, 400}}));
    // Packs are kept for reuse rather than destroyed: ten remain, of which the first three serve
    // the new zone and carry its key.
    EXPECT_EQ(window->CtrlPointPacks.size(), 10u);
    EXPECT_EQ(window->CtrlPointPackCount, 3);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Pack(i).Node->isHidden(), i >= 3) << i;
        EXPECT_EQ(Pack(i).Middle->isHidden(), i >= 3) << i;
        if (i < 3) {
            EXPECT_EQ(Pack(i).ZoneKey, 2u);
        }
    }
    window->ClearZones();
    EXPECT_EQ(ShownPacks(), 0);
}

// Zones loaded again, from the list's file or by the main window, end the
// edit: neither the handles nor their help stay over the map.
TEST_F(ZoneMapEditingTest, ReloadedZonesLeaveNeitherHandlesNorTheirHelp) {
    const QString file = dataHome.FilePath("saved.zltd");
    const std::pair<const char *, std::function<void()>> reloads[] = {
        {"the list's file", [&] { EXPECT_TRUE(list->LoadZoneList(file, true, false)); }},
        {"the main window", [&] { window->ClearZones(); }},
    };
    for (const auto &[what, reload] : reloads) {
        SCOPED_TRACE(what);
        // Zones left by the previous pass must go first, or ZoneAt could append to an old zone 1.
        window->ClearZones();
        ZoneAt(1, TZone::Polygon, {{200, 200}, {500, 200}, {400, 400}});
        // Saved before the edit begins, so that the first reload has a file to read.
        list->SaveZoneList(file);
        window->BeginZoneEdit(window->Zones.find(1));
        ASSERT_TRUE(window->HelpPanel->isVisible());
        ASSERT_EQ(ShownPacks(), 3);
        reload();
        EXPECT_EQ(window->EditedZone, window->Zones.end());
        EXPECT_EQ(ShownPacks(), 0);
        EXPECT_FALSE(window->HelpPanel->isVisible());
    }
}

TEST_F(ZoneMapEditingTest, AZoneAddedWhileAnotherIsEditedEndsThatEditAndItsOldHandlesChangeNothing) {
    std::vector<QPoint> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({150 + 50 * i, i % 2 ? 200 : 400});
    const TZonesList::iterator old = ZoneAt(1, TZone::Polygon, ten);
    window->BeginZoneEdit(old);
    const TZonePointsList before = old->second.Points;

    window->ActionAddPolygonZone->trigger();
    ASSERT_EQ(window->Zones.size(), 2u);
    const TZonesList::iterator added = window->Zones.find(2);
    ASSERT_EQ(window->EditedZone, added);
    EXPECT_EQ(ShownPacks(), 0);
    EXPECT_FALSE(window->HelpPanel->isVisible());
    // The map draws no handles either.
    for (const TPrimitive &p : Draw())
        EXPECT_FALSE(p.kind == TPrimitive::Ellipse && p.rect.width() == 15);

    // A drop or a Ctrl-click that an old handle still reports.
    emit Pack(7).Middle->OnMoved(Pack(7).Middle);
    emit Pack(7).Node->OnMoved(Pack(7).Node);
    emit Pack(5).Node->OnCtrlClick(Pack(5).Node);
    EXPECT_EQ(added->second.Points.size(), 4u);
    ASSERT_EQ(old->second.Points.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(old->second.Points[i].Lat, before[i].Lat);

    // Its handles come when the list begins its edit.
    window->BeginZoneEdit(added);
    EXPECT_EQ(ShownPacks(), 4);
}

TEST_F(ZoneMapEditingTest, GeofencesSwitchesItsFlagAndCheckMark) {
    EXPECT_TRUE(window->ActionShowCPoints->isChecked());
    window->ActionShowCPoints->trigger();
    EXPECT_FALSE(window->ShowGeofences);
    EXPECT_FALSE(window->ActionShowCPoints->isChecked());
    // Setting the flag directly does not go through the action, so UpdateZoneActions is called to
    // bring the check mark into line with it.
    window->ShowGeofences = true;
    window->UpdateZoneActions();
    EXPECT_TRUE(window->ActionShowCPoints->isChecked());
}
