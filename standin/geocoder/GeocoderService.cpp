/*
 * Answers geocoding requests over HTTP from a street index, imitating the XML or CSV replies of
 * several public services. The constructor ties each path to a handler, and every geocoding
 * request passes through one common step that counts it and applies the chosen failure before the
 * handler runs. Handlers only read the index and build a body; a place that is not found is
 * reported inside a normal reply, not by an HTTP error status. The counter, failure mode and delay
 * are atomic, and the last search text has its own lock, because requests and callers may be on
 * different threads.
 */
#include "standin/geocoder/GeocoderService.h"

#include "standin/http/LoopbackHttpServer.h"

#include <QHttpServerRequest>
#include <QMutexLocker>
#include <QThread>
#include <QUrlQuery>
#include <QXmlStreamWriter>

namespace {

// A missing parameter gives an empty text. Percent codes are decoded, but a plus sign stays a
// plus, as QUrlQuery does not read it as a space.
QString Item(const QHttpServerRequest &request, const QString &name) {
    return QUrlQuery(request.url()).queryItemValue(name, QUrl::FullyDecoded);
}

// The longitude's name is passed in because /reverse calls it "lon" and the intersection service
// "lng". If either number is missing or unreadable there is no point, and the handlers answer as
// for a place not found.
std::optional<GeoPoint> PointOf(const QHttpServerRequest &request, const QString &lonName) {
    bool latOk = false, lonOk = false;
    const double lat = Item(request, "lat").toDouble(&latOk);
    const double lon = Item(request, lonName).toDouble(&lonOk);
    return latOk && lonOk ? std::optional(GeoPoint{lon, lat}) : std::nullopt;
}

QString Number(double value) { return QString::number(value, 'f', 7); }

} // namespace

GeocoderService::GeocoderService(const StreetIndex &streets, LoopbackHttpServer &server, QObject *parent)
    : QObject(parent), streets_(streets) {
    const struct {
        const char *path;
        Handler handler;
        const char *type;
    } routes[] = {{"/reverse", &GeocoderService::Reverse, "text/xml; charset=UTF-8"},
                  {"/search", &GeocoderService::Search, "text/xml; charset=UTF-8"},
                  {"/findNearestIntersectionOSM", &GeocoderService::Intersection, "text/xml; charset=UTF-8"},
                  {"/maps/geo", &GeocoderService::GoogleCsv, "text/plain; charset=UTF-8"}};
    // Each route entry is copied into its lambda, because the table is gone once the constructor
    // returns. The lambdas also keep `this`, so the service must live as long as the server may
    // call them.
    for (const auto &route : routes)
        server.Routes().route(route.path, [this, route](const QHttpServerRequest &request) {
            return Answer(request, route.handler, route.type);
        });
    // Bypasses Answer, so asking for the count neither raises it nor is touched by the failure
    // mode.
    server.Routes().route("/geocoder/requests", [this] { return QString::number(Requests()) + "\n"; });
}

// The copy is made while the lock is held, so a search running at the same time cannot change the
// text halfway.
QString GeocoderService::LastSearch() const {
    QMutexLocker locked(&searchLock_);
    return lastSearch_;
}

QHttpServerResponse GeocoderService::Answer(const QHttpServerRequest &request, Handler handler, const char *type) {
    // Counted before the failure mode is looked at, so requests that are made to fail count as
    // well.
    ++requests_;
    switch (failure_.load()) {
    case Failure::Status500:
        return QHttpServerResponse("text/plain", "geocoder failure\n",
                                   QHttpServerResponse::StatusCode::InternalServerError);
    // The status is still 200 here, so a client can notice the failure only from the body.
    case Failure::EmptyBody:
        return QHttpServerResponse(type, QByteArray());
    // The elements are left open on purpose, and the same text is sent for every path, even the
    // CSV one.
    case Failure::MalformedXml:
        return QHttpServerResponse(type, "<reversegeocode><addressparts><road>Broken</road>");
    case Failure::Slow:
        // Holds up the thread that runs the handler, then goes on to the normal answer.
        QThread::msleep(ulong(slowDelayMs_.load()));
        break;
    case Failure::None:
        break;
    }
    return QHttpServerResponse(type, (this->*handler)(request));
}

QByteArray GeocoderService::Reverse(const QHttpServerRequest &request) const {
    QByteArray answer;
    QXmlStreamWriter xml(&answer);
    xml.writeStartDocument();
    xml.writeStartElement("reversegeocode");
    const std::optional<GeoPoint> at = PointOf(request, "lon");
    // An unreadable point and an index without houses both end in the same error element.
    const auto house = at ? streets_.NearestHouse(*at) : std::nullopt;
    if (!house) {
        xml.writeTextElement("error", "Unable to geocode");
    } else {
        xml.writeTextElement("result", house->Street + ", " + house->HouseNumber);
        xml.writeStartElement("addressparts");
        xml.writeTextElement("house_number", house->HouseNumber);
        xml.writeTextElement("road", house->Street);
        // From the suburb on, the parts are fixed texts; only the street and the number depend on
        // the point.
        xml.writeTextElement("suburb", "Центральный район");
        xml.writeTextElement("city", "Демоград");
        xml.writeTextElement("state", "Демонстрационная область");
        xml.writeTextElement("postcode", "100000");
        xml.writeTextElement("country", "Россия");
        xml.writeTextElement("country_code", "ru");
        xml.writeEndElement();
    }
    // Closes every element still open, here the root, so the handlers need not end it themselves.
    xml.writeEndDocument();
    return answer;
}

QByteArray GeocoderService::Search(const QHttpServerRequest &request) const {
    const QString query = Item(request, "q");
    {
        // The inner block frees the lock before the street search, so LastSearch does not wait for
        // it.
        QMutexLocker locked(&searchLock_);
        lastSearch_ = query;
    }
    QByteArray answer;
    QXmlStreamWriter xml(&answer);
    xml.writeStartDocument();
    xml.writeStartElement("searchresults");
    xml.writeAttribute("querystring", query);
    // "<find>, <town>": the town is left out of the street search.
    const QString find = query.contains(u',') ? query.section(u',', 0, -2) : query;
    // Only the part after the last comma was dropped: "Садовая, 7, Демоград" is searched as
    // "Садовая, 7". Without a match the root element stays empty.
    if (const auto at = streets_.Find(find)) {
        xml.writeStartElement("place");
        xml.writeAttribute("place_id", "1");
        xml.writeAttribute("lat", Number(at->Lat));
        xml.writeAttribute("lon", Number(at->Lon));
        xml.writeAttribute("display_name", query);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return answer;
}

QByteArray GeocoderService::Intersection(const QHttpServerRequest &request) const {
    QByteArray answer;
    QXmlStreamWriter xml(&answer);
    xml.writeStartDocument();
    xml.writeStartElement("geonames");
    const std::optional<GeoPoint> at = PointOf(request, "lng");
    if (const auto crossing = at ? streets_.NearestCrossing(*at) : std::nullopt) {
        xml.writeStartElement("intersection");
        xml.writeTextElement("street1", crossing->Street1);
        xml.writeTextElement("street2", crossing->Street2);
        xml.writeTextElement("lat", Number(at->Lat));
        xml.writeTextElement("lng", Number(at->Lon));
        // Kilometres with two decimals: 250 metres become "0.25".
        xml.writeTextElement("distance", QString::number(crossing->Metres / 1000, 'f', 2));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return answer;
}

QByteArray GeocoderService::GoogleCsv(const QHttpServerRequest &request) const {
    // The town comes first in this service's query: "<town> <find>".
    const auto at = streets_.Find(Item(request, "q"));
    return at ? "200,6," + Number(at->Lat).toLatin1() + ',' + Number(at->Lon).toLatin1() : QByteArray("602,0,0,0");
}
