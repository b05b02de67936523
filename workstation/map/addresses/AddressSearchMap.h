#pragma once

#include "workstation/map/addresses/GeocoderRequests.h"

class QLineEdit;
class TMessenger;

// What the find box's search needs of the map window.
class IAddressSearchMap {
public:
    virtual QLineEdit &FindBox() = 0;
    virtual QString TownText() const = 0;
    virtual TGeocoderSettings SearchSettings() const = 0;
    // The tile provider shown, which chooses the geocoder; 0 without a map.
    virtual int SearchProviderId() const = 0;
    // Marks the place found for a while and centres the map on it.
    virtual void MarkPlace(double lat, double lon, const QString &name, const QString &label) = 0;
    virtual void ClearPlace() = 0;
    virtual TMessenger &SearchMessenger() = 0;

protected:
    ~IAddressSearchMap() = default;
};
