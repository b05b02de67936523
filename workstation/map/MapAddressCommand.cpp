/*
 * Finds the address of the clicked map point and shows it in the window's marker. Run places the
 * marker, still hidden, and ShowAddressAt asks textNow_: no value means waiting for the reverse
 * geocoder, a text is shown at once, and an empty text sends the question to the public Nominatim
 * server, whose reply AddressAnswer reads. The marker's position and Shown flag tell whether a
 * lookup that was waited for is still wanted.
 */
#include "workstation/map/MapAddressCommand.h"

#include "platform/http/SwinHttp.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/SelectAdrForm.h"
#include "workstation/map/addresses/GeocoderRequests.h"
#include "workstation/map/view/MapPointerModes.h"
#include "workstation/map/addresses/MapWindowAddress.h"
#include "workstation/map/addresses/ReverseGeocoder.h"

#include <QUrlQuery>

// The geocoder and the client are held as references to the caller's pointers, so each use sees
// their current values; those pointer variables must outlive this object.
TMapAddressCommand::TMapAddressCommand(QWidget &window, const TMapPointerModes &pointer, TSMovePoint &marker,
                                       TMapWindowAddress &address, TReverseGeocoder *const &geocoder,
                                       TSwinHttp *const &client, TTextNow textNow, std::function<void()> showMarker)
    : QObject(&window), window_(window), pointer_(pointer), marker_(marker), address_(address), geocoder_(geocoder),
      client_(client), textNow_(std::move(textNow)), showMarker_(std::move(showMarker)) {}

void TMapAddressCommand::Run() {
    double lon = 0, lat = 0;
    if (!pointer_.ClickedPointLatLon(lon, lat))
        return;
    // The marker stays hidden until an address is known. The wait in ShowAddressAt relies on this
    // flag and on the two coordinates set below.
    marker_.Shown = false;
    marker_.X = lon;
    marker_.Y = lat;
    ShowAddressAt(lat, lon);
}

// While the reverse services are asked, the text is composed again once an
// answer came, unless the marker has been put elsewhere meanwhile.
void TMapAddressCommand::ShowAddressAt(double lat, double lon) {
    // Drops the wait of an earlier call, so at most one is connected; without this, each new
    // attempt would add another answer to the same signal.
    disconnect(addressWait_);
    const std::optional<QString> text = textNow_(lat, lon);
    if (!text) {
        addressWait_ = connect(geocoder_, &TReverseGeocoder::Arrived, this, [this, lat, lon] {
            // Exact comparison of the doubles works because Run stored the very values captured
            // here.
            if (!marker_.Shown && marker_.X == lon && marker_.Y == lat)
                ShowAddressAt(lat, lon);
        });
        return;
    }
    if (!text->isEmpty()) {
        ShowMarkerAddress(*text);
        return;
    }
    QUrl url = address_.Options().PublicNominatimUrl;
    if (!url.isValid() || url.host().isEmpty())
        return;
    // The last part of the path is replaced: "/nominatim/search" becomes "/nominatim/reverse", and
    // "/search" becomes "/reverse".
    url.setPath(url.path().section(u'/', 0, -2) + QStringLiteral("/reverse"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("xml"));
    query.addQueryItem(QStringLiteral("zoom"), QStringLiteral("18"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("accept-language"), QStringLiteral("ru"));
    query.addQueryItem(QStringLiteral("lat"), GeocoderRequests::CoordinateText(lat));
    query.addQueryItem(QStringLiteral("lon"), GeocoderRequests::CoordinateText(lon));
    url.setQuery(query);
    client_->RequestHeaders = {QStringLiteral("Accept-Language: ru,en-us;q=0.7,en;q=0.3")};
    // Set before Get, so that the answer to this request finds its handler.
    client_->OnWorkEnd = [this](TSwinHttp *sender) { AddressAnswer(sender); };
    client_->Get(url.toString(QUrl::FullyEncoded));
}

// A failed request or an answer without an address leaves the marker hidden.
void TMapAddressCommand::AddressAnswer(TSwinHttp *sender) {
    if (sender->StatusCode() != 200)
        return;
    TSelectAdrForm choice(&window_);
    if (!choice.LoadAnswer(sender->Content(), true))
        return;
    const QString address = choice.SelectedAddress();
    if (!address.isEmpty())
        ShowMarkerAddress(address);
}

void TMapAddressCommand::ShowMarkerAddress(const QString &text) {
    marker_.Text2 = text;
    const QString caption = tr("Address:");
    // The marker's name is never left empty: two blanks replace an empty caption.
    marker_.Name = caption.isEmpty() ? QStringLiteral("  ") : caption;
    showMarker_();
}
