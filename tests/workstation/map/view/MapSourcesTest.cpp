/*
 * Checks how the map window turns the map catalogue, an ini file, into menu groups, tile providers
 * and cache switches. The catalogue is written first, then BuildMapsMenu reads it, registers the
 * user's providers and adds a submenu for each group behind the items already there. Choosing a
 * menu entry or a source mode then changes the switches of the tile object, which the tests read
 * back. The rest covers a window without map control, the provider dump to the debug log, the
 * shipped catalogue, and odd or very large files read under a memory limit.
 */
#include "tests/workstation/map/MapWindowFixture.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/map/locallayers/LocalMapsFile.h"
#include "workstation/map/catalogue/MapCatalogue.h"

#include "tests/support/FileText.h"
#include "tests/support/MemoryBound.h"

#include <QAction>
#include <QTemporaryDir>
#include <QMenu>
#include <QPointer>

namespace {

// Holds one case of each kind: a group without a name, an entry whose id is not a number, a
// version below the minimum, a version that is text, an offline provider, and a provider with
// neither address pattern nor version.
const QByteArray SourcesCatalogue = R"([MapsDirs]
0=Web
1=
2=Own
[MapDir0]
OSM=0
Bing=3
[MapDir1]
Odd=12a
Roads=1025
[MapDir2]
Sat=1026
[0]
Name=OpenStreetMap
Version=600
[3]
Name=BingMaps
Version=1200
[1025]
Name=Roads
Shema=http://127.0.0.1:9/{zoom}/{x}/{y}.png
Version=abc
Offline=1
[1026]
Name=Sat
)";

// The index counts all actions of the menu, so with the two fixed items in front the first
// catalogue group is number 2. The result is null for an action without a submenu.
QMenu *SubMenu(QMenu &menu, int index) { return menu.actions().at(index)->menu(); }

QStringList Texts(const QList<QAction *> &actions) {
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

// Two fixed items stand in the menu before the build, to show that the catalogue's groups go
// behind them. Provider 3 is chosen before the build, so the new menu has a current entry to mark.
class MapSources : public MapSourcesFixture {
protected:
    void SetUp() override {
        WriteCatalogue(SourcesCatalogue);
        window = NewWindow();
        menu.addAction(QStringLiteral("Fixed 1"));
        menu.addAction(QStringLiteral("Fixed 2"));
        window->SetTileProvider(3);
        window->BuildMapsMenu(&menu, 0);
    }
    TTileProviders &Providers() { return window->MapWindow->Tiles().Providers(); }
    // Provider ids are not positions: 1025 is an id, while Version() takes an index, so the id is
    // looked up first.
    QString VersionOf(int id) { return Providers().Version(Providers().IndexByProviderId(id)); }

    std::unique_ptr<TIMapShowForm> window;
    QMenu menu;
};

} // namespace

TEST_F(MapSources, MenuFollowsTheCatalogue) {
    EXPECT_EQ(Texts(menu.actions()), (QStringList{"Fixed 1", "Fixed 2", "Web", "?", "Own"}));
    QMenu *web = SubMenu(menu, 2), *odd = SubMenu(menu, 3);
    EXPECT_EQ(Texts(web->actions()), (QStringList{"OpenStreetMap", "BingMaps"}));
    EXPECT_EQ(Texts(odd->actions()), (QStringList{"Odd", "Roads"}));
    EXPECT_EQ(odd->actions().at(0)->data().toInt(), 0); // "12a" is no number
    // The Web group has key 0 in the catalogue, but its action carries 1.
    EXPECT_EQ(menu.actions().at(2)->data().toInt(), 1);

    // The current provider is checked and the default, and so is its group.
    QAction *bing = web->actions().at(1);
    EXPECT_TRUE(bing->isChecked());
    EXPECT_EQ(web->defaultAction(), bing);
    EXPECT_EQ(menu.defaultAction(), web->menuAction());
    EXPECT_FALSE(web->actions().at(0)->isChecked());

    // Versions: below 845 raised, others as written, none left alone.
    EXPECT_EQ(VersionOf(0), "845");
    EXPECT_EQ(VersionOf(3), "1200");
    // Section 1026 gives no version, so whatever the provider has now is remembered and must be
    // the same after the rebuild.
    const QString satVersion = VersionOf(1026);

    // User providers are registered; one without a scheme with an empty pattern.
    const std::optional<TTileProvider> roads = Providers().ById(1025);
    ASSERT_TRUE(roads);
    EXPECT_EQ(roads->name, "Roads");
    EXPECT_EQ(roads->urlPattern, "http://127.0.0.1:9/{zoom}/{x}/{y}.png");
    // The zoom range and the attribution are not in the catalogue; a user provider gets these
    // fixed values.
    EXPECT_EQ(roads->minZoom, 0);
    EXPECT_EQ(roads->maxZoom, 18);
    EXPECT_EQ(roads->attribution, "2gis");
    ASSERT_TRUE(Providers().ById(1026));
    EXPECT_TRUE(Providers().ById(1026)->urlPattern.isEmpty());

    // A rebuild replaces the catalogue's items only; now registered, 1025 takes its version.
    const QPointer<QMenu> oldGroup = web;
    window->BuildMapsMenu(&menu, 0);
    EXPECT_TRUE(oldGroup.isNull());
    // Three submenus among the menu's children, one per group: a rebuild that left the old ones
    // behind would find six.
    EXPECT_EQ(menu.findChildren<QMenu *>().size(), 3);
    EXPECT_EQ(Texts(menu.actions()), (QStringList{"Fixed 1", "Fixed 2", "Web", "?", "Own"}));
    EXPECT_EQ(menu.defaultAction(), SubMenu(menu, 2)->menuAction());
    EXPECT_EQ(VersionOf(1025), "abc");
    EXPECT_EQ(VersionOf(1026), satVersion);
}

TEST_F(MapSources, ChoosingAMapKeepsTheOtherGroupsChecks) {
    QMenu *web = SubMenu(menu, 2), *odd = SubMenu(menu, 3), *own = SubMenu(menu, 4);
    QAction *sat = own->actions().at(0);
    // Triggering the action takes the same path as a user's click. The default mark of the whole
    // menu moves to this group, while the check in the other group stays.
    sat->trigger();
    EXPECT_EQ(window->TileProviderId(), 1026);
    EXPECT_TRUE(sat->isChecked());
    EXPECT_EQ(own->defaultAction(), sat);
    EXPECT_EQ(menu.defaultAction(), own->menuAction());
    EXPECT_TRUE(web->actions().at(1)->isChecked()); // group A keeps its mark
    // Section 1026 has no Offline key, so the server may be used; the next choice, with Offline=1,
    // turns it off again.
    EXPECT_TRUE(window->MapWindow->Tiles().UseServer());

    odd->actions().at(1)->trigger(); // Offline=1
    EXPECT_EQ(window->TileProviderId(), 1025);
    EXPECT_FALSE(window->MapWindow->Tiles().UseServer());
    EXPECT_TRUE(sat->isChecked());
}

TEST_F(MapSources, SourceModesSetTheTileSwitches) {
    TMapTiles &tiles = window->MapWindow->Tiles();
    // Mode 0 reads both caches and stores nothing, mode 1 skips the disk and stores in memory
    // only, mode 2 reads and stores in both. Provider 1025 is offline, so its rows differ from
    // those of provider 3 in one column: the server is off in modes 1 and 2 as well.
    const struct {
        int provider, mode;
        bool readMemory, readDisk, server, storeMemory, storeDisk;
        QAction *checked;
    } cases[] = {
        {3, 0, true, true, false, false, false, window->ActionMapSourceCache},
        {3, 1, true, false, true, true, false, window->ActionMapSourceInternet},
        {3, 2, true, true, true, true, true, window->ActionMapSourceBoth},
        {1025, 0, true, true, false, false, false, window->ActionMapSourceCache},
        {1025, 1, true, false, false, true, false, window->ActionMapSourceInternet},
        {1025, 2, true, true, false, true, true, window->ActionMapSourceBoth},
    };
    // One window serves all rows, so each row must also undo the one before. Row {1025, 0} follows
    // {3, 2} and has to switch both kinds of storing off again.
    for (const auto &c : cases) {
        window->SetTileProvider(c.provider);
        window->SetMapSource(c.mode);
        SCOPED_TRACE(testing::Message() << c.provider << " mode " << c.mode);
        EXPECT_EQ(window->MapSourceMode, c.mode);
        EXPECT_EQ(tiles.UseCache(TMapTiles::tctRamCache), c.readMemory);
        EXPECT_EQ(tiles.UseCache(TMapTiles::tctDiskCache), c.readDisk);
        EXPECT_EQ(tiles.UseServer(), c.server);
        EXPECT_EQ(tiles.DoCaching(TMapTiles::tctRamCache), c.storeMemory);
        EXPECT_EQ(tiles.DoCaching(TMapTiles::tctDiskCache), c.storeDisk);
        // Exactly one of the three actions may be checked, so the two others are tested for being
        // unchecked.
        for (QAction *action :
             {window->ActionMapSourceCache, window->ActionMapSourceInternet, window->ActionMapSourceBoth})
            EXPECT_EQ(action->isChecked(), action == c.checked);
    }
    // A mode outside 0 to 2 is recorded as given. Storing to disk is still on, as it was after the
    // last row, 1025 in mode 2.
    window->SetMapSource(7);
    EXPECT_EQ(window->MapSourceMode, 7);
    EXPECT_TRUE(tiles.DoCaching(TMapTiles::tctDiskCache));
}

// Without the map control the window answers with fixed values, zoom 10 and provider 0, and still
// remembers the source mode.
TEST_F(MapSourcesFixture, WithoutTheControl) {
    auto window = NewWindow(false);
    EXPECT_EQ(window->ZoomLevel(), 10);
    EXPECT_EQ(window->TileProviderId(), 0);
    window->SetMapSource(2);
    EXPECT_EQ(window->MapSourceMode, 2);
    // The next three calls have no result to compare; the test is that they return normally with
    // no control behind them.
    window->SetZoomLevel(5);
    window->DumpTileProviders(QStringLiteral("ru"));
    window->SetTilesProxy(false, "proxy", "DOMN", "pw", "user", 3128);
    QMenu menu;
    window->BuildMapsMenu(&menu, 0); // no catalogue: no groups
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(MapSourcesFixture, ProviderDumpSetsTheLanguageAndHidesKeys) {
    // Built by hand so that the service key and the cache folder are in place before InitMap runs.
    auto window = std::make_unique<TIMapShowForm>(nullptr, nullptr);
    window->Messenger = &boxes;
    window->TileCacheFolders = {dataHome.FilePath("cache")};
    window->ServiceKeys.Bing = QStringLiteral("SECRET-BING-KEY");
    window->InitMap(2);
    QStringList lines;
    // The sink writes to a local list by reference, so the previous one is put back right after
    // the dump, before any ASSERT could leave the test early.
    const DebugLogSink previous = SetDebugLogSink([&lines](const QString &line) { lines << line; });
    window->DumpTileProviders(QStringLiteral("ru"));
    SetDebugLogSink(previous);

    TTileProviders &providers = window->MapWindow->Tiles().Providers();
    // Guards the checks below, which would prove little on an almost empty provider list.
    ASSERT_GT(providers.Count(), 3);
    EXPECT_TRUE(lines.contains(QStringLiteral("MAROB:Всего провайдеров:") + QString::number(providers.Count())));
    // Every provider gets one name line and one URL line. No line may contain the key's text, also
    // not inside a URL.
    EXPECT_EQ(lines.filter(QStringLiteral("MAROB:Имя:")).size(), providers.Count());
    EXPECT_EQ(lines.filter(QStringLiteral("MAROB:URL:")).size(), providers.Count());
    EXPECT_TRUE(lines.contains(QStringLiteral("MAROB:Тип:0")));
    EXPECT_TRUE(lines.filter(QStringLiteral("SECRET")).isEmpty());
    for (int i = 0; i < providers.Count(); ++i)
        EXPECT_EQ(providers.Language(i), "ru");
}

TEST_F(MapSourcesFixture, UnreadableCatalogueGivesNoMapsAndOneMessage) {
    QDir().mkpath(TIMapShowForm::CataloguePath()); // a folder where the file should be
    auto window = NewWindow();
    QMenu menu;
    menu.addAction(QStringLiteral("Fixed"));
    window->BuildMapsMenu(&menu, 0);
    EXPECT_EQ(menu.actions().size(), 1);
    // The fixed item stays, no group is added, and the single message names the path in the
    // platform's own notation.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].contains(QDir::toNativeSeparators(TIMapShowForm::CataloguePath())));
}

TEST_F(MapSourcesFixture, ShippedCatalogueListsTheControlsProvidersOnce) {
    const QString target = dataHome.FilePath("first/Kalvisto/Maps/Maps.ini");
    // The target's folders do not exist yet, so they have to be created along with the copy.
    ASSERT_TRUE(MapCatalogue::EnsureCatalogue(target, QStringLiteral(SHIPPED_CATALOGUE)));
    const TMemIniFile catalogue(target);
    const QList<MapCatalogue::TGroupEntry> groups = MapCatalogue::ReadMenu(catalogue);
    ASSERT_EQ(groups.size(), 1);
    // A new provider list holds just the built-in ones. Equal counts, together with a lookup of
    // each entry by id, tie the shipped catalogue to that list: a provider added to the control
    // needs an entry in the catalogue too.
    TTileProviders providers;
    EXPECT_EQ(groups[0].maps.size(), providers.Count());
    for (const MapCatalogue::TMapEntry &map : groups[0].maps) {
        const int index = providers.IndexByProviderId(map.tag);
        ASSERT_GE(index, 0) << map.tag;
        EXPECT_EQ(map.caption, providers.Name(index));
        // The same caption stands a second time in the Providers section under the id, and the two
        // must agree.
        EXPECT_EQ(catalogue.ReadString("Providers", map.idText, ""), map.caption);
    }

    // An existing catalogue is the dispatcher's own: it stays as it is.
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[MapsDirs]\n");
    file.close();
    EXPECT_TRUE(MapCatalogue::EnsureCatalogue(target, QStringLiteral(SHIPPED_CATALOGUE)));
    // "[MapsDirs]" is 10 bytes and the line feed 1, so 11 shows the file was not overwritten. It
    // was opened without the Text flag, so the line feed is not widened on Windows. The call still
    // returns true, as a catalogue is present.
    EXPECT_EQ(QFileInfo(target).size(), 11);
    EXPECT_FALSE(MapCatalogue::EnsureCatalogue(dataHome.FilePath("other/Maps.ini"), dataHome.FilePath("none.ini")));
}

// Hostile map catalogues and local layer lists are read in full in memory
// of their size; counts and keys in them decide no allocation.
TEST(MapFilesHostile, CataloguesAndLayerListsAreReadInBoundedMemory) {
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"shifted", "\x01\x02[MapsDirs]\n0=A\n[MapDir0]\n0=1\n"},
        {"binary", QByteArray(4096, '\xff')},
        {"huge keys", "[MapsDirs]\n2147483647=A\n-1=B\n[MapDir2147483647]\n99999999999=2147483647\n"
                      "[Providers]\n2147483647=X\n[LocalMaps]\nA=1\n[A]\nFileName=/nonexistent\n"},
        {"many", "[MapsDirs]\n" + QByteArray("0=A\n").repeated(100000) + "[LocalMaps]\n" +
                     QByteArray("A=1\n").repeated(100000)},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString("%1.ini").arg(c.name));
        ASSERT_TRUE(WriteFileText(path, c.text));
        // 256 << 20 is 268435456 bytes, or 256 MiB, far above the largest file here. The lambda
        // returns 0 at its end, and that value is expected back; what the readers return is not
        // examined.
        const int outcome = MemoryBound::Run(256 << 20, [&] {
            const TMemIniFile catalogue(path);
            MapCatalogue::ReadMenu(catalogue);
            MapCatalogue::IsProviderOnline(catalogue, 2147483647);
            LocalMapsFile::Read(path);
            return 0;
        });
        EXPECT_EQ(outcome, 0) << c.name;
    }
}
