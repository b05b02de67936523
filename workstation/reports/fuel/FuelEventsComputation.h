#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/fuel/FuelEventsPass.h"

#include <QString>

class TReportHourSource;

// One object's period as the fuel report asks for it.
struct TFuelEventsRequest : TFuelEventsOptions {
    quint64 ObjectId = 0;
    bool IgnoreCache = false;   // ask the server for every hour
    QString CacheRoot;          // <user folder>/RoutesCash6
};

// The fuel report's computation of one object: its hours through the
// reports' hour loop (the trips reports' status texts), then the fuel pass.
// Every value starts afresh for each object; an object the map's objects do
// not hold gives only a zero summary row and asks the server nothing, and a
// stop while the hours load gives no rows at all.
class TFuelEventsComputation {
public:
    TFuelEventsComputation(TReportHourSource &source, const TSMovePointSet &objects);

    TReportHourHooks Hooks;

    TFuelEventsResult ComputeObject(const TFuelEventsRequest &request);

private:
    TReportHourSource &source_;
    const TSMovePointSet &objects_;
};
