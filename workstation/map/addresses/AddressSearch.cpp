/*
 * Resolves the text of the find box to a place on the map. Run either parses coordinates on the
 * spot or builds a geocoder query, which Send hands to the client together with the matching
 * answer handler. Both handlers reduce the reply to a TFoundPlace, and Answered turns that into a
 * mark, a not-found notice or nothing.
 */
#include "workstation/map/addresses/AddressSearch.h"

#include "workstation/map/addresses/AddressSearchMap.h"

#include "platform/http/SwinHttp.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/geometry/CoordinateInput.h"
#include "workstation/map/addresses/GeocoderReplies.h"
#include "workstation/map/addresses/GeocoderRequests.h"

#include <QApplication>
#include <QLineEdit>

TAddressSearch::TAddressSearch(IAddressSearchMap &map, TSwinHttp &client)
    : Beep([] { QApplication::beep(); }), map_(map), client_(client) {}

// Longer than ten characters, "N" or "S" first, then a digit 1 to 8: the
// find box's hint "N55.1 E61.2" is read as coordinates, "N55 E61.2" is not.
bool TAddressSearch::LooksLikeCoordinates(const QString &text) {
    // The length test comes first, which guarantees that both indexed characters exist.
    return text.size() > 10 && (text[0] == u'N' || text[0] == u'S') && text[1] >= u'1' && text[1] <= u'8';
}

void TAddressSearch::Run() {
    const QString find = map_.FindBox().text().trimmed();
    map_.FindBox().setText(find);
    if (LooksLikeCoordinates(find)) {
        QString typed = find;
        // A decimal comma is accepted: "N55,1 E61,2" is parsed, and named on the map, as "N55.1
        // E61.2".
        typed.replace(u',', u'.');
        double lat = 0, lon = 0;
        if (CoordinateInput::ParseCoordPair(typed, lat, lon))
            map_.MarkPlace(lat, lon, typed, QStringLiteral("Place:"));
        else
            NotFound();
        return;
    }
    const TGeocoderSettings settings = map_.SearchSettings();
    const QString town = map_.TownText();
    const int provider = map_.SearchProviderId();
    if (UsesGoogle(provider))
        Send(GeocoderRequests::GoogleSearch(settings, find, town), &TAddressSearch::GoogleAnswer);
    else
        Send(GeocoderRequests::NominatimSearch(settings, find, town), &TAddressSearch::NominatimAnswer);
}

void TAddressSearch::Send(const QUrl &url, void (TAddressSearch::*handler)(TSwinHttp *)) {
    // No usable server: nothing is sent, and the dispatcher hears that nothing was found.
    if (!url.isValid() || url.isEmpty()) {
        NotFound();
        return;
    }
    // The callbacks are set before Get so that they are in place for this request; the other two
    // are cleared so that handlers left from earlier use do not run for it. The lambda holds this,
    // so the search object must outlive the request.
    client_.OnWorkEnd = [this, handler](TSwinHttp *sender) { (this->*handler)(sender); };
    client_.OnWork = nullptr;
    client_.OnWorkBegin = nullptr;
    client_.MaxBodyBytes = GeocoderRequests::AnswerLimitBytes;
    client_.Get(url.toString(QUrl::FullyEncoded));
}

void TAddressSearch::NominatimAnswer(TSwinHttp *sender) { Answered(GeocoderReplies::NominatimPlace(sender->Content())); }

void TAddressSearch::GoogleAnswer(TSwinHttp *sender) { Answered(GeocoderReplies::GooglePlace(sender->Content())); }

// An answer whose place cannot be read ends the search without a word.
void TAddressSearch::Answered(const GeocoderReplies::TFoundPlace &place) {
    // The name is what the find box holds when the answer arrives, which may no longer be the text
    // that was sent.
    if (place.State == GeocoderReplies::TFoundPlace::Found)
        map_.MarkPlace(place.Lat, place.Lon, map_.FindBox().text(), TownLabel());
    else if (place.State == GeocoderReplies::TFoundPlace::NotFound)
        NotFound();
}

QString TAddressSearch::TownLabel() const {
    const QString town = map_.TownText();
    return town.isEmpty() ? QStringLiteral("  ") : town;
}

// Clearing the place first keeps an earlier mark from being taken for the result of this search.
void TAddressSearch::NotFound() {
    map_.ClearPlace();
    Beep();
    map_.SearchMessenger().ShowMessage(tr("The specified address is not found!"));
}
