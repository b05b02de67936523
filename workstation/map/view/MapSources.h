#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class TMapWinMap;
class TMessenger;
class TMapLocalLayers;
namespace MapCatalogue {
struct TGroupEntry;
}

// The window's tile sources: the map menus built from the catalogue, the
// provider choice, the three source modes, the providers' language and the
// tile loader's proxy. Each building of the menus reloads the local layers.
class TMapSources : public QObject {
    Q_OBJECT

public:
    // The actions of the three source modes, checked by the mode.
    struct TModeActions {
        QAction *Cache;
        QAction *Internet;
        QAction *Both;
    };

    // The mode is the window's (0 cache, 1 internet, 2 both).
    TMapSources(QObject *owner, TMapWinMap *const &control, TMessenger *const &messenger, TMapLocalLayers &layers,
                int &mode, TModeActions actions);

    static QString CataloguePath();
    // Replaces the catalogue's items of the map menu; the other items stay.
    void BuildMapsMenu(QMenu *menu);
    // The provider of a map item, checked with its group.
    void ChooseProvider(QAction *item);
    void SetTileProvider(int id);
    int TileProviderId() const;
    bool IsProviderOnline(int id) const; // by the catalogue's Offline
    // The tile switches of the mode: 0 cache, 1 internet, 2 both.
    void SetMapSource(int mode);
    int ZoomLevel() const; // 10 before the map control exists
    void SetZoomLevel(int level);
    void DumpTileProviders(const QString &language);
    // The catalogue's names in the menu in the program's language.
    void RetranslateMapsMenu();
    void SetTilesProxy(bool detect, const QString &host, const QString &domain, const QString &password,
                       const QString &user, int port);

private:
    void AddProviders(const MapCatalogue::TGroupEntry &group, int current, QMenu *parent);
    static void MarkDefaultGroup(QMenu *group);

    TMapWinMap *const &control_;
    TMessenger *const &messenger_;
    TMapLocalLayers &layers_;
    int &mode_;
    TModeActions actions_;
    QList<QPointer<QMenu>> catalogueGroups_;
};
