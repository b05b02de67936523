/*
 * Checks what the map window keeps between two runs: view switches, position, default borders and
 * vehicle pictures. The usual pattern is to change one window, save, destroy it, and load into a
 * second one, so that values can only travel through the registry file or the picture file.
 * ViewState takes a snapshot of window and control together, which lets a test compare everything
 * at once and find changes it did not expect. Missing, wrong-typed, unwritable and damaged stores
 * are tried too, and the last test converts between pixels and coordinates in both directions.
 */
#include "tests/workstation/map/MapWindowFixture.h"

#include "platform/mapcontrol/MapWinMap.h"
#include "platform/registry/Registry.h"
#include "workstation/map/overlay/CarImagesFile.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString MapsKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Maps");

// Creates the key if it is missing and adds to what is there, so a test can call it again to build
// on earlier values. A failed open ends only this helper, without calling write.
void WriteMapsValues(const std::function<void(TRegistry &)> &write) {
    TRegistry registry(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKey(MapsKey, true));
    write(registry);
}

void WriteSwitchesOff(TRegistry &registry) {
    for (const char *name : {"ViewMoveTail", "ViewZones", "ViewVectors", "ViewCP", "ViewIcons"})
        registry.WriteInteger(QLatin1String(name), 0);
}

// StateOf fills the struct by position, so a new or moved field has to be changed there as well,
// and ExpectSame needs a line for it, or a difference would go unnoticed.
struct ViewState {
    bool tail, zones, vectors, geofences, icons;
    int mode, zoom, provider;
    bool zoomBar, scaleBar;
    int animation, inertia;
    QString town;
};

ViewState StateOf(TIMapShowForm &window) {
    TMapWinMap &map = *window.MapWindow;
    return {window.ShowTail,      window.ShowZones,           window.ShowVectors,  window.ShowGeofences,
            window.ShowEventIcons, window.MapSourceMode,      map.CurrentZoom(),   map.TileProvider(),
            map.ShowZoomBar(),     map.ScalebarVisible(),     map.AnimationOnZooming(), map.InertiaOnPanning(),
            window.TownEdit->text()};
}

// Compares field by field, so a failure names the setting that differs.
void ExpectSame(const ViewState &a, const ViewState &b) {
    EXPECT_EQ(a.tail, b.tail);
    EXPECT_EQ(a.zones, b.zones);
    EXPECT_EQ(a.vectors, b.vectors);
    EXPECT_EQ(a.geofences, b.geofences);
    EXPECT_EQ(a.icons, b.icons);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.zoom, b.zoom);
    EXPECT_EQ(a.provider, b.provider);
    EXPECT_EQ(a.zoomBar, b.zoomBar);
    EXPECT_EQ(a.scaleBar, b.scaleBar);
    EXPECT_EQ(a.animation, b.animation);
    EXPECT_EQ(a.inertia, b.inertia);
    EXPECT_EQ(a.town, b.town);
}

// The value names of the key in the registry file, in file order, read as plain text.
QStringList NamesInFile() {
    QFile file(RegistryFile(HKEY_CURRENT_USER));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList names;
    // Each header line switches the flag, so names are taken from a matching section up to the
    // next header. Only the text before the first '=' is kept; a value may contain that sign
    // itself.
    bool inKey = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inKey = line.contains(QStringLiteral("Disp\\Maps"), Qt::CaseInsensitive);
        else if (inKey && line.contains(u'='))
            names << line.section(u'=', 0, 0);
    }
    return names;
}

} // namespace

TEST_F(MapSourcesFixture, FreshRegistryChangesNothing) {
    auto window = NewWindow();
    // Zoom and town are moved away from their starting values first, so a load that reset them to
    // defaults would be noticed.
    window->MapWindow->SetCurrentZoom(7);
    window->TownEdit->setText(QStringLiteral("Tver"));
    const ViewState before = StateOf(*window);
    window->LoadViewOptions();
    ExpectSame(StateOf(*window), before);
    EXPECT_FALSE(window->DefaultBorders);
}

TEST_F(MapSourcesFixture, ReadingStopsAtTheFirstMissingOrWrongValue) {
    WriteMapsValues(WriteSwitchesOff); // an older program's key: no MapBitOptions
    auto window = NewWindow();
    window->MapWindow->SetCurrentZoom(7);
    ViewState expected = StateOf(*window);
    window->LoadViewOptions();
    // The five switches were read before the first missing value and take effect; all the rest
    // must equal the snapshot.
    expected.tail = expected.zones = expected.vectors = expected.geofences = expected.icons = false;
    ExpectSame(StateOf(*window), expected);

    // A wrong-typed MapSource: the bits are applied, nothing after them.
    WriteMapsValues([](TRegistry &registry) {
        // 5 is 1 + 4, which switches on the zoom bar and the zoom animation. The bits 2 and 8 are
        // clear, so scale bar and inertia are off.
        registry.WriteInteger(QStringLiteral("MapBitOptions"), 5);
        registry.WriteString(QStringLiteral("MapSource"), QStringLiteral("two"));
        // A valid zoom behind the wrong value: the map staying at 7 proves that reading stopped
        // and did not just skip MapSource.
        registry.WriteInteger(QStringLiteral("Zoom"), 12);
    });
    window->LoadViewOptions();
    TMapWinMap &map = *window->MapWindow;
    EXPECT_TRUE(map.ShowZoomBar());
    EXPECT_FALSE(map.ScalebarVisible());
    EXPECT_EQ(map.AnimationOnZooming(), TMapWinMap::asOn);
    EXPECT_EQ(map.InertiaOnPanning(), TMapWinMap::asOff);
    EXPECT_EQ(window->MapBitOptions, 5);
    EXPECT_EQ(window->MapSourceMode, 0);
    EXPECT_EQ(map.CurrentZoom(), 7);
}

TEST_F(MapSourcesFixture, SettingsSurviveARestartInTheirOrder) {
    ViewState saved;
    double lat = 0, lon = 0;
    {
        // The inner block destroys the first window before the second one is made, so nothing can
        // be handed over in memory.
        auto window = NewWindow();
        window->ShowTail = false;
        window->ShowGeofences = false;
        window->SetTileProvider(3);
        window->SetMapSource(1);
        TMapWinMap &map = *window->MapWindow;
        map.SetCurrentZoom(12);
        map.SetLatitude(56.85);
        map.SetLongitude(35.9);
        map.SetShowZoomBar(false);
        map.SetInertiaOnPanning(TMapWinMap::asOn);
        map.SetAnimationOnZooming(TMapWinMap::asOff);
        window->TownEdit->setText(QStringLiteral("Тверь"));
        window->SaveViewOptions();
        saved = StateOf(*window);
        lat = map.Latitude();
        lon = map.Longitude();
        // Zoom bar and animation were switched off, which clears 1 and 4. Inertia was switched on
        // and the scale bar left visible, which gives 2 + 8 = 10.
        EXPECT_EQ(window->MapBitOptions, 2 | 8);
    }
    // Names appear in the order in which SaveViewOptions wrote them. Loading is not bound to that
    // order: the test above gets its bits although MapSource, which stands before them here,
    // cannot be read.
    EXPECT_EQ(NamesInFile(), (QStringList{"ViewMoveTail", "ViewZones", "ViewVectors", "ViewCP", "ViewIcons",
                                          "MapSource", "MapBitOptions", "MapProvider", "Zoom", "Lat", "Lon",
                                          "Town"}));
    auto window = NewWindow();
    window->LoadViewOptions();
    ExpectSame(StateOf(*window), saved);
    // Position is not part of ViewState, because it is compared within 0.0001 degree and not for
    // equality.
    EXPECT_NEAR(window->MapWindow->Latitude(), lat, 1e-4);
    EXPECT_NEAR(window->MapWindow->Longitude(), lon, 1e-4);
}

TEST_F(MapSourcesFixture, SavedBordersAreShownByViewAllAfterARestart) {
    TExtents savedView;
    {
        auto window = NewWindow();
        window->ActionViewAllExecute(); // no borders: the view stays
        window->MapWindow->SetCurrentZoom(9);
        window->MapWindow->SetLatitude(56.85);
        window->MapWindow->SetLongitude(35.9);
        savedView = window->GetViewExtents();
        window->ActionSaveBorderAsDefaultExecute();
        ASSERT_TRUE(window->DefaultBorders);
        // The borders are in degrees, so the middle of xMin and xMax is the longitude set above.
        EXPECT_NEAR((window->DefaultBorders->xMin + window->DefaultBorders->xMax) / 2, 35.9, 0.01);
        EXPECT_EQ(boxes.boxes, QStringList{"The new borders of the maps is set!"});
    }
    auto window = NewWindow();
    window->LoadViewOptions();
    ASSERT_TRUE(window->DefaultBordersProj);
    int changes = 0;
    window->MapWindow->OnExtentsChanged = [&changes] { ++changes; };
    window->MapWindow->SetCurrentZoom(3);
    // Moving to zoom 3 may itself report a change, so the count starts again here and covers
    // ViewAll alone, which reports two.
    changes = 0;
    window->ViewAll();
    EXPECT_EQ(changes, 2);
    const TExtents shown = window->GetViewExtents();
    // Centres are compared within 1 unit of the view's own extents, and the zoom must return from
    // 3 to the saved 9.
    EXPECT_NEAR(shown.xMin + shown.Width() / 2, savedView.xMin + savedView.Width() / 2, 1);
    EXPECT_NEAR(shown.yMin + shown.Height() / 2, savedView.yMin + savedView.Height() / 2, 1);
    EXPECT_EQ(window->MapWindow->CurrentZoom(), 9);
}

TEST_F(MapSourcesFixture, FailedBorderSaveIsReported) {
    // The file has to go first, since a folder cannot be created under a name that is taken. With
    // a folder there the store cannot be written.
    QFile::remove(RegistryFile(HKEY_CURRENT_USER));
    ASSERT_TRUE(QDir().mkpath(RegistryFile(HKEY_CURRENT_USER))); // a folder where the store should be
    auto window = NewWindow();
    window->ActionSaveBorderAsDefaultExecute();
    // Borders that could not be saved are not kept in memory either.
    EXPECT_FALSE(window->DefaultBorders);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0], "The borders of the maps could not be saved.");
}

TEST_F(MapSourcesFixture, PicturesAreSavedForTheNextStart) {
    const QString file = dataHome.FilePath("user/CarImages/Иван.img");
    QImage red(24, 24, QImage::Format_ARGB32), blue(24, 24, QImage::Format_ARGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    {
        auto window = NewWindow(false);
        // The file is named before the pictures are set, because setting them is what saves them.
        // In the second window naming the file is enough to load it.
        window->SetCarImagesFile(file);
        window->SetCarImages({red, blue});
    }
    auto window = NewWindow(false);
    window->SetCarImagesFile(file);
    // An ASSERT, since the next line reads element 1. Blue in that place shows that the order was
    // kept.
    ASSERT_EQ(window->VehicklesImage.size(), 2);
    EXPECT_EQ(window->VehicklesImage[1].pixelColor(3, 3), QColor(Qt::blue));

    // A damaged file leaves the pictures as they are.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(damaged.size() / 2);
    damaged.close();
    EXPECT_FALSE(CarImagesFile::Load(file));
    // One picture tells the outcomes apart: loading the file would give two and clearing the list
    // none.
    window->VehicklesImage = {red};
    window->LoadCarImages();
    EXPECT_EQ(window->VehicklesImage.size(), 1);
}

TEST_F(MapSourcesFixture, PixelToLatLonInvertsTheView) {
    double lon = 7, lat = 7;
    // Without a control the call returns false and leaves the output variables alone, which the
    // preset 7 shows.
    EXPECT_FALSE(NewWindow(false)->PixelToLatLon(400, 300, lon, lat));
    EXPECT_EQ(lon, 7);
    auto window = NewWindow();
    window->MapWindow->SetCurrentZoom(12);
    window->MapWindow->SetLatitude(56.85);
    window->MapWindow->SetLongitude(35.9);
    double x = 0, y = 0;
    // The argument orders differ: latitude comes first on the way to pixels, longitude first on
    // the way back. The point lies 0.05 degrees off the centre on both axes, so a swapped or
    // mirrored axis would not pass.
    ASSERT_TRUE(window->LatLonToPixel(56.9, 35.95, x, y));
    ASSERT_TRUE(window->PixelToLatLon(x, y, lon, lat));
    EXPECT_NEAR(lat, 56.9, 1e-4);
    EXPECT_NEAR(lon, 35.95, 1e-4);
}
