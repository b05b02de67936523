#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/map/geometry/Zones.h"
#include "workstation/reports/framework/CommonReport.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

class TReportHourSource;

// The five layouts of the geofence visit report, by the dialog's item index.
enum TVisitReportType : int {
    vrAllVisits = 0,    // every visit in time order
    vrEachGeofence = 1, // the visits geofence by geofence
    vrVisitCounts = 2,  // count and time inside per geofence
    vrPassages = 3,     // from one geofence to the next
    vrByObject = 4,     // per geofence its objects, with moving and standing time
};

// One chosen geofence. It keeps a copy of its zone, so the map's list may
// change, or be loaded anew, while the report lives.
class TSuperCP {
public:
    TSuperCP() = default;
    TSuperCP(const TZone &zone, float distanceFactor = 1.0f) { SetZone(zone, distanceFactor); } // NOLINT

    void SetZone(const TZone &zone, float distanceFactor);

    // The geofence's position on the rows: its first point (a circle's
    // centre); 0 without points.
    double GetX() const;
    double GetY() const;
    // A circle holds what lies within 1.2 times its radius, both bounds
    // inclusive; a polygon has no margin; no points hold nothing.
    bool IsInside(double lat, double lon) const;

    const QString &Name() const { return Zone.Name; }
    const QString &Address() const { return Zone.Address; }

    TZone Zone;
    double Radius = 0; // metres: a circle's radius times 1.2, 0 for a polygon
    float DistanceFactor = 1.0f;
    int VisitCount = 0;
    TDateTime Departure = 0; // UTC
    TDateTime Arrival = 0;

private:
    // Degrees of latitude, and of longitude scaled to the circle's far
    // parallel, beyond which a point is surely outside.
    double reachLat_ = 0;
    double lonScale_ = 0;
};

// One row of the report, by the names the templates print. Times are local;
// in the counts layout INP_TIME and OUTTIME hold the time inside (days).
struct TVisitRow {
    QString CPNAME;
    QString ADDR;
    double RUN = 0; // km
    TDateTime OUTTIME = 0;
    TDateTime INP_TIME = 0;
    TDateTime PRTIME = 0;
    int NUM = 0;
    int OPTNS = 0; // 1 the visit ended within the data, 0 still open
    double X = 0;
    double Y = 0;
    double X2 = 0;
    double Y2 = 0;
    TDateTime TOTALMOVE = 0; // days moving inside the visit
};

// One object's visits to one geofence, summed (days, km).
struct TObjectVisitTotals {
    double Run = 0;
    TDateTime VisitTime = 0;
    TDateTime MoveTime = 0;  // moving inside
    TDateTime StandTime = 0; // standing inside
};

// The whole report's visits (days, km).
struct TReportVisitTotals {
    TDateTime VisitTime = 0;
    TDateTime MoveTime = 0;
    TDateTime StandTime = 0;
    double Mileage = 0;
};

// The visits of one object at a time to the chosen geofences, as each layout
// lists them. The hours come through the reports' hour loop; the passes over
// the points are public so that they can be fed points directly.
class TGeofenceVisits {
    Q_DECLARE_TR_FUNCTIONS(TGeofenceVisits)

public:
    // Where the hours come from, and the map's objects; neither owned.
    TReportHourSource *Source = nullptr;
    const TSMovePointSet *Objects = nullptr;
    // The report's settings.
    int ReportType = vrAllVisits;
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    bool IgnoreCache = false;
    QString CacheFolder; // <user folder>/RoutesCash6
    bool UseHeight = false;
    std::vector<TSuperCP> Geofences;

    // The hours' hooks; the clock also ends the visits still open.
    TReportHourHooks Hooks;

    // The rows of the object last computed.
    std::vector<TVisitRow> Rows;
    // The by-object layout's sums: the object last computed, and every
    // object since the last ResetReportTotals.
    TObjectVisitTotals ObjectTotals;
    TReportVisitTotals ReportTotals;

    // Layouts 0 to 3: the object's rows over the chosen geofences. An object
    // the map does not know loads nothing; a stop gives no rows; so does a
    // computation without source or objects.
    void ComputeVisits(quint64 objectId);
    // The by-object layout: the object's visits to one geofence of the list,
    // its totals, and the report's totals grown by them.
    void ComputeZoneVisits(quint64 objectId, std::size_t geofence);
    void ResetReportTotals() { ReportTotals = {}; }

    // A local time, or now where it lies ahead: the end of a visit still open.
    TDateTime ClipToNow(TDateTime local) const;

    // The passes over loaded points (UTC, in time order).
    void AddVisits(const TTrackPointSet &points, const TSMovePoint &object);
    // The by-object pass bridges a loss of fix that the vehicle drove
    // through as every report that splits a track does.
    void AddZoneVisits(TTrackPointSet &points, const TSMovePoint &object, TSuperCP &geofence,
                       const TFixesAround &fixes = {});

private:
    // fixes: asks for the fixes around the points too.
    bool Load(quint64 objectId, const QString &startText, TTrackPointSet &points, TFixesAround *fixes = nullptr);
    void Status(int code, const QString &text) const;
    // steps: the metres each point adds to the distance.
    void EachGeofencePass(const TTrackPointSet &points, const std::vector<double> &steps, TSuperCP &geofence);
    void SinglePass(const TTrackPointSet &points, const std::vector<double> &steps);
    TVisitRow RowOf(const TSuperCP &geofence) const;
    const TSMovePoint *ObjectOf(quint64 objectId) const;
    void AddZoneRow(const TSuperCP &geofence, TDateTime entry, TDateTime exitLocal, int open, double runMetres,
                    TDateTime moving);
};
