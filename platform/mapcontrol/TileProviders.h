#pragma once

#include <QMutex>
#include <QString>
#include <QUrl>
#include <optional>
#include <unordered_map>
#include <vector>

// One source of tiles.
struct TTileProvider {
    int id = -1;
    QString name;
    QString urlPattern; // empty: the provider has no public address and shows nothing
    int projection = 0; // 0 spherical Mercator, the only one drawn
    int minZoom = 0;
    int maxZoom = 19;
    QString attribution;
    QString language = QStringLiteral("en");
    QString version;
    bool custom = false;
};

// The providers of a map control: its own (identifiers up to 1024) and the
// user's. Safe from any thread.
class TTileProviders {
public:
    static constexpr int LastOwnId = 1024;

    TTileProviders();

    // A user provider (identifier above 1024, spherical Mercator, levels
    // 0 <= min <= max <= 21, an empty or http(s) pattern); adding one again
    // replaces it. Anything else is refused (false).
    bool Add(int id, const QString &name, const QString &urlPattern, int projection, int minZoom, int maxZoom,
             const QString &attribution);

    int Count() const;
    int IndexByProviderId(int id) const; // -1 when there is none
    // By index; out of range gives -1, empty texts and false.
    int Id(int index) const;
    QString Name(int index) const;
    QString Language(int index) const;
    void SetLanguage(int index, const QString &language);
    bool IsCustom(int index) const;
    QString UrlPattern(int index) const; // as given: keys stay placeholders
    QString Version(int index) const;
    void SetVersion(int index, const QString &version);

    std::optional<TTileProvider> ById(int id) const;
    // The next address of a tile (switch alternatives in turn, service keys
    // filled in); none when the provider is unknown or has no web address.
    std::optional<QUrl> TileUrl(int id, int zoom, int x, int y);

private:
    template <class T> T Field(int index, T TTileProvider::*field, T none) const;

    mutable QMutex m_lock;
    std::vector<TTileProvider> m_providers;
    std::unordered_map<int, unsigned> m_turns;
};
