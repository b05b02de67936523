#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/map/parkings/ParkingAnalysis.h"
#include "workstation/map/geometry/Zones.h"

#include <QCoreApplication>
#include <QString>
#include <QUrl>

#include <functional>

class TReportHourSource;
class TSwinHttp;

// What the import dialog remembers between imports of one list window.
struct TParkingImportSettings {
    int Naming = 0;
    int Icon = 0;
    bool ClearList = false; // shown and remembered; the import leaves the list's zones alone
    int CreatedRadius = 0;
    TDateTime PeriodStart = 0; // local
    TDateTime PeriodEnd = 0;
    quint64 Object = 0;

    // From midnight two days before the given local time up to it.
    static TParkingImportSettings Initial(TDateTime nowLocal);
};

// How the accepted parkings become zones.
struct TParkingZoneOptions {
    TParkingNaming Naming = TParkingNaming::SerialNumber;
    int FirstNumber = 1; // the serial number of the first zone
    int Radius = 100;
    int Icon = 0;
    // The address of a zone at (lat, lon); without it a zone's address is its name.
    std::function<QString(double lat, double lon)> Address;
};

// The parkings of one object over a period: its hours from the hour cache or
// the source (through the reports' hour loop, so only ended hours are stored
// and a failed hour leaves no file), then the parking analysis. Errors of the
// source are thrown on.
class TParkingImport {
    Q_DECLARE_TR_FUNCTIONS(TParkingImport)

public:
    TParkingImport(const TSMovePointSet &objects, TReportHourSource &source, const QString &cacheRoot,
                   bool useHeight);

    // The hours' clock, pump and stop; their status becomes the stages below.
    TReportHourHooks Hooks;
    // A stage begins: the bar's maximum and its label.
    std::function<void(int maximum, const QString &label)> OnStage;
    std::function<void(int position)> OnProgress;

    // Fills ResultList with the object's parkings in the period (UTC). An
    // object without record finds none. False when stopped.
    bool FindParkings(TDateTime from, TDateTime to, quint64 objectId);

    TParkingRows ResultList;
    TTrackPointSet Points; // the loaded track

private:
    const TSMovePointSet &objects_;
    TReportHourSource &source_;
    QString cacheRoot_;
    bool useHeight_;
};

// The zones for the accepted parkings, in order.
std::vector<TZone> ParkingZones(const std::vector<TPointInfo> &parkings, const TParkingZoneOptions &options);

// Adds a circle zone, active and visible, under the next free zone number.
void AddParkingZone(TZonesList &zones, const TZone &zone);

// The first address of a Nominatim reverse answer for the point, asked with
// the client as it is set up; empty when the request or the answer fails.
QString LookupAddress(TSwinHttp &client, const QUrl &service, double lat, double lon);
