#include "workstation/map/MapWindow2.h"

#include "platform/http/SwinHttp.h"
#include "workstation/map/AddressText.h"
#include "workstation/map/ReverseGeocoder.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>

namespace {

// Raised by the address source when a request got no answer: the whole text
// is then the coordinates.
struct TNoAnswer : std::exception {};

} // namespace

std::optional<QString> TIMapShowForm::AddressTextNow(const QString &pattern, bool fallBack, double lat, double lon) {
    bool pending = false;
    AddressText::TSources sources;
    sources.ZoneName = [this](float zoneLat, float zoneLon) { return FirstZoneNameAtPoint(zoneLat, zoneLon); };
    sources.Address = [this, fallBack, &pending](double pointLat, double pointLon) {
        const QString cached = CachedAddress(pointLat, pointLon);
        if (!cached.isEmpty())
            return cached;
        const std::optional<TReverseAnswer> answer = ReverseGeocoder->Answer(
            pointLat, pointLon, fallBack, CurrentGeocoderOptions(), tr("km"), *SyncClient);
        if (!answer) {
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

// The online answer is awaited with the event loop running, so the window
// goes on (live frames, painting) while a report asks for its places.
QString TIMapShowForm::GetAddressText(const QString &pattern, bool fallBack, double lat, double lon) {
    const QDeadlineTimer deadline(2 * CurrentGeocoderOptions().TimeoutMs + 2000);
    for (;;) {
        if (const std::optional<QString> text = AddressTextNow(pattern, fallBack, lat, lon))
            return *text;
        if (deadline.hasExpired())
            return AddressText::CoordinatesText(lat, lon);
        QEventLoop wait;
        connect(ReverseGeocoder, &TReverseGeocoder::Arrived, &wait, &QEventLoop::quit);
        QTimer::singleShot(deadline.remainingTime(), &wait, &QEventLoop::quit);
        wait.exec();
    }
}

TGeocoderSettings TIMapShowForm::CurrentGeocoderOptions() const {
    return GeocoderOptions ? GeocoderOptions() : TGeocoderSettings();
}

QString TIMapShowForm::CachedAddress(double lat, double lon) { return AddressCache.Lookup(lat, lon); }
