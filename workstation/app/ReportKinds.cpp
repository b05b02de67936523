/*
 * Gathers the registration calls of the report families in one function, so that the start of the
 * program needs this one header and not those of the reports. The function keeps no state: it
 * hands the same factory pointer to one register function after another, and main calls it before
 * the main window is made. A new report family needs its header and its call added here.
 */
#include "workstation/app/ReportKinds.h"

#include "workstation/reports/fleetsummary/SummRep.h"
#include "workstation/reports/fleetsummary/SummRepByDay.h"
#include "workstation/reports/tanker/FuelRep2.h"
#include "workstation/reports/fuel/FullChDshRep.h"
#include "workstation/reports/sensoruse/UsingSensReport.h"
#include "workstation/reports/objectcard/ObjectCardUnit.h"
#include "workstation/reports/safety/AccelRep.h"
#include "workstation/reports/geofencevisits/CPUnit.h"
#include "workstation/reports/events/EventsReport.h"
#include "workstation/reports/safety/OverVelRep.h"
#include "workstation/reports/shifts/DriverRep.h"
#include "workstation/reports/shifts/SmenSummRep.h"
#include "workstation/reports/periodsummaries/SummRepDorv.h"
#include "workstation/reports/periodsummaries/SummYearRep.h"
#include "workstation/reports/loading/LoadingReport.h"
#include "workstation/reports/workload/LoadingReport2.h"
#include "workstation/reports/trips/RunStayPutRep.h"
#include "workstation/reports/trips/RunStayRep.h"

// A null factory, the default, is passed on as it is; the functions called have to turn it into
// the program's own.
void RegisterReportKinds(TReportFactory *factory) {
    RegisterObjectCard(factory);
    RegisterRunStayReport(factory);
    RegisterRunStayPutReport(factory);
    RegisterLoadingReport(factory);
    RegisterWorkloadReport(factory);
    RegisterAccelReport(factory);
    RegisterCPReport(factory);
    RegisterEventsReport(factory);
    RegisterOverVelReport(factory);
    RegisterFuelReport(factory);
    RegisterFleetSummaryReport(factory);
    RegisterSummaryByDaysReport(factory);
    RegisterSensorUseReport(factory);
    RegisterTankerReport(factory);
    RegisterShiftReport(factory);
    RegisterDriverReport(factory);
    RegisterVariantSummaryReports(factory);
    RegisterYearlySummaryReport(factory);
}
