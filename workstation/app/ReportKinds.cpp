#include "workstation/app/ReportKinds.h"

#include "workstation/reports/fleet/SummRep.h"
#include "workstation/reports/fleet/SummRepByDay.h"
#include "workstation/reports/fuel/FuelRep2.h"
#include "workstation/reports/fuel/FullChDshRep.h"
#include "workstation/reports/fuel/UsingSensReport.h"
#include "workstation/reports/objectcard/ObjectCardUnit.h"
#include "workstation/reports/safety/AccelRep.h"
#include "workstation/reports/safety/CPUnit.h"
#include "workstation/reports/safety/EventsReport.h"
#include "workstation/reports/safety/OverVelRep.h"
#include "workstation/reports/summaries/DriverRep.h"
#include "workstation/reports/summaries/SmenSummRep.h"
#include "workstation/reports/summaries/SummRepDorv.h"
#include "workstation/reports/summaries/SummYearRep.h"
#include "workstation/reports/trips/LoadingReport.h"
#include "workstation/reports/trips/LoadingReport2.h"
#include "workstation/reports/trips/RunStayPutRep.h"
#include "workstation/reports/trips/RunStayRep.h"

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
