/*
 * Gathers the options' deployment values from the programs' defaults file and from two folders the
 * caller hands in. Empty update addresses are skipped, and a service address that cannot be used
 * becomes an empty QUrl.
 */
#include "workstation/mainwindow/options/OptionDeployment.h"

#include "platform/db/ServiceSettings.h"

TOptionDeployment TOptionDeployment::Load(const QString &programFolder, const QString &commonFolder) {
    const ServiceSettings defaults = ServiceSettings::Load();
    TOptionDeployment deployment;
    for (const char *key : {"UpdateServer1", "UpdateServer2"}) {
        const QString address = defaults.Value(QLatin1String(key));
        if (!address.isEmpty())
            deployment.UpdateServers << address;
    }
    deployment.RetiredNominatimHost = defaults.Value(QStringLiteral("RetiredNominatimHost"));
    deployment.PublicNominatimHost = defaults.Value(QStringLiteral("PublicNominatimHost"));
    const auto serviceUrl = [&defaults](const char *key) {
        const QUrl url(defaults.Value(QLatin1String(key)), QUrl::StrictMode);
        return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") ? url : QUrl();
    };
    deployment.SearchNominatimUrl = serviceUrl("SearchNominatimUrl");
    deployment.GoogleGeocoderUrl = serviceUrl("GoogleGeocoderUrl");
    deployment.PublicNominatimUrl = serviceUrl("PublicNominatimUrl");
    bool secondsOk = false;
    // Text, zero or a negative number keeps the initial 5000 ms; 8 seconds becomes 8000.
    const int seconds = defaults.Value(QStringLiteral("GeocoderTimeout")).toInt(&secondsOk);
    if (secondsOk && seconds > 0)
        deployment.GeocoderTimeoutMs = seconds * 1000;
    deployment.ProgramFolder = programFolder;
    deployment.CommonFolder = commonFolder;
    return deployment;
}
