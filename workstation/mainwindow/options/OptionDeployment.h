#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What the options take from the deployment rather than from the dispatcher.
struct TOptionDeployment {
    QStringList UpdateServers;       // the built-in update addresses; the first is the default
    QString RetiredNominatimHost;    // a geocoding server naming it ...
    QString PublicNominatimHost;     // ... is moved to this one
    // Geocoding services with their scheme: the search's Nominatim when no
    // server is set, the Google geocoder, and the public Nominatim of the
    // address lookups that name no server.
    QUrl SearchNominatimUrl;
    QUrl GoogleGeocoderUrl;
    QUrl PublicNominatimUrl;
    int GeocoderTimeoutMs = 5000;    // of each blocking geocoding request
    QString ProgramFolder;
    QString CommonFolder;

    // The addresses from the programs' defaults file.
    static TOptionDeployment Load(const QString &programFolder, const QString &commonFolder);
};
