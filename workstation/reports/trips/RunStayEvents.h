#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ZoneFilter.h"
#include "workstation/reports/trips/TripParkingSplit.h"
#include "workstation/reports/trips/TripPrintSums.h"

#include <QCoreApplication>
#include <QHash>
#include <QPair>
#include <functional>
#include <optional>

class TReport;

// Which fuel figures an object can give: none, its level sensor, its sensor
// and a full-tank provider, or the provider alone.
enum TFuelSensorKind { fsNone = 0, fsSensor = 1, fsSensorAndProvider = 2, fsProvider = 3 };
TFuelSensorKind FuelSensorKindOf(const TSMovePoint &object);

// What the trips and parking template shows of the report being built: the
// period, the group and object in print, the object's rows and values, the
// row in print and the sums gathered as rows print.
struct TRunStayState {
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    bool ShowStayFuel = true;
    bool ShowStayOnTime = true;
    bool ZoneFilter = false;
    TZoneFilterList Zones;
    QString DateTimeFormat;

    QString GroupName;
    QString ObjectName;
    quint64 ObjectId = 0;
    std::optional<TSMovePoint> Object; // none: not among the map's objects
    TFuelSensorKind FuelSensorKind = fsNone;
    TTripObjectReport Values;
    int Row = -1; // in Values.Rows
    TTripPrintSums Sums;
    TFuelShares Shares;

    const TTripRow *CurrentRow() const;
    // Every per-object value emptied before the next object is looked up.
    void ResetObject();
};

// The events of the standard template: the values it names, the texts and
// sums of its views as rows print, and the page breaks, widths and
// geofence filter of its bands.
class TRunStayEvents {
    Q_DECLARE_TR_FUNCTIONS(TRunStayReportFrm)

public:
    // A row band that would begin below this line starts a new page.
    static constexpr double RowBreakLine = 900;

    explicit TRunStayEvents(TReport &report);

    TRunStayState State;
    // The rows' place texts; without a lookup PLACE stays unset.
    TPlaceCache Places;
    std::function<TDateTime()> NowLocal = Now;

    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view);
    void BeginBand(TReportBand &band, bool &visible);
    // A new document: places are looked up afresh.
    void BeginDoc();

    // The parking time text, with the parkings' engine-on time when shown.
    QString WithEngineOn(const QString &parkingTime) const;

    // The row's place as "lon;lat" in the desktop's number format.
    static QString PlaceTag(double lon, double lat);

private:
    std::optional<TReportValue> RowValue(const QString &name) const;
    std::optional<TReportValue> Label(const QString &name) const;
    TReportValue Place();
    QString ParkingTimeText() const;

    TReport &report_;
};
