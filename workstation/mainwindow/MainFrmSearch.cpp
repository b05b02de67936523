// The main window's part in the map's addresses: the geocoding options the
// map window reads at each request, and the find box's search.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/http/SwinHttp.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/map/addresses/AddressSearch.h"
#include "workstation/map/MapWindow2.h"

#include <QPushButton>

// Puts together what the user can set and what the deployment fixes, reading both from the options
// model at each call.
TGeocoderSettings TMainFrm::GeocoderSettings() const {
    const TOptionValues &v = optionsModel_->Values();
    const TOptionDeployment &deployment = optionsModel_->Deployment();
    TGeocoderSettings settings;
    // Spaces around a server are cut, so an entry of spaces alone counts as empty.
    settings.NominatimServer = v.RevGecoderInet.trimmed();
    settings.NominatimEmail = v.NominatimEmail;
    settings.GeonamesServer = v.GeonamesServer.trimmed();
    settings.GeonamesUser = v.GeonamesUser;
    settings.GoogleKey = v.SearchKey;
    // An empty language leaves the struct's own default in place.
    if (!Language().isEmpty())
        settings.Language = Language();
    settings.SearchNominatimUrl = deployment.SearchNominatimUrl;
    settings.GoogleGeocoderUrl = deployment.GoogleGeocoderUrl;
    settings.PublicNominatimUrl = deployment.PublicNominatimUrl;
    settings.TimeoutMs = deployment.GeocoderTimeoutMs;
    return settings;
}

// The map window, the options model and the HTTP client must exist by now. The search is made
// before the button is connected, because sButton1Click uses it unchecked.
void TMainFrm::StartAddressSearch() {
    MapWindow->SetAddressBaseFolder(optionsModel_->Values().RevGecoderBase);
    MapWindow->GeocoderOptions = [this] { return GeocoderSettings(); };
    AddressSearch = std::make_unique<TAddressSearch>(*MapWindow, *HttpClient);
    connect(MapWindow->FindButton, &QPushButton::clicked, this, [this] { sButton1Click(MapWindow->FindButton); });
}

// The sender makes no difference to the search.
void TMainFrm::sButton1Click(QObject *) { AddressSearch->Run(); }
