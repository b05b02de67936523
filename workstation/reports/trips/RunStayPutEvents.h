#pragma once

#include "workstation/reports/trips/RunStayEvents.h"

#include <QCoreApplication>

// The events of the waybill template: the standard template's values over
// the shared state, but for one object without group, with the trip's
// destination as PLACE2; every object band shows, and the form's fixed texts
// are printed in the program's language. The row views carry in their tags
// what their texts leave out: the hour views the whole departure and
// arrival, the place views the places.
class TRunStayPutEvents {
    Q_DECLARE_TR_FUNCTIONS(TRunStayPutEvents)

public:
    TRunStayPutEvents(TReport &report, TRunStayEvents &standard);

    // The built-in template, kept inside the program.
    static QString TemplateFile();

    // The notation of the departure and arrival tags.
    static QString TimeTagFormat();

    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view);
    void BeginBand(TReportBand &band, bool &visible);

private:
    TReport &report_;
    TRunStayEvents &standard_;
};
