#pragma once

#include "workstation/reports/trips/RunStayEvents.h"
#include "workstation/reports/trips/TripDetailRows.h"

// The events of the built-in detail template: the row's times, place and
// description, the object's totals and the page breaks of its bands. What
// the standard template shows as well (period, group, object, sums) comes
// from the standard events and their state.
class TRunStayDetailEvents {
    Q_DECLARE_TR_FUNCTIONS(TRunStayReportFrm)

public:
    TRunStayDetailEvents(TReport &report, TRunStayEvents &standard);

    TDetailRows Rows;
    int Row = -1; // in Rows

    // The built-in template, kept inside the program.
    static QString TemplateFile();

    // The object's rows and totals into the shared state.
    void SetObject(TDetailObjectReport report);
    void ResetObject();
    const TDetailRow *CurrentRow() const;

    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view);
    void BeginBand(TReportBand &band, bool &visible);

private:
    QString ParkingTimeText() const;

    TReport &report_;
    TRunStayEvents &standard_;
};
