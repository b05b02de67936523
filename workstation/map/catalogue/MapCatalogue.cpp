/*
 * Locates, seeds and reads the map catalogue. EnsureCatalogue copies the shipped file to the
 * working path when nothing is there yet, and ReadMenu turns an opened catalogue into groups with
 * their maps. The reading follows a chain of keys: a group key leads to its MapDir section, a map
 * name there to an identifier, and the identifier to the section with the provider's details.
 */
#include "workstation/map/catalogue/MapCatalogue.h"

#include "platform/files/AtomicFile.h"
#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace MapCatalogue {

namespace {

constexpr int LowestVersion = 845;

} // namespace

QString CataloguePath(const QString &commonFolder) {
    const QString parent = QFileInfo(commonFolder).absolutePath();
    return QDir(parent).filePath(QStringLiteral("Kalvisto/Maps/Maps.ini"));
}

QString ShippedCataloguePath(const QString &programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("Maps/Maps.ini"));
}

// An existing target is left untouched, so a dispatcher's edits outlive a newer shipped file.
bool EnsureCatalogue(const QString &target, const QString &shipped) {
    if (QFileInfo::exists(target))
        return true;
    QFile source(shipped);
    // The source is opened before the folder is made, so a missing shipped file leaves no empty
    // folder behind.
    if (!source.open(QIODevice::ReadOnly) || !ForceDirectories(QFileInfo(target).absolutePath()))
        return false;
    return TAtomicFile(target).Commit(source.readAll());
}

int ProviderTag(const QString &idText) {
    bool ok = false;
    const int tag = idText.toInt(&ok);
    return ok ? tag : 0;
}

std::optional<QString> ProviderVersion(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok);
    // "844" becomes "845", while "845", "900" and text that is no number come back as written.
    return ok && number < LowestVersion ? QString::number(LowestVersion) : text;
}

QString ShownName(const QString &stored) {
    // The stored name itself is the translation key; one without a translation comes back
    // unchanged.
    return QCoreApplication::translate("MapCatalogue", stored.toUtf8().constData());
}

QList<TGroupEntry> ReadMenu(const TCustomIniFile &catalogue) {
    QList<TGroupEntry> groups;
    for (const QString &key : catalogue.ReadSection(GroupsSection)) {
        TGroupEntry group;
        group.key = key;
        group.caption = catalogue.ReadString(GroupsSection, key, QString());
        if (group.caption.isEmpty())
            group.caption = QStringLiteral("?");
        const QString section = GroupSection(key);
        for (const QString &mapName : catalogue.ReadSection(section)) {
            TMapEntry map;
            map.mapName = mapName;
            map.idText = catalogue.ReadString(section, mapName, QStringLiteral("0"));
            map.tag = ProviderTag(map.idText);
            // The details are looked up by the identifier as written, not by the tag, so an
            // identifier that is no number gets tag 0 and still finds its own section.
            map.caption = catalogue.ReadString(map.idText, QStringLiteral("Name"), mapName);
            map.version = ProviderVersion(catalogue.ReadString(map.idText, QStringLiteral("Version"), QString()));
            map.scheme = catalogue.ReadString(map.idText, QStringLiteral("Shema"), QString());
            group.maps << map;
        }
        groups << group;
    }
    return groups;
}

bool IsProviderOnline(const TCustomIniFile &catalogue, int id) {
    return catalogue.ReadInteger(QString::number(id), QStringLiteral("Offline"), 0) == 0;
}

} // namespace MapCatalogue
