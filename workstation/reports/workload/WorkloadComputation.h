#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/objectdays/WorkloadRows.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <vector>

class TReportHourSource;

// A chosen object of a group, in tree order.
struct TWorkloadObject {
    quint64 Id = 0;
    QString Name;
};

// The workload report's rows, one group at a time and record by record:
// each object-day is loaded through the reports' hour loop and computed,
// and its row added to the group's totals. An object missing from the map's
// objects gives a row of zeros and asks the server nothing.
class TWorkloadComputation {
    Q_DECLARE_TR_FUNCTIONS(TLoadingForm2)

public:
    TWorkloadComputation(TReportHourSource &source, const TSMovePointSet &objects);

    TWorkloadPeriod Period;
    bool IgnoreCache = false;
    QString CacheFolder; // <user folder>/RoutesCash6
    bool UseHeight = false;
    // The status line and the pump, of the records as of their hours; the
    // hours' clock is NowLocal.
    TReportHourHooks Hooks;
    std::function<TDateTime()> NowLocal = Now;

    // A new group and its chosen objects: the totals start from zero.
    void BeginGroup(const QString &name, std::vector<TWorkloadObject> objects);
    int RecordCount() const;
    TDateTime RecordDate(int record) const; // local midnight of the record's day
    QString RecordName(int record) const;

    // Computes the record's row and adds it to the group's totals.
    void Compute(int record);

    const TObjectDayRow &Row() const { return row_; }
    const TWorkloadTotals &Totals() const { return totals_; }
    std::vector<TMinuteBar> MinuteBars() const { return GroupMinuteBars(totals_, RecordCount()); }

private:
    void Report(int code, const QString &text) const;

    TReportHourSource &source_;
    const TSMovePointSet &objects_;
    std::vector<TWorkloadObject> group_;
    TObjectDayRow row_;
    TWorkloadTotals totals_;
};
