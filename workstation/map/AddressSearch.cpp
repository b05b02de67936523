/*
 * Finds the place typed into the map window's find box and marks it on the map. Run reads
 * coordinates on the spot; other text goes to Google or Nominatim, chosen by the provider of the
 * map's tiles. The answer comes back through the client's OnWorkEnd to the matching handler, and
 * Answered ends in ShowPlace, in NotFound or in nothing.
 */
#include "workstation/map/AddressSearch.h"

#include "platform/http/SwinHttp.h"
#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/CoordinateInput.h"
#include "workstation/map/GeocoderReplies.h"
#include "workstation/map/GeocoderRequests.h"
#include "workstation/map/MapWindow2.h"

#include <QApplication>
#include <QLineEdit>

TAddressSearch::TAddressSearch(TIMapShowForm &map, TSwinHttp &client)
    : Beep([] { QApplication::beep(); }), map_(map), client_(client) {}

// Longer than ten characters, "N" or "S" first, then a digit 1 to 8: the
// find box's hint "N55.1 E61.2" is read as coordinates, "N55 E61.2" is not.
bool TAddressSearch::LooksLikeCoordinates(const QString &text) {
    // The length test stands first because it also guards the reads of text[0] and text[1].
    return text.size() > 10 && (text[0] == u'N' || text[0] == u'S') && text[1] >= u'1' && text[1] <= u'8';
}

void TAddressSearch::Run() {
    const QString find = map_.FindEdit->text().trimmed();
    map_.FindEdit->setText(find);
    if (LooksLikeCoordinates(find)) {
        QString typed = find;
        // Decimal commas become points before parsing, so "N55,1 E61,2" is read as "N55.1 E61.2";
        // the marker is named with the changed text.
        typed.replace(u',', u'.');
        double lat = 0, lon = 0;
        if (CoordinateInput::ParseCoordPair(typed, lat, lon))
            ShowPlace(lat, lon, typed, QStringLiteral("Place:"));
        else
            NotFound();
        // Text that looks like coordinates is never sent to a geocoder, even when it fails to
        // parse.
        return;
    }
    const TGeocoderSettings settings = map_.CurrentGeocoderOptions();
    const QString town = map_.TownEdit->text();
    // Without a map window the choice is made for provider 0.
    const int provider = map_.MapWindow ? map_.MapWindow->Tiles().ProviderId() : 0;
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
    // The handler is kept as a member pointer and called on this object, which must therefore
    // still exist when the answer arrives.
    client_.OnWorkEnd = [this, handler](TSwinHttp *sender) { (this->*handler)(sender); };
    // Progress callbacks set on this client for another request must not run during the search.
    client_.OnWork = nullptr;
    client_.OnWorkBegin = nullptr;
    client_.MaxBodyBytes = GeocoderRequests::AnswerLimitBytes;
    client_.Get(url.toString(QUrl::FullyEncoded));
}

void TAddressSearch::NominatimAnswer(TSwinHttp *sender) { Answered(GeocoderReplies::NominatimPlace(sender->Content())); }

void TAddressSearch::GoogleAnswer(TSwinHttp *sender) { Answered(GeocoderReplies::GooglePlace(sender->Content())); }

// An answer whose place cannot be read ends the search without a word.
void TAddressSearch::Answered(const GeocoderReplies::TFoundPlace &place) {
    if (place.State == GeocoderReplies::TFoundPlace::Found)
        ShowPlace(place.Lat, place.Lon, map_.FindEdit->text(), TownLabel());
    else if (place.State == GeocoderReplies::TFoundPlace::NotFound)
        NotFound();
}

QString TAddressSearch::TownLabel() const {
    const QString town = map_.TownEdit->text();
    // Two blanks stand in for an empty town, so the marker's label is never empty.
    return town.isEmpty() ? QStringLiteral("  ") : town;
}

void TAddressSearch::ShowPlace(double lat, double lon, const QString &name, const QString &label) {
    // X holds the longitude and Y the latitude, the reverse of the parameter order. The marker is
    // filled before its timer starts and the map is redrawn.
    map_.Marker.X = lon;
    map_.Marker.Y = lat;
    map_.Marker.Name = name;
    map_.Marker.Text2 = label;
    map_.StartMarkTimer();
    map_.ViewSelected(lat, lon);
    map_.RedrawMap();
}

void TAddressSearch::NotFound() {
    // A marker left from an earlier search would otherwise look like the result of this one.
    map_.HideMarker();
    Beep();
    map_.Messenger->ShowMessage(tr("The specified address is not found!"));
}
