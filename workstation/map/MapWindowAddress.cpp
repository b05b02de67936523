#include "workstation/map/MapWindow2.h"

#include "platform/http/SwinHttp.h"
#include "workstation/map/AddressText.h"
#include "workstation/map/GeocoderReplies.h"

namespace {

// The agent the intersection service is asked with.
const QString GeonamesAgent = QStringLiteral("Microsoft-ATL-Native/10.00");

} // namespace

QString TIMapShowForm::GetAddressText(const QString &pattern, bool fallBack, double lat, double lon) {
    AddressText::TSources sources;
    sources.ZoneName = [this](float zoneLat, float zoneLon) { return FirstZoneNameAtPoint(zoneLat, zoneLon); };
    sources.Address = [this, fallBack](double pointLat, double pointLon) {
        QString address = CachedAddress(pointLat, pointLon);
        if (address.isEmpty())
            address = GeonamesIntersection(fallBack, pointLat, pointLon);
        if (address.isEmpty())
            address = NominatimReverse(pointLat, pointLon);
        return address;
    };
    return AddressText::Compose(pattern, fallBack, lat, lon, sources);
}

TGeocoderSettings TIMapShowForm::CurrentGeocoderOptions() const {
    return GeocoderOptions ? GeocoderOptions() : TGeocoderSettings();
}

QString TIMapShowForm::CachedAddress(double lat, double lon) { return AddressCache.Lookup(lat, lon); }

QString TIMapShowForm::NominatimReverse(double lat, double lon) {
    const TGeocoderSettings settings = CurrentGeocoderOptions();
    return GeocoderReplies::NominatimAddress(
        ReverseAnswer(GeocoderRequests::NominatimReverse(settings, lat, lon), SyncClient->Agent, settings.TimeoutMs));
}

QString TIMapShowForm::GeonamesIntersection(bool withDistance, double lat, double lon) {
    const TGeocoderSettings settings = CurrentGeocoderOptions();
    return GeocoderReplies::GeonamesIntersection(
        ReverseAnswer(GeocoderRequests::GeonamesIntersection(settings, lat, lon), GeonamesAgent, settings.TimeoutMs),
        withDistance, tr("km"));
}

// The answer of a blocking request, empty for an invalid address, a status
// other than 200 or no bytes.
QByteArray TIMapShowForm::ReverseAnswer(const QUrl &url, const QString &agent, int timeoutMs) {
    if (!url.isValid() || url.isEmpty())
        return QByteArray();
    const QString usualAgent = SyncClient->Agent;
    SyncClient->Agent = agent;
    SyncClient->TimeoutMs = timeoutMs;
    SyncClient->OnWorkEnd = nullptr;
    struct TRestoreAgent {
        TSwinHttp *client;
        QString agent;
        ~TRestoreAgent() { client->Agent = agent; }
    } restore{SyncClient, usualAgent};
    SyncClient->Get(url.toString(QUrl::FullyEncoded));
    if (SyncClient->StatusCode() != 200 || SyncClient->ContentSize() == 0)
        return QByteArray();
    return SyncClient->Content();
}
