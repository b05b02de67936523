/*
 * Composes the address text of a point, trying the local tiles before the online lookup. TextNow
 * never waits: it returns nothing while a lookup is under way. Await wraps such a call and repeats
 * it each time the geocoder reports an arrival, until there is a text or the deadline passes.
 */
#include "workstation/map/addresses/MapWindowAddress.h"

#include "platform/http/SwinHttp.h"
#include "workstation/map/addresses/AddressText.h"
#include "workstation/map/addresses/Casher.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/addresses/ReverseGeocoder.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>

namespace {

// Raised by the address source when a request got no answer: the whole text
// is then the coordinates.
struct TNoAnswer : std::exception {};

} // namespace

// All five arguments are held as references, so the caller's own variables must outlive this
// object. In return, a geocoder, client or options function replaced later is picked up at the
// next call.
TMapWindowAddress::TMapWindowAddress(const TZonesList &zones, TCacher &cache, TReverseGeocoder *const &geocoder,
                                     TSwinHttp *const &client, const TOptions &options)
    : zones_(zones), cache_(cache), geocoder_(geocoder), client_(client), options_(options) {}

std::optional<QString> TMapWindowAddress::TextNow(const QString &pattern, bool fallBack, double lat, double lon) {
    bool pending = false;
    AddressText::TSources sources;
    sources.ZoneName = [this](float zoneLat, float zoneLon) {
        return MapGeometry::FirstZoneNameAtPoint(zones_, zoneLat, zoneLon);
    };
    sources.Address = [this, fallBack, &pending](double pointLat, double pointLon) {
        const QString cached = Cached(pointLat, pointLon);
        if (!cached.isEmpty())
            return cached;
        const std::optional<TReverseAnswer> answer =
            geocoder_->Answer(pointLat, pointLon, fallBack, Options(), tr("km"), *client_);
        if (!answer) {
            // The address source can only return a string, so this flag tells "still being asked"
            // from "no address known"; the text composed with the gap is then thrown away.
            pending = true;
            return QString();
        }
        if (answer->Failed)
            throw TNoAnswer();
        return answer->Address;
    };
    const QString text = AddressText::Compose(pattern, fallBack, lat, lon, sources);
    if (pending)
        return std::nullopt;
    return text;
}

QString TMapWindowAddress::Await(const std::function<std::optional<QString>()> &now, double lat, double lon) {
    // Room for two requests in a row, each with its own time-out, plus two seconds: 5000 ms gives
    // 12000 ms.
    const QDeadlineTimer deadline(2 * Options().TimeoutMs + 2000);
    for (;;) {
        if (const std::optional<QString> text = now())
            return *text;
        if (deadline.hasExpired())
            return AddressText::CoordinatesText(lat, lon);
        QEventLoop wait;
        // Any point's arrival ends the wait, so `now` is asked again and may still have nothing.
        // Other events run meanwhile, and callers must bear being re-entered.
        QObject::connect(geocoder_, &TReverseGeocoder::Arrived, &wait, &QEventLoop::quit);
        QTimer::singleShot(deadline.remainingTime(), &wait, &QEventLoop::quit);
        wait.exec();
    }
}

// Without a function the default settings apply; their empty servers make the reverse geocoder
// answer empty at once.
TGeocoderSettings TMapWindowAddress::Options() const { return options_ ? options_() : TGeocoderSettings(); }

QString TMapWindowAddress::Cached(double lat, double lon) { return cache_.Lookup(lat, lon); }
