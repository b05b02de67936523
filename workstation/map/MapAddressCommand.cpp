// "Find the address": the address of the point where the pop-up menu was
// opened, from the address sources at hand or else from the public
// reverse geocoder, shown for a while in the marker.

#include "workstation/map/MapWindow2.h"

#include "platform/http/SwinHttp.h"
#include "workstation/core/SelectAdrForm.h"
#include "workstation/map/GeocoderRequests.h"
#include "workstation/map/ReverseGeocoder.h"

#include <QUrlQuery>

void TIMapShowForm::ActionAddressExecute(QObject *) {
    double lon = 0, lat = 0;
    if (!ClickedPointLatLon(lon, lat))
        return;
    Marker.Shown = false;
    Marker.X = lon;
    Marker.Y = lat;
    ShowAddressAt(lat, lon);
}

// While the reverse services are asked, the text is composed again once an
// answer came, unless the marker has been put elsewhere meanwhile.
void TIMapShowForm::ShowAddressAt(double lat, double lon) {
    disconnect(addressWait_);
    const std::optional<QString> text = AddressTextNow(AddressFormat, false, lat, lon);
    if (!text) {
        addressWait_ = connect(ReverseGeocoder, &TReverseGeocoder::Arrived, this, [this, lat, lon] {
            if (!Marker.Shown && Marker.X == lon && Marker.Y == lat)
                ShowAddressAt(lat, lon);
        });
        return;
    }
    if (!text->isEmpty()) {
        ShowMarkerAddress(*text);
        return;
    }
    QUrl url = CurrentGeocoderOptions().PublicNominatimUrl;
    if (!url.isValid() || url.host().isEmpty())
        return;
    url.setPath(url.path().section(u'/', 0, -2) + QStringLiteral("/reverse"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("xml"));
    query.addQueryItem(QStringLiteral("zoom"), QStringLiteral("18"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("accept-language"), QStringLiteral("ru"));
    query.addQueryItem(QStringLiteral("lat"), GeocoderRequests::CoordinateText(lat));
    query.addQueryItem(QStringLiteral("lon"), GeocoderRequests::CoordinateText(lon));
    url.setQuery(query);
    AsyncClient->RequestHeaders = {QStringLiteral("Accept-Language: ru,en-us;q=0.7,en;q=0.3")};
    AsyncClient->OnWorkEnd = [this](TSwinHttp *sender) { AddressAnswer(sender); };
    AsyncClient->Get(url.toString(QUrl::FullyEncoded));
}

// A failed request or an answer without an address leaves the marker hidden.
void TIMapShowForm::AddressAnswer(TSwinHttp *sender) {
    if (sender->StatusCode() != 200)
        return;
    TSelectAdrForm choice(this);
    if (!choice.LoadAnswer(sender->Content(), true))
        return;
    const QString address = choice.SelectedAddress();
    if (!address.isEmpty())
        ShowMarkerAddress(address);
}

void TIMapShowForm::ShowMarkerAddress(const QString &text) {
    Marker.Text2 = text;
    const QString caption = tr("Address:");
    Marker.Name = caption.isEmpty() ? QStringLiteral("  ") : caption;
    StartMarkTimer();
    RedrawMap();
}
