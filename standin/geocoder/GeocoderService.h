#pragma once

#include "standin/geocoder/StreetIndex.h"

#include <QHttpServerResponse>
#include <QMutex>
#include <QObject>
#include <atomic>

class LoopbackHttpServer;
class QHttpServerRequest;

// The geocoding services over the demo streets, on the stand-in's HTTP server:
//   GET /reverse?format=xml&lat=&lon=...           Nominatim reverse: <reversegeocode> with
//                                                  <result> and <addressparts> (the nearest house)
//   GET /search?format=xml&q=<find>, <town>        Nominatim search: <searchresults> with a <place>
//   GET /findNearestIntersectionOSM?lat=&lng=      Geonames: <intersection> with street1, street2, distance (km)
//   GET /maps/geo?output=csv&q=<town> <find>       Google: "200,6,<lat>,<lon>" or "602,0,0,0"
//   GET /geocoder/requests                         the number of geocoding requests so far
// The failure mode, when set, answers every geocoding request in its way.
// Counters and the mode may be used from any thread.
class GeocoderService : public QObject {
    Q_OBJECT
public:
    enum class Failure { None, Status500, EmptyBody, MalformedXml, Slow };

    GeocoderService(const StreetIndex &streets, LoopbackHttpServer &server, QObject *parent = nullptr);

    void SetFailure(Failure failure) { failure_ = failure; }
    void SetSlowDelayMs(int ms) { slowDelayMs_ = ms; }
    int Requests() const { return requests_; }
    // The last query text of a search, as the server decoded it.
    QString LastSearch() const;

private:
    using Handler = QByteArray (GeocoderService::*)(const QHttpServerRequest &) const;
    QHttpServerResponse Answer(const QHttpServerRequest &request, Handler handler, const char *type);
    QByteArray Reverse(const QHttpServerRequest &request) const;
    QByteArray Search(const QHttpServerRequest &request) const;
    QByteArray Intersection(const QHttpServerRequest &request) const;
    QByteArray GoogleCsv(const QHttpServerRequest &request) const;

    const StreetIndex &streets_;
    std::atomic<Failure> failure_{Failure::None};
    std::atomic_int slowDelayMs_{3000};
    std::atomic_int requests_{0};
    mutable QMutex searchLock_;
    mutable QString lastSearch_;
};
