/*
 * Builds the map menu from the catalogue file and applies the user's choices to the control's tile
 * loader. BuildMapsMenu creates one submenu per catalogue group, AddProviders fills it and
 * registers the user's own providers, and a click on an item arrives in ChooseProvider.
 * Separately, SetMapSource decides whether tiles come from memory, disk or the server. The control
 * is held by reference and may still be null, so the methods check it before each use.
 */
#include "workstation/map/view/MapSources.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/catalogue/MapCatalogue.h"
#include "workstation/map/locallayers/MapLocalLayers.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>

namespace {

constexpr int DefaultZoomLevel = 10;
constexpr int GroupItemTag = 1;
// The name the catalogue stores, for showing it again in another language.
const char *const StoredNameProperty = "storedName";
const QString UserProviderAttribution = QStringLiteral("2gis");

} // namespace

TMapSources::TMapSources(QObject *owner, TMapWinMap *const &control, TMessenger *const &messenger,
                         TMapLocalLayers &layers, int &mode, TModeActions actions)
    : QObject(owner), control_(control), messenger_(messenger), layers_(layers), mode_(mode), actions_(actions) {
    // The triggered signal comes from the user's click and not from setChecked, so the checking at
    // the end of SetMapSource does not call back into it.
    connect(actions_.Cache, &QAction::triggered, this, [this] { SetMapSource(0); });
    connect(actions_.Internet, &QAction::triggered, this, [this] { SetMapSource(1); });
    connect(actions_.Both, &QAction::triggered, this, [this] { SetMapSource(2); });
}

QString TMapSources::CataloguePath() { return MapCatalogue::CataloguePath(FindDataFolders().common); }

void TMapSources::BuildMapsMenu(QMenu *menu) {
    if (!menu)
        return;
    // Only the items made here go: the main window's own commands stay.
    if (const QAction *current = menu->defaultAction(); current && catalogueGroups_.contains(current->menu()))
        menu->setDefaultAction(nullptr);
    // A group that has already been destroyed elsewhere has left a null pointer here, and deleting
    // null does nothing. Deleting a submenu takes its items and their action group along, since
    // they are its children.
    for (const QPointer<QMenu> &group : std::as_const(catalogueGroups_))
        delete group.data();
    catalogueGroups_.clear();
    const QString path = CataloguePath();
    // Must come before the reading below, so that a first start finds a catalogue to read. A
    // failed copy is only logged.
    if (!MapCatalogue::EnsureCatalogue(path, MapCatalogue::ShippedCataloguePath(ProgramFolder())))
        DebugLog(QStringLiteral("the first map catalogue could not be copied to ") + path);
    const TMemIniFile catalogue(path);
    // The error does not end the method: the old groups are already gone, and the local layers
    // further down are still reloaded.
    if (catalogue.Unreadable())
        messenger_->ShowError(tr("The map list %1 cannot be read: the map menu offers no maps.")
                                 .arg(QDir::toNativeSeparators(catalogue.FileName())));
    const int current = control_ ? control_->TileProvider() : 0;
    for (const MapCatalogue::TGroupEntry &group : MapCatalogue::ReadMenu(catalogue)) {
        auto *groupMenu = new QMenu(menu);
        QAction *groupItem = groupMenu->menuAction();
        // Only the stored name is set here; the visible text comes from RetranslateMapsMenu after
        // the loop, so building the menu and changing the language share one path.
        groupItem->setProperty(StoredNameProperty, group.caption);
        groupItem->setData(GroupItemTag);
        menu->addMenu(groupMenu);
        catalogueGroups_ << groupMenu;
        AddProviders(group, current, groupMenu);
    }
    RetranslateMapsMenu();
    // A failure of the local layers is logged and goes no further, so the finished map menu stays
    // usable.
    try {
        layers_.Load(TMapLocalLayers::LayersPath());
    } catch (const std::exception &error) {
        DebugLog(QStringLiteral("local layers not reloaded: ") + QString::fromUtf8(error.what()));
    }
}

// Makes a checkable item for each map of the group, with the provider's id as its data, which
// ChooseProvider reads back. The submenu must be the items' parent, because ChooseProvider finds
// the group through it.
void TMapSources::AddProviders(const MapCatalogue::TGroupEntry &group, int current, QMenu *parent) {
    auto *radio = new QActionGroup(parent);
    for (const MapCatalogue::TMapEntry &map : group.maps) {
        auto *item = new QAction(parent);
        item->setProperty(StoredNameProperty, map.caption);
        item->setCheckable(true);
        item->setData(map.tag);
        radio->addAction(item);
        if (control_) {
            TTileProviders &providers = control_->Tiles().Providers();
            // A version given by the catalogue replaces the provider's own; without one the
            // provider is left as it is.
            if (map.version)
                providers.SetVersion(providers.IndexByProviderId(map.tag), *map.version);
            // Ids up to LastOwnId are the loader's own providers, so only higher ones are added.
            // When adding fails, the item still appears in the menu and the log names its id.
            if (map.tag > TTileProviders::LastOwnId &&
                !providers.Add(map.tag, map.caption, map.scheme, 0, 0, 18, UserProviderAttribution))
                DebugLog(QStringLiteral("The map %1 has no usable scheme").arg(map.tag));
        }
        connect(item, &QAction::triggered, this, [this, item] { ChooseProvider(item); });
        parent->addAction(item);
        // Restores the marks after a rebuild: the provider in use is checked, and it and its group
        // become the default items.
        if (map.tag == current) {
            item->setChecked(true);
            parent->setDefaultAction(item);
            MarkDefaultGroup(parent);
        }
    }
}

void TMapSources::RetranslateMapsMenu() {
    const auto show = [](QAction *item) {
        const QString name = MapCatalogue::ShownName(item->property(StoredNameProperty).toString());
        item->setText(name);
        item->setToolTip(name);
    };
    for (const QPointer<QMenu> &group : std::as_const(catalogueGroups_)) {
        if (!group)
            continue;
        show(group->menuAction());
        for (QAction *map : group->actions())
            show(map);
    }
}

// The group of the chosen map is the map menu's default item.
void TMapSources::MarkDefaultGroup(QMenu *group) {
    // The cast fails for a group whose parent is not a menu, and then nothing is marked.
    if (auto *menu = qobject_cast<QMenu *>(group->parent()))
        menu->setDefaultAction(group->menuAction());
}

void TMapSources::ChooseProvider(QAction *item) {
    if (!item || !control_)
        return;
    auto *group = qobject_cast<QMenu *>(item->parent());
    if (group) {
        for (QAction *other : group->actions())
            other->setChecked(false);
    }
    item->setChecked(true);
    const int id = item->data().toInt();
    control_->Tiles().SetUseServer(IsProviderOnline(id));
    SetTileProvider(id);
    if (group) {
        group->setDefaultAction(item);
        MarkDefaultGroup(group);
    }
    control_->Resize(control_->width(), control_->height());
    control_->Redraw();
}

// Opens the catalogue anew for each question, so an edit to the file counts from the next call.
bool TMapSources::IsProviderOnline(int id) const {
    return MapCatalogue::IsProviderOnline(TIniFile(CataloguePath()), id);
}

void TMapSources::SetMapSource(int mode) {
    // Stored before the checks, so the window's mode changes even while there is no control to
    // apply it to.
    mode_ = mode;
    if (!control_ || mode < 0 || mode > 2)
        return;
    // A provider marked offline never gets the server switched on here, whatever the mode.
    const bool online = IsProviderOnline(TileProviderId());
    TMapTiles &tiles = control_->Tiles();
    // Reading from memory / disk, using the server, storing in memory / disk.
    const struct {
        // One row for each mode. Mode 1 with an online provider, for example, reads memory but not
        // disk, asks the server and stores in memory only; mode 2 adds reading and storing on
        // disk.
        bool readMemory, readDisk, server, storeMemory, storeDisk;
        QAction *action;
    } modes[] = {{true, true, false, false, false, actions_.Cache},
                 {true, false, online, true, false, actions_.Internet},
                 {true, true, online, true, true, actions_.Both}};
    // The range check above keeps this index within the three rows.
    const auto &m = modes[mode];
    tiles.SetUseCache(TMapTiles::tctRamCache, m.readMemory);
    tiles.SetUseCache(TMapTiles::tctDiskCache, m.readDisk);
    tiles.SetUseServer(m.server);
    tiles.SetDoCaching(TMapTiles::tctRamCache, m.storeMemory);
    tiles.SetDoCaching(TMapTiles::tctDiskCache, m.storeDisk);
    for (const auto &each : modes)
        each.action->setChecked(each.action == m.action);
}

void TMapSources::SetTileProvider(int id) {
    if (control_)
        control_->SetTileProvider(id);
}

int TMapSources::TileProviderId() const { return control_ ? control_->TileProvider() : 0; }

void TMapSources::SetZoomLevel(int level) {
    if (control_)
        control_->SetCurrentZoom(level);
}

int TMapSources::ZoomLevel() const { return control_ ? control_->CurrentZoom() : DefaultZoomLevel; }

void TMapSources::DumpTileProviders(const QString &language) {
    if (!control_)
        return;
    TTileProviders &providers = control_->Tiles().Providers();
    DebugLog(QString());
    DebugLog(QString(50, u'$'));
    DebugLog(QStringLiteral("Всего провайдеров:") + QString::number(providers.Count()));
    for (int i = 0; i < providers.Count(); ++i) {
        // The language is set before the name and the pattern are read, and it stays set on the
        // provider after the dump.
        providers.SetLanguage(i, language);
        DebugLog(QStringLiteral("Имя:") + providers.Name(i));
        DebugLog(QStringLiteral("Тип:") + QString::number(providers.IsCustom(i) ? -1 : 0));
        // The pattern as given: service keys stay placeholders.
        DebugLog(QStringLiteral("URL:") + providers.UrlPattern(i));
    }
}

void TMapSources::SetTilesProxy(bool detect, const QString &host, const QString &domain, const QString &password,
                                  const QString &user, int port) {
    if (!control_)
        return;
    TMapTiles &tiles = control_->Tiles();
    // Detection replaces the whole manual setup: host, port and account are then ignored.
    if (detect) {
        tiles.AutodetectProxy();
        return;
    }
    tiles.SetProxy(host, port);
    tiles.SetProxyAuthentication(user, password, domain);
}
