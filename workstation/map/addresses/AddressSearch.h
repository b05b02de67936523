#pragma once

#include "workstation/map/addresses/GeocoderReplies.h"

#include <QCoreApplication>
#include <QString>
#include <functional>

class IAddressSearchMap;
class TSwinHttp;

// The map window's find box: coordinates typed by the dispatcher are shown at
// once; any other text goes to a geocoder (the Google one for the Google tile
// providers, else Nominatim) through the main window's HTTP client, and the
// answer marks the place found and centres the map on it. Main thread only.
class TAddressSearch {
    Q_DECLARE_TR_FUNCTIONS(TAddressSearch)

public:
    TAddressSearch(IAddressSearchMap &map, TSwinHttp &client);

    std::function<void()> Beep; // the default beep unless replaced

    // The find button's click.
    void Run();
    // The completion handlers of the client for each service's answer.
    void NominatimAnswer(TSwinHttp *sender);
    void GoogleAnswer(TSwinHttp *sender);

    // The tile providers whose places are searched with the Google geocoder.
    static bool UsesGoogle(int providerId) { return providerId >= 6 && providerId <= 9; }
    // Text the search reads as coordinates rather than as an address.
    static bool LooksLikeCoordinates(const QString &text);

private:
    void Answered(const GeocoderReplies::TFoundPlace &place);
    void Send(const QUrl &url, void (TAddressSearch::*handler)(TSwinHttp *));
    QString TownLabel() const;
    void NotFound();

    IAddressSearchMap &map_;
    TSwinHttp &client_;
};
