#pragma once

#include <QList>
#include <QString>
#include <optional>

class TCustomIniFile;

// The map catalogue Maps.ini: groups of maps under MapsDirs (group key =
// group name), each group's maps under MapDir<key> (map name = provider
// identifier) and one section per provider identifier with Name, Shema,
// Version and Offline. Plain reading rules, shared by the map menus and the
// catalogue editor.
namespace MapCatalogue {

inline const QString GroupsSection = QStringLiteral("MapsDirs");
inline const QString ProvidersSection = QStringLiteral("Providers");
inline QString GroupSection(const QString &groupKey) { return QStringLiteral("MapDir") + groupKey; }

// <parent of the common folder>/Kalvisto/Maps/Maps.ini.
QString CataloguePath(const QString &commonFolder);
// The catalogue shipped beside the program.
QString ShippedCataloguePath(const QString &programFolder);
// Copies the shipped catalogue to `target` when there is none; false when a
// copy was needed and failed.
bool EnsureCatalogue(const QString &target, const QString &shipped);

// The identifier text as a whole number; 0 when it is not one.
int ProviderTag(const QString &idText);

// The version a provider gets from the catalogue's text: none for an empty
// text (the provider keeps its own), "845" for a whole number below 845,
// else the text as written.
std::optional<QString> ProviderVersion(const QString &text);

struct TMapEntry {
    QString mapName; // the key in MapDir<n>
    QString idText;  // its value, "0" when it has none
    int tag = 0;     // ProviderTag of idText
    QString caption; // the provider's Name, the map name without one
    std::optional<QString> version;
    QString scheme;
};

struct TGroupEntry {
    QString key;
    QString caption; // "?" for a group without a name
    QList<TMapEntry> maps;
};

// A group's or a map's name as a window shows it: the names the shipped
// catalogue gives in the program's language, a dispatcher's own as written.
// The file keeps the stored name.
QString ShownName(const QString &stored);

// The groups and their maps in file order, as stored.
QList<TGroupEntry> ReadMenu(const TCustomIniFile &catalogue);

// A provider is online unless its section says Offline other than 0.
bool IsProviderOnline(const TCustomIniFile &catalogue, int id);

} // namespace MapCatalogue
