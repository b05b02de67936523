#pragma once

#include <QString>
#include <QStringList>

// What the options take from the deployment rather than from the dispatcher.
struct TOptionDeployment {
    QStringList UpdateServers;       // the built-in update addresses; the first is the default
    QString RetiredNominatimHost;    // a geocoding server naming it ...
    QString PublicNominatimHost;     // ... is moved to this one
    QString ProgramFolder;
    QString CommonFolder;

    // The addresses from the programs' defaults file.
    static TOptionDeployment Load(const QString &programFolder, const QString &commonFolder);
};
