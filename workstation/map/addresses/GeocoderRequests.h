#pragma once

#include <QString>
#include <QUrl>

// What the geocoding requests are made of, read from the options at every request.
struct TGeocoderSettings {
    QString NominatimServer; // host[:port] of the reverse lookup and the search
    QString NominatimEmail;
    QString GeonamesServer;  // host[:port]
    QString GeonamesUser;
    QString GoogleKey;
    QString Language = QStringLiteral("ru");
    QUrl SearchNominatimUrl; // the search's Nominatim when NominatimServer is empty
    QUrl GoogleGeocoderUrl;
    QUrl PublicNominatimUrl; // the zone dialog's address lookup
    int TimeoutMs = 5000;    // of each blocking reverse lookup
};

// The addresses of the geocoding requests. Every query value is
// percent-encoded; an invalid address (empty) means that no request is to be sent.
namespace GeocoderRequests {

// "http://<host[:port]>" of a server setting; invalid unless the text is a host name
// or address with an optional port.
QUrl ServerBase(const QString &hostAndPort);

QUrl NominatimReverse(const TGeocoderSettings &settings, double lat, double lon);
QUrl GeonamesIntersection(const TGeocoderSettings &settings, double lat, double lon);
// The Nominatim search of "<find>, <town>" at the server setting, else at the fall-back.
QUrl NominatimSearch(const TGeocoderSettings &settings, const QString &find, const QString &town);
// The Google geocoder's search of "<town> <find>".
QUrl GoogleSearch(const TGeocoderSettings &settings, const QString &find, const QString &town);

// The longest geocoder answer taken: a real one is a few kilobytes.
constexpr qint64 AnswerLimitBytes = 1024 * 1024;

// A coordinate as requests write it: six decimals, "." whatever the regional settings say.
QString CoordinateText(double degrees);

} // namespace GeocoderRequests
