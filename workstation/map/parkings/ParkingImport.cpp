/*
 * Loads one object's track, finds its parkings, and turns parkings into circular zones for a zone
 * list. FindParkings reports two stages, loading and analysis, through optional callbacks and
 * leaves its outcome in Points and ResultList. The functions after it share no state with it and
 * take what they need as arguments.
 */
#include "workstation/map/parkings/ParkingImport.h"

#include "platform/http/HttpRequest.h"
#include "platform/http/SwinHttp.h"
#include "workstation/core/GeocoderAnswer.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/map/addresses/GeocoderRequests.h"

#include <cmath>

TParkingImportSettings TParkingImportSettings::Initial(TDateTime nowLocal) {
    TParkingImportSettings settings;
    // Midnight two days back: at noon on the 10th the period starts at 00:00 on the 8th.
    settings.PeriodStart = std::floor(nowLocal) - 2;
    settings.PeriodEnd = nowLocal;
    return settings;
}

TParkingImport::TParkingImport(const TSMovePointSet &objects, TReportHourSource &source, const QString &cacheRoot,
                               bool useHeight)
    : objects_(objects), source_(source), cacheRoot_(cacheRoot), useHeight_(useHeight) {}

// False means that loading was stopped; an unknown object gives true with empty lists. Both lists
// are cleared first, so a stopped run leaves no earlier results behind.
bool TParkingImport::FindParkings(TDateTime from, TDateTime to, quint64 objectId) {
    ResultList.clear();
    Points.clear();
    const auto found = objects_.find(objectId);
    if (found == objects_.end())
        return true;
    const TSMovePoint object = found->second;

    // Only the local copy gets the new Status hook; the other hooks reach the loader as the caller
    // set them.
    TReportHourHooks hooks = Hooks;
    hooks.Status = [this](int code, const QString &text) {
        // scMaximum carries the total as text. Other codes count from 0, so code 0 is reported as
        // progress 1, and negative ones are ignored.
        if (code == scMaximum && OnStage)
            OnStage(text.toInt(), tr("Data loading..."));
        else if (code >= 0 && OnProgress)
            OnProgress(code + 1);
    };
    TReportHourLoader loader(source_, THourStatusTexts::Loading, std::move(hooks));
    TReportHourResult loaded = loader.Load({objectId, object.MapText, from, to, false, cacheRoot_});
    if (loaded.Stopped)
        return false;
    Points = std::move(loaded.Points);

    if (OnStage)
        OnStage(int(Points.size()), tr("There is a parking analysis..."));
    ResultList = TParkingAnalysis(object, from, useHeight_).Run(Points);
    if (OnProgress)
        OnProgress(int(Points.size()));
    return true;
}

std::vector<TZone> ParkingZones(const std::vector<TPointInfo> &parkings, const TParkingZoneOptions &options) {
    std::vector<TZone> zones;
    int number = options.FirstNumber;
    for (const TPointInfo &parking : parkings) {
        TZone &zone = zones.emplace_back();
        zone.Name = ParkingZoneName(options.Naming, parking.BeginTime, number);
        // Without an address callback the zone's name serves as its address.
        zone.Address = options.Address ? options.Address(parking.Lat, parking.Lon) : zone.Name;
        zone.Type = TZone::Circle;
        zone.Radius = options.Radius;
        zone.Icon = options.Icon;
        zone.Points = {{parking.Lat, parking.Lon, 0}};
    }
    return zones;
}

void AddParkingZone(TZonesList &zones, const TZone &zone) {
    // Type, flags and edit state are forced on the copy, so the caller's zone keeps its own
    // values.
    TZone added = zone;
    added.Type = TZone::Circle;
    added.Active = true;
    added.Visible = true;
    added.EditState = 0;
    zones[NextZoneKey(zones)] = std::move(added);
}

// An EHttpError, a status other than 200 and an answer without addresses all give an empty string.
// The client's RequestHeaders are replaced and stay so after the call.
QString LookupAddress(TSwinHttp &client, const QUrl &service, double lat, double lon) {
    QUrl url = service;
    url.setPath(QStringLiteral("/reverse"));
    url.setQuery(QStringLiteral("format=xml&zoom=18&addressdetails=0&accept-language=ru&lat=") +
                 GeocoderRequests::CoordinateText(lat) + QStringLiteral("&lon=") +
                 GeocoderRequests::CoordinateText(lon));
    client.RequestHeaders = {QStringLiteral("Accept-Language: ru,en-us;q=0.7,en;q=0.3")};
    try {
        client.Get(url.toString(QUrl::FullyEncoded));
    } catch (const EHttpError &) {
        return {};
    }
    if (client.StatusCode() != 200)
        return {};
    return TGeocoderAnswer(client.Content(), true).Addresses().value(0);
}
