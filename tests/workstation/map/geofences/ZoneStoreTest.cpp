/*
 * Checks how the zone store loads, numbers, saves and announces its zones, using a view that
 * records each request in place of a real map. Loads either replace the zones or append to them,
 * and a failed one must leave them as they were. A damaged dispatcher's list is held back from
 * saving until the zones differ from what was read, so the test reloads the same cut file for each
 * kind of change.
 */
#include "workstation/map/geofences/ZoneStore.h"

#include "workstation/map/geofences/ZoneFiles.h"
#include "workstation/map/geofences/ZoneMapView.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A view that notes what the store asks of it, in order.
class TNotingView : public TZoneMapView {
public:
    QStringList asked;

    void UpdateZoneScreenPoints(TZone &zone) override {
        asked << "pixels " + zone.Name;
        // One more than the zone's points, so a circle of one point gets two pixels and the test
        // can tell this call's result from a plain copy of Points.
        zone.ScreenPoints.assign(zone.Points.size() + 1, QPoint(1, 2));
    }
    void RedrawMap() override { asked << "redraw"; }
    void ViewSelected(double, double) override {}
    bool PixelToLatLon(double, double, double &, double &) const override { return false; }
    bool ClickedPointLatLon(double &, double &) const override { return false; }
    bool ViewCornersRadians(double &, double &, double &, double &) const override { return false; }
    QWidget *MapControl() const override { return nullptr; }
    QRect MapArea() const override { return {}; }
};

TZone Circle(const QString &name) {
    TZone zone;
    zone.Name = name;
    zone.Points = {{55.0, 37.0, 0}};
    return zone;
}

// Number and name together, as in "5:Yard", so a comparison catches renumbering as well as lost or
// reordered zones.
QStringList Names(const TZonesList &zones) {
    QStringList names;
    for (const auto &[number, zone] : zones)
        names << QString::number(number) + ":" + zone.Name;
    return names;
}

class ZoneStoreTest : public ::testing::Test {
protected:
    // The gap between 0 and 5 shows that new zones are numbered from the highest number and do not
    // fill holes. The callback notes the names at the moment it is called, which proves the old
    // zones are still there.
    ZoneStoreTest() {
        store.Zones()[0] = Circle("Depot");
        store.Zones()[5] = Circle("Yard");
        store.OnClearing = [this] { clearedWith << Names(store.Zones()).join(' '); };
    }
    QString Path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TNotingView view;
    // Follows the view it is built on, so the view outlives it.
    TZoneStore store{view};
    QStringList clearedWith;
};

} // namespace

// A file replaces the zones only once it was read whole; whoever holds a
// place among them hears of it while they still stand.
TEST_F(ZoneStoreTest, AFileTakesThePlaceOfTheZonesOnlyWhenReadWhole) {
    // Saved from numbers 3 and 4, which the file does not bring back: the zones are renumbered on
    // loading.
    TZoneStore other(view);
    other.Zones()[3] = Circle("Gate");
    other.Zones()[4] = Circle("Pump");
    other.Save(Path("two.zlt"));
    QFile far(Path("far.zlt"));
    ASSERT_TRUE(far.open(QIODevice::WriteOnly));
    // The first zone is good and the second has a point at 1000, so the failure comes after one
    // zone was read. "Near" must not slip in.
    far.write("[Main]\nNum=2\n[0]\nName=Near\nPts0=55,37;\nPtsN=1\n[1]\nName=Far\nPts0=1000,37;\nPtsN=1\n");
    far.close();

    EXPECT_THROW(store.Load(Path("far.zlt"), ZoneFiles::ReadZoneList, true), EZoneFileError);
    EXPECT_EQ(Names(store.Zones()), (QStringList{"0:Depot", "5:Yard"}));
    EXPECT_TRUE(clearedWith.isEmpty());

    // Appending continues after the highest number: 5 + 1 gives 6, then 7. The clearing callback
    // stays silent.
    store.Load(Path("two.zlt"), ZoneFiles::ReadZoneList, false);
    EXPECT_EQ(Names(store.Zones()), (QStringList{"0:Depot", "5:Yard", "6:Gate", "7:Pump"}));
    // Replacing starts again at 0, and the callback runs once, with all four old zones still in
    // place.
    store.Load(Path("two.zlt"), ZoneFiles::ReadZoneList, true);
    EXPECT_EQ(Names(store.Zones()), (QStringList{"0:Gate", "1:Pump"}));
    EXPECT_EQ(clearedWith, QStringList{"0:Depot 5:Yard 6:Gate 7:Pump"});
    EXPECT_EQ(store.Add(Circle("New"))->first, 2u);
    EXPECT_EQ(TZoneStore::DefaultListPath(dir.path()), dir.path() + "/default.zltd");
}

TEST_F(ZoneStoreTest, ReplacedZonesGetTheirPixelsBeforeTheOneRedraw) {
    // Zones were put straight into the list, so nothing had been asked of the view before this
    // call.
    store.ReadyCPList();
    EXPECT_EQ(view.asked, (QStringList{"pixels Depot", "pixels Yard", "redraw"}));
    EXPECT_EQ(store.Zones()[5].ScreenPoints.size(), 2u);
}

// The dispatcher's list cut in its last zone gives the zones before it and
// is written again only once they differ from what was read: a rename, a
// moved point, a removed zone or a new one.
TEST_F(ZoneStoreTest, ADamagedDispatcherListIsWrittenOnlyOnceTheZonesChange) {
    TZoneStore other(view);
    for (const char *name : {"Gate", "Pump", "Yard"})
        other.Add(Circle(name));
    other.Save(Path("default.zltd"));
    QFile file(Path("default.zltd"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Cuts ahead of the last zone's point. Gate and Pump stay whole, and section [2] is left
    // without its place.
    const QByteArray cut = whole.left(whole.lastIndexOf("Pts0="));
    ASSERT_TRUE(file.resize(cut.size()));
    file.close();
    const auto fileText = [&] {
        QFile read(Path("default.zltd"));
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    // Each entry makes one difference after loading. The move is just 0.000001 degrees, so a
    // comparison with a coarser tolerance would miss it.
    const struct {
        const char *change;
        std::function<void(TZonesList &)> make;
    } changes[] = {
        {"none", [](TZonesList &) {}},
        {"rename", [](TZonesList &zones) { zones[1].Name = "Well"; }},
        {"move", [](TZonesList &zones) { zones[0].Points[0].Lon += 1e-6; }},
        {"radius", [](TZonesList &zones) { zones[0].Radius = 7; }},
        {"remove", [](TZonesList &zones) { zones.erase(1); }},
        {"add", [](TZonesList &zones) { zones[9] = Circle("New"); }},
    };
    for (const auto &c : changes) {
        // The cut text is put back every round, because a round that changed the zones has
        // overwritten the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cut);
        file.close();
        const QString damage = store.LoadDispatcherList(Path("default.zltd"));
        EXPECT_TRUE(damage.contains("[2]")) << damage.toStdString();
        EXPECT_EQ(Names(store.Zones()), (QStringList{"0:Gate", "1:Pump"}));
        c.make(store.Zones());
        const bool changed = std::string(c.change) != "none";
        // The result tells whether the file was written: false for "none", true for the other
        // entries.
        EXPECT_EQ(store.SaveUnlessHeld(Path("default.zltd")), changed) << c.change;
        EXPECT_EQ(fileText() == cut, !changed) << c.change;
        // Another file is written whatever the zones.
        EXPECT_TRUE(store.SaveUnlessHeld(Path("copy.zlt")));
        // Once written the list is the dispatcher's again.
        if (changed)
            EXPECT_TRUE(store.SaveUnlessHeld(Path("default.zltd"))) << c.change;
    }
    // A whole list is not held.
    EXPECT_TRUE(store.LoadDispatcherList(Path("copy.zlt")).isEmpty());
    // Nothing was changed since loading, yet it is written, unlike in the "none" round, because
    // the load reported no damage.
    EXPECT_TRUE(store.SaveUnlessHeld(Path("copy.zlt")));
}
