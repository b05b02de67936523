/*
 * Gathers the deployment's values for the options: server addresses from the defaults file, and
 * the two folders just as the caller gives them.
 */
#include "workstation/mainwindow/OptionDeployment.h"

#include "platform/db/ServiceSettings.h"

TOptionDeployment TOptionDeployment::Load(const QString &programFolder, const QString &commonFolder) {
    const ServiceSettings defaults = ServiceSettings::Load();
    TOptionDeployment deployment;
    for (const char *key : {"UpdateServer1", "UpdateServer2"}) {
        const QString address = defaults.Value(QLatin1String(key));
        // Empty addresses leave no gap: with UpdateServer1 empty, UpdateServer2 becomes the first
        // entry and so the default.
        if (!address.isEmpty())
            deployment.UpdateServers << address;
    }
    deployment.RetiredNominatimHost = defaults.Value(QStringLiteral("RetiredNominatimHost"));
    deployment.PublicNominatimHost = defaults.Value(QStringLiteral("PublicNominatimHost"));
    deployment.ProgramFolder = programFolder;
    deployment.CommonFolder = commonFolder;
    return deployment;
}
