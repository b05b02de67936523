// The map window's tile sources: the map menus built from the catalogue,
// the provider choice, the three source modes, the providers' language and
// the tile loader's proxy.

#include "workstation/map/MapWindow2.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/MapCatalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>

namespace {

// The level that ZoomLevel reports, and SaveViewOptions therefore writes, while there is no map
// control.
constexpr int DefaultZoomLevel = 10;
constexpr int GroupItemTag = 1;
const QString UserProviderAttribution = QStringLiteral("2gis");

} // namespace

QString TIMapShowForm::CataloguePath() { return MapCatalogue::CataloguePath(FindDataFolders().common); }

// The numbers 0, 1 and 2 are positions in the table of SetMapSource, so both must change together.
// The three actions have to exist before this call.
void TIMapShowForm::ConnectSourceModes() {
    connect(ActionMapSourceCache, &QAction::triggered, this, [this] { SetMapSource(0); });
    connect(ActionMapSourceInternet, &QAction::triggered, this, [this] { SetMapSource(1); });
    connect(ActionMapSourceBoth, &QAction::triggered, this, [this] { SetMapSource(2); });
}

// Rebuilds the catalogue's part of the menu: the old groups go, the catalogue is put in place and
// read, and each group becomes a submenu filled by AddProviders. The local layers are reloaded at
// the end, so they follow every rebuild.
void TIMapShowForm::BuildMapsMenu(QMenu *menu, int) {
    if (!menu)
        return;
    // Only the items made here go: the main window's own commands stay.
    if (const QAction *current = menu->defaultAction(); current && catalogueGroups_.contains(current->menu()))
        menu->setDefaultAction(nullptr);
    // A group is a child of the menu it was made for and may have been destroyed with it. Its
    // QPointer is then null, and deleting null does nothing.
    for (const QPointer<QMenu> &group : std::as_const(catalogueGroups_))
        delete group.data();
    catalogueGroups_.clear();
    const QString path = CataloguePath();
    // The copy must be tried before the file is read below. A failure is only logged, and the
    // reading goes on with whatever is there.
    if (!MapCatalogue::EnsureCatalogue(path, MapCatalogue::ShippedCataloguePath(ProgramFolder())))
        DebugLog(QStringLiteral("the first map catalogue could not be copied to ") + path);
    const TMemIniFile catalogue(path);
    // The dispatcher is told, but the method doesn't stop here: the local layers are still loaded.
    if (catalogue.Unreadable())
        Messenger->ShowError(tr("The map list %1 cannot be read: the map menu offers no maps.")
                                 .arg(QDir::toNativeSeparators(catalogue.FileName())));
    // Taken once for all groups, so that AddProviders can check the item of the provider in use.
    const int current = MapWindow ? MapWindow->TileProvider() : 0;
    for (const MapCatalogue::TGroupEntry &group : MapCatalogue::ReadMenu(catalogue)) {
        auto *groupMenu = new QMenu(group.caption, menu);
        QAction *groupItem = groupMenu->menuAction();
        groupItem->setToolTip(group.caption);
        groupItem->setData(GroupItemTag);
        menu->addMenu(groupMenu);
        catalogueGroups_ << groupMenu;
        AddProviders(group, current, groupMenu);
    }
    // The menu is complete by now; an exception from the layers file is logged and doesn't reach
    // the caller.
    try {
        LoadLocalLayers(LocalLayersPath());
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("local layers not reloaded: ") + QString::fromUtf8(error.what()));
    }
}

void TIMapShowForm::AddProviders(const MapCatalogue::TGroupEntry &group, int current, QMenu *parent) {
    // Exclusive by default, so within one submenu at most one map is checked. The submenu owns
    // both the radio group and the items, and deleting it in BuildMapsMenu removes them all.
    auto *radio = new QActionGroup(parent);
    for (const MapCatalogue::TMapEntry &map : group.maps) {
        auto *item = new QAction(map.caption, parent);
        item->setToolTip(map.caption);
        item->setCheckable(true);
        // The item carries its provider's number, which ChooseProvider reads back.
        item->setData(map.tag);
        radio->addAction(item);
        if (MapWindow) {
            TTileProviders &providers = MapWindow->Tiles().Providers();
            // A version is optional in the catalogue; without one the provider keeps the version
            // it has.
            if (map.version)
                providers.SetVersion(providers.IndexByProviderId(map.tag), *map.version);
            // Numbers above LastOwnId are not among the control's own providers, so they are added
            // from the catalogue's scheme. If that fails, the log says so and the menu item is
            // still made.
            if (map.tag > TTileProviders::LastOwnId &&
                !providers.Add(map.tag, map.caption, map.scheme, 0, 0, 18, UserProviderAttribution))
                DebugLog(QStringLiteral("The map %1 has no usable scheme").arg(map.tag));
        }
        connect(item, &QAction::triggered, this, [this, item] { ChooseProvider(item); });
        parent->addAction(item);
        if (map.tag == current) {
            // Checking an item in code doesn't emit triggered, so ChooseProvider isn't run while
            // the menu is being built.
            item->setChecked(true);
            parent->setDefaultAction(item);
            MarkDefaultGroup(parent);
        }
    }
}

// The group of the chosen map is the map menu's default item.
void TIMapShowForm::MarkDefaultGroup(QMenu *group) {
    // BuildMapsMenu makes each group with the map menu as its parent; a group with another kind of
    // parent is passed over.
    if (auto *menu = qobject_cast<QMenu *>(group->parent()))
        menu->setDefaultAction(group->menuAction());
}

void TIMapShowForm::ChooseProvider(QAction *item) {
    if (!item || !MapWindow)
        return;
    // AddProviders gave the item its submenu as parent, which is how the group is found again.
    auto *group = qobject_cast<QMenu *>(item->parent());
    if (group) {
        for (QAction *other : group->actions())
            other->setChecked(false);
    }
    item->setChecked(true);
    const int id = item->data().toInt();
    // Whether the server may be asked is settled before the provider changes, so the new provider
    // starts with its own setting.
    MapWindow->Tiles().SetUseServer(IsProviderOnline(id));
    SetTileProvider(id);
    if (group) {
        group->setDefaultAction(item);
        MarkDefaultGroup(group);
    }
    MapWindow->Resize(MapWindow->width(), MapWindow->height());
    MapWindow->Redraw();
}

// The catalogue is opened anew at each call, so an edited entry counts without the menu being
// rebuilt.
bool TIMapShowForm::IsProviderOnline(int id) const {
    return MapCatalogue::IsProviderOnline(TIniFile(CataloguePath()), id);
}

void TIMapShowForm::SetMapSource(int mode) {
    // Remembered before the checks, so a mode chosen without a map control is still the one
    // SaveViewOptions writes.
    MapSourceMode = mode;
    if (!MapWindow || mode < 0 || mode > 2)
        return;
    // A provider that is not online is never asked for tiles, in whichever mode.
    const bool online = IsProviderOnline(TileProviderId());
    TMapTiles &tiles = MapWindow->Tiles();
    // Reading from memory / disk, using the server, storing in memory / disk.
    const struct {
        bool readMemory, readDisk, server, storeMemory, storeDisk;
        QAction *action;
    } modes[] = {{true, true, false, false, false, ActionMapSourceCache},
                 {true, false, online, true, false, ActionMapSourceInternet},
                 {true, true, online, true, true, ActionMapSourceBoth}};
    // Mode 1 with an online provider, for example, reads and stores in memory, uses the server and
    // leaves the disk alone. Mode 0 reads both caches and stores nothing. The range check above
    // keeps the index inside the table.
    const auto &m = modes[mode];
    tiles.SetUseCache(TMapTiles::tctRamCache, m.readMemory);
    tiles.SetUseCache(TMapTiles::tctDiskCache, m.readDisk);
    tiles.SetUseServer(m.server);
    tiles.SetDoCaching(TMapTiles::tctRamCache, m.storeMemory);
    tiles.SetDoCaching(TMapTiles::tctDiskCache, m.storeDisk);
    // Sets all three marks, so that exactly the action of the chosen mode is checked, also when
    // the mode comes from the registry and not from a click.
    for (const auto &each : modes)
        each.action->setChecked(each.action == m.action);
}

void TIMapShowForm::SetTileProvider(int id) {
    if (MapWindow)
        MapWindow->SetTileProvider(id);
}

int TIMapShowForm::TileProviderId() const { return MapWindow ? MapWindow->TileProvider() : 0; }

void TIMapShowForm::SetZoomLevel(int level) {
    if (MapWindow)
        MapWindow->SetCurrentZoom(level);
}

int TIMapShowForm::ZoomLevel() const { return MapWindow ? MapWindow->CurrentZoom() : DefaultZoomLevel; }

// More than a listing: every provider is switched to the given language on the way, and the
// patterns are logged after that switch. The second argument is not used.
void TIMapShowForm::DumpTileProviders(const QString &language, const QString &) {
    if (!MapWindow)
        return;
    TTileProviders &providers = MapWindow->Tiles().Providers();
    DebugLog(QString());
    DebugLog(QString(50, u'$'));
    DebugLog(QStringLiteral("Всего провайдеров:") + QString::number(providers.Count()));
    for (int i = 0; i < providers.Count(); ++i) {
        providers.SetLanguage(i, language);
        DebugLog(QStringLiteral("Имя:") + providers.Name(i));
        DebugLog(QStringLiteral("Тип:") + QString::number(providers.IsCustom(i) ? -1 : 0));
        // The pattern as given: service keys stay placeholders.
        DebugLog(QStringLiteral("URL:") + providers.UrlPattern(i));
    }
}

// The password comes before the user here, but after it in SetProxyAuthentication; all are
// strings, so the compiler won't notice a swap.
void TIMapShowForm::SetTilesProxy(bool detect, const QString &host, const QString &domain, const QString &password,
                                  const QString &user, int port) {
    if (!MapWindow)
        return;
    TMapTiles &tiles = MapWindow->Tiles();
    // With detection on, the host, the port and the sign-in data given here are ignored.
    if (detect) {
        tiles.AutodetectProxy();
        return;
    }
    tiles.SetProxy(host, port);
    tiles.SetProxyAuthentication(user, password, domain);
}

// Maps come from tile providers only: a map file changes nothing.
void TIMapShowForm::OpenMapFile(const QString &) {}
