/*
 * Keeps the table of tile providers, the built-in ones first and added ones behind them, and makes
 * tile addresses from their patterns. Callers reach a provider by its id or by its index in the
 * table; IndexByProviderId leads from one to the other. Add replaces in place or appends, so it
 * never shifts an index. The mutex guards the table and the turn counts, and results leave as
 * copies.
 */
#include "platform/mapcontrol/TileProviders.h"

#include "platform/mapcontrol/GlobalSettings.h"
#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/TileUrlPattern.h"

#include <QMutexLocker>

namespace {

const QString OsmAttribution = QStringLiteral("© OpenStreetMap contributors");

// The control's own providers. Only services whose tiles may be fetched
// without a contract have an address; the others need an agreement with
// their owner and show nothing until the user adds them with an address.
std::vector<TTileProvider> OwnProviders() {
    // Without a pattern the entry has a name and an id but no address. Name and pattern are read
    // as Latin-1, so keep them in ASCII; a sign such as © belongs in the attribution, which is
    // already a QString.
    const auto own = [](int id, const char *name, const char *pattern = "", int maxZoom = 19,
                        const QString &attribution = {}) {
        TTileProvider p;
        p.id = id;
        p.name = QString::fromLatin1(name);
        p.urlPattern = QString::fromLatin1(pattern);
        p.maxZoom = maxZoom;
        p.attribution = attribution;
        return p;
    };
    // The ids are fixed numbers, not positions: they jump from 13 to 21, so id 21 stands at index
    // 14.
    return {
        own(0, "OpenStreetMap", "https://tile.openstreetmap.org/{zoom}/{x}/{y}.png", 19, OsmAttribution),
        own(1, "OpenCycleMap"),
        own(2, "OpenTransportMap"),
        own(3, "BingMaps"),
        own(4, "BingSatellite"),
        own(5, "BingHybrid"),
        own(6, "GoogleMaps"),
        own(7, "GoogleSatellite"),
        own(8, "GoogleHybrid"),
        own(9, "GoogleTerrain"),
        own(10, "HereMaps",
            "https://{switch:1,2,3,4}.base.maps.api.here.com/maptile/2.1/maptile/newest/normal.day/"
            "{zoom}/{x}/{y}/256/png8?app_id={here_app_id}&app_code={here_app_code}",
            20, QStringLiteral("© HERE")),
        own(11, "HereSatellite",
            "https://{switch:1,2,3,4}.aerial.maps.api.here.com/maptile/2.1/maptile/newest/satellite.day/"
            "{zoom}/{x}/{y}/256/jpg?app_id={here_app_id}&app_code={here_app_code}",
            20, QStringLiteral("© HERE")),
        own(12, "HereHybrid",
            "https://{switch:1,2,3,4}.aerial.maps.api.here.com/maptile/2.1/maptile/newest/hybrid.day/"
            "{zoom}/{x}/{y}/256/jpg?app_id={here_app_id}&app_code={here_app_code}",
            20, QStringLiteral("© HERE")),
        own(13, "HereTerrain",
            "https://{switch:1,2,3,4}.aerial.maps.api.here.com/maptile/2.1/maptile/newest/terrain.day/"
            "{zoom}/{x}/{y}/256/jpg?app_id={here_app_id}&app_code={here_app_code}",
            20, QStringLiteral("© HERE")),
        own(21, "Rosreestr"),
        own(22, "OpenHumanitarianMap", "https://{switch:a,b}.tile.openstreetmap.fr/hot/{zoom}/{x}/{y}.png", 19,
            OsmAttribution),
        own(23, "MapQuestAerial"),
    };
}

// Gives the value for a name in a pattern's braces, such as {here_app_id}. A name not listed here
// gives nullopt, which differs from a known key with an empty value. The settings object is made
// anew on each call.
std::optional<QString> ServiceKey(const QString &name) {
    const TMapGlobalSettings settings;
    if (name == QLatin1String("here_app_id"))
        return settings.HereMapsAppId();
    if (name == QLatin1String("here_app_code"))
        return settings.HereMapsAppCode();
    if (name == QLatin1String("bing_key"))
        return settings.BingApiKey();
    return std::nullopt;
}

} // namespace

TTileProviders::TTileProviders() : m_providers(OwnProviders()) {}

bool TTileProviders::Add(int id, const QString &name, const QString &urlPattern, int projection, int minZoom,
                         int maxZoom, const QString &attribution) {
    // Ids up to LastOwnId are refused, so an added provider cannot replace one in that range.
    // Projection must be 0, and the zoom range must be in order and within the map's levels. An
    // empty pattern is accepted, as a provider without an address; any other must pass as a web
    // pattern.
    if (id <= LastOwnId || projection != 0 || minZoom < TMapView::MinLevel || maxZoom > TMapView::MaxLevel ||
        minZoom > maxZoom || (!urlPattern.isEmpty() && !TileUrlPattern::IsWebPattern(urlPattern)))
        return false;
    TTileProvider provider;
    provider.id = id;
    provider.name = name;
    provider.urlPattern = urlPattern;
    provider.minZoom = minZoom;
    provider.maxZoom = maxZoom;
    provider.attribution = attribution;
    provider.custom = true;
    QMutexLocker locked(&m_lock);
    for (TTileProvider &existing : m_providers) {
        // Adding a known id again updates that provider at its old index. Language and version are
        // not parameters here, so they are carried over; otherwise the assignment would wipe what
        // SetLanguage and SetVersion had stored.
        if (existing.id == id) {
            provider.language = existing.language;
            provider.version = existing.version;
            existing = provider;
            return true;
        }
    }
    m_providers.push_back(provider);
    return true;
}

int TTileProviders::Count() const {
    QMutexLocker locked(&m_lock);
    return int(m_providers.size());
}

// The -1 for an unknown id can go straight into the getters below, which answer it with their
// empty value: Name(-1) is an empty string.
int TTileProviders::IndexByProviderId(int id) const {
    QMutexLocker locked(&m_lock);
    for (size_t i = 0; i < m_providers.size(); ++i)
        if (m_providers[i].id == id)
            return int(i);
    return -1;
}

// Shared by the getters: picks one member through a pointer and copies it while the lock is held,
// so no reference into the table escapes. T is deduced from both the member and none, so the two
// types must match exactly, hence QString() rather than "".
template <class T> T TTileProviders::Field(int index, T TTileProvider::*field, T none) const {
    QMutexLocker locked(&m_lock);
    return index >= 0 && size_t(index) < m_providers.size() ? m_providers[size_t(index)].*field : none;
}

int TTileProviders::Id(int index) const { return Field(index, &TTileProvider::id, -1); }
QString TTileProviders::Name(int index) const { return Field(index, &TTileProvider::name, QString()); }
QString TTileProviders::Language(int index) const { return Field(index, &TTileProvider::language, QString()); }
bool TTileProviders::IsCustom(int index) const { return Field(index, &TTileProvider::custom, false); }
QString TTileProviders::UrlPattern(int index) const { return Field(index, &TTileProvider::urlPattern, QString()); }
QString TTileProviders::Version(int index) const { return Field(index, &TTileProvider::version, QString()); }

// An index outside the table is ignored without a report.
void TTileProviders::SetLanguage(int index, const QString &language) {
    QMutexLocker locked(&m_lock);
    if (index >= 0 && size_t(index) < m_providers.size())
        m_providers[size_t(index)].language = language;
}

void TTileProviders::SetVersion(int index, const QString &version) {
    QMutexLocker locked(&m_lock);
    if (index >= 0 && size_t(index) < m_providers.size())
        m_providers[size_t(index)].version = version;
}

// The caller gets a snapshot: later changes by Add, SetLanguage or SetVersion do not show in it.
std::optional<TTileProvider> TTileProviders::ById(int id) const {
    QMutexLocker locked(&m_lock);
    for (const TTileProvider &provider : m_providers)
        if (provider.id == id)
            return provider;
    return std::nullopt;
}

// Works in two steps: the pattern and turn are taken under the lock, then the address is built
// outside it, so reading the service keys from the settings does not hold up other threads.
std::optional<QUrl> TTileProviders::TileUrl(int id, int zoom, int x, int y) {
    QString pattern;
    unsigned turn = 0;
    {
        QMutexLocker locked(&m_lock);
        for (const TTileProvider &provider : m_providers)
            if (provider.id == id)
                pattern = provider.urlPattern;
        // An unknown id leaves the pattern empty and meets the same test as a provider without an
        // address.
        if (!TileUrlPattern::IsWebPattern(pattern))
            return std::nullopt;
        // Each provider has its own count: its first address gets turn 0, the next 1. Raising it
        // under the lock keeps two threads from taking the same turn.
        turn = m_turns[id]++;
    }
    // StrictMode rejects a malformed address, where the default mode would try to repair it.
    const QUrl url(TileUrlPattern::Expand(pattern, zoom, x, y, turn, ServiceKey), QUrl::StrictMode);
    // An address can be valid and still name no host, so both are tested.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}
