#pragma once

#include "workstation/reports/trips/RunStayEvents.h"

// The events of the waybill template: the standard template's values over
// the shared state, but for one object without group, with the trip's
// destination as PLACE2; every object band shows and no view is rewritten.
class TRunStayPutEvents {
public:
    TRunStayPutEvents(TReport &report, TRunStayEvents &standard);

    // The built-in template, kept inside the program.
    static QString TemplateFile();

    void GetValue(const QString &name, TReportValue &value);
    void BeginBand(TReportBand &band, bool &visible);

private:
    TReport &report_;
    TRunStayEvents &standard_;
};
