/*
 * Converts the dialog's proxy options into the two shapes their consumers take, one for an HTTP
 * client and one for the map's tile loader. The conversions have no side effects; ApplyTilesProxy
 * alone touches the map window.
 */
#include "workstation/mainwindow/options/ProxySetup.h"

#include "workstation/map/MapWindow2.h"

namespace {

// The tile loader wants an authentication domain; any fixed text serves.
const QString TilesProxyDomain = QStringLiteral("KALV");

} // namespace

THttpProxyOptions HttpProxyFor(const TProxyOptions &proxy) {
    THttpProxyOptions options;
    if (proxy.Manual) {
        options.Http = {ppHttp, proxy.Host, proxy.Port};
        options.Https = {ppHttps, proxy.Host, proxy.Port};
    }
    if (proxy.NeedsAuthorisation) {
        options.User = proxy.User;
        options.Password = proxy.Password;
    }
    return options;
}

TTilesProxy TilesProxyFor(const TProxyOptions &proxy) {
    if (!proxy.Manual)
        return TTilesProxy();
    // Values follow the field order of TTilesProxy, Password before User. Swapping two of these
    // strings would still compile.
    return TTilesProxy{false, proxy.Host, TilesProxyDomain, proxy.Password, proxy.User, proxy.Port};
}

void ApplyTilesProxy(TIMapShowForm &map, const TProxyOptions &proxy) {
    const TTilesProxy tiles = TilesProxyFor(proxy);
    map.SetTilesProxy(tiles.Automatic, tiles.Host, tiles.Domain, tiles.Password, tiles.User, tiles.Port);
}
