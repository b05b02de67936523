/*
 * Builds the URLs of the geocoding requests from the settings and the point or text asked for. A
 * server setting is first checked and made into a base address, then the service's path and the
 * encoded query are put on it. A setting that is absent or malformed travels through these steps
 * as an empty QUrl, which callers must test before sending.
 */
#include "workstation/map/addresses/GeocoderRequests.h"

#include <QRegularExpression>
#include <initializer_list>
#include <utility>

namespace GeocoderRequests {

namespace {

using TQueryItems = std::initializer_list<std::pair<const char *, QString>>;

// Each value percent-encoded whole, so that "&", "#", "+" or "=" typed by
// the dispatcher stay inside their parameter.
QUrl WithQuery(QUrl base, const QString &path, TQueryItems items) {
    if (!base.isValid() || base.isEmpty())
        return QUrl();
    QString query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += u'&';
        // Only the value is encoded ("a&b" becomes "a%26b"); the name goes in as it is and must
        // need no encoding.
        query += QLatin1String(name) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    QString basePath = base.path();
    // Keeps a base with its own path usable: "/nominatim/" and "/search" join as
    // "/nominatim/search", without a double slash.
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    base.setPath(basePath + path);
    // The query is already encoded, so strict mode is used to take it as it stands, without
    // tolerant corrections.
    base.setQuery(query, QUrl::StrictMode);
    return base;
}

} // namespace

QUrl ServerBase(const QString &hostAndPort) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*)"
                       R"(|\[[0-9A-Fa-f:.]+\])(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch match = form.match(hostAndPort.trimmed());
    // Five digits also allow 99999, hence the separate range check; without a port, group 1 is not
    // captured and the check is passed over.
    if (!match.hasMatch() || (match.hasCaptured(1) && match.captured(1).toInt() > 65535))
        return QUrl();
    QUrl url(QStringLiteral("http://") + hostAndPort.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

// QString::number ignores the locale, so 37.5 is written "37.500000" and never with a decimal
// comma, which would garble the request.
QString CoordinateText(double degrees) { return QString::number(degrees, 'f', 6); }

QUrl NominatimReverse(const TGeocoderSettings &settings, double lat, double lon) {
    if (settings.NominatimServer.isEmpty())
        return QUrl();
    return WithQuery(ServerBase(settings.NominatimServer), QStringLiteral("/reverse"),
                     {{"format", QStringLiteral("xml")},
                      {"zoom", QStringLiteral("18")},
                      {"addressdetails", QStringLiteral("1")},
                      {"accept-language", settings.Language},
                      {"lat", CoordinateText(lat)},
                      {"lon", CoordinateText(lon)},
                      {"email", settings.NominatimEmail}});
}

QUrl GeonamesIntersection(const TGeocoderSettings &settings, double lat, double lon) {
    // Both the server and the user are required; the reverse geocoder takes the empty result as
    // this source being absent and goes on to Nominatim.
    if (settings.GeonamesServer.isEmpty() || settings.GeonamesUser.isEmpty())
        return QUrl();
    return WithQuery(ServerBase(settings.GeonamesServer), QStringLiteral("/findNearestIntersectionOSM"),
                     {{"username", settings.GeonamesUser},
                      {"lat", CoordinateText(lat)},
                      {"lng", CoordinateText(lon)}});
}

QUrl NominatimSearch(const TGeocoderSettings &settings, const QString &find, const QString &town) {
    // The fall-back serves only an empty setting. A malformed server gives an invalid base and so
    // no request at all, not a search elsewhere.
    const QUrl base =
        settings.NominatimServer.isEmpty() ? settings.SearchNominatimUrl : ServerBase(settings.NominatimServer);
    return WithQuery(base, QStringLiteral("/search"),
                     {{"format", QStringLiteral("xml")},
                      {"polygon", QStringLiteral("0")},
                      {"addressdetails", QStringLiteral("1")},
                      {"q", find + QStringLiteral(", ") + town}});
}

QUrl GoogleSearch(const TGeocoderSettings &settings, const QString &find, const QString &town) {
    return WithQuery(settings.GoogleGeocoderUrl, QStringLiteral("/maps/geo"),
                     {{"output", QStringLiteral("csv")}, {"key", settings.GoogleKey}, {"q", town + u' ' + find}});
}

} // namespace GeocoderRequests
