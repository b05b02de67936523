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

QStringList Names(const TZonesList &zones) {
    QStringList names;
    for (const auto &[number, zone] : zones)
        names << QString::number(number) + ":" + zone.Name;
    return names;
}

class ZoneStoreTest : public ::testing::Test {
protected:
    ZoneStoreTest() {
        store.Zones()[0] = Circle("Depot");
        store.Zones()[5] = Circle("Yard");
        store.OnClearing = [this] { clearedWith << Names(store.Zones()).join(' '); };
    }
    QString Path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TNotingView view;
    TZoneStore store{view};
    QStringList clearedWith;
};

} // namespace

// A file replaces the zones only once it was read whole; whoever holds a
// place among them hears of it while they still stand.
TEST_F(ZoneStoreTest, AFileTakesThePlaceOfTheZonesOnlyWhenReadWhole) {
    TZoneStore other(view);
    other.Zones()[3] = Circle("Gate");
    other.Zones()[4] = Circle("Pump");
    other.Save(Path("two.zlt"));
    QFile far(Path("far.zlt"));
    ASSERT_TRUE(far.open(QIODevice::WriteOnly));
    far.write("[Main]\nNum=2\n[0]\nName=Near\nPts0=55,37;\nPtsN=1\n[1]\nName=Far\nPts0=1000,37;\nPtsN=1\n");
    far.close();

    EXPECT_THROW(store.Load(Path("far.zlt"), ZoneFiles::ReadZoneList, true), EZoneFileError);
    EXPECT_EQ(Names(store.Zones()), (QStringList{"0:Depot", "5:Yard"}));
    EXPECT_TRUE(clearedWith.isEmpty());

    store.Load(Path("two.zlt"), ZoneFiles::ReadZoneList, false);
    EXPECT_EQ(Names(store.Zones()), (QStringList{"0:Depot", "5:Yard", "6:Gate", "7:Pump"}));
    store.Load(Path("two.zlt"), ZoneFiles::ReadZoneList, true);
    EXPECT_EQ(Names(store.Zones()), (QStringList{"0:Gate", "1:Pump"}));
    EXPECT_EQ(clearedWith, QStringList{"0:Depot 5:Yard 6:Gate 7:Pump"});
    EXPECT_EQ(store.Add(Circle("New"))->first, 2u);
    EXPECT_EQ(TZoneStore::DefaultListPath(dir.path()), dir.path() + "/default.zltd");
}

TEST_F(ZoneStoreTest, ReplacedZonesGetTheirPixelsBeforeTheOneRedraw) {
    store.ReadyCPList();
    EXPECT_EQ(view.asked, (QStringList{"pixels Depot", "pixels Yard", "redraw"}));
    EXPECT_EQ(store.Zones()[5].ScreenPoints.size(), 2u);
}
