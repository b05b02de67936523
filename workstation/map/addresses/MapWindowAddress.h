#pragma once

#include "workstation/map/addresses/GeocoderRequests.h"
#include "workstation/map/geometry/Zones.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class TCacher;
class TReverseGeocoder;
class TSwinHttp;

// The address of a point for the window: the template filled with the
// zone, the address and the coordinates, from the window's zones, its
// address tiles and the reverse geocoder's answers.
class TMapWindowAddress {
    Q_DECLARE_TR_FUNCTIONS(TMapWindowAddress)

public:
    using TOptions = std::function<TGeocoderSettings()>;

    // The client gives the reverse lookups their headers and proxy; the
    // options are read at every request.
    TMapWindowAddress(const TZonesList &zones, TCacher &cache, TReverseGeocoder *const &geocoder,
                      TSwinHttp *const &client, const TOptions &options);

    // With fallBack an empty result becomes the coordinates, and the
    // crossing's distance is added. Nothing while the online services are
    // being asked (the geocoder's Arrived tells when to ask again).
    std::optional<QString> TextNow(const QString &pattern, bool fallBack, double lat, double lon);
    // Asks `now` until it answers, the event loop running between the
    // geocoder's answers, at most twice the services' time-out; then the
    // coordinates.
    QString Await(const std::function<std::optional<QString>()> &now, double lat, double lon);
    QString Cached(double lat, double lon);
    TGeocoderSettings Options() const;

private:
    const TZonesList &zones_;
    TCacher &cache_;
    TReverseGeocoder *const &geocoder_;
    TSwinHttp *const &client_;
    const TOptions &options_;
};
