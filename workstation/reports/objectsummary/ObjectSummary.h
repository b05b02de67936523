#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TrackCacheRecord.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/objectsummary/SummaryPass.h"

#include <QCoreApplication>
#include <QString>


class TReportHourSource;

// How the status names the hours being loaded: the object alone (a period),
// with the hour's local date (a day), or with the month's name (a month).
enum class TSummaryTexts { Period, Day, Month };

// One object's interval as a summary asks for it.
struct TObjectSummaryRequest : TSummaryPassOptions {
    quint64 ObjectId = 0;
    TSummaryTexts Texts = TSummaryTexts::Period;
    bool Announce = true;     // the object's text opens the status (its -1); else the bar only restarts
    QString MonthName;        // the month form's name of the month
    bool NoCache = false;     // ask the server for every hour; ended hours are still stored
    QString CacheRoot;        // <user folder>/RoutesCash6
};

// The fleet summary of one object over an interval, both ends kept: its
// hours through the reports' hour loop (the object's switch sensors as the
// points' digital states), then the summary pass. Every value starts afresh
// for each object: an object the map's objects do not hold gets the zero
// row and asks the server nothing, and a stop while the hours load gives no
// row.
class TObjectSummary : public TSummaryValues {
    Q_DECLARE_TR_FUNCTIONS(TObjectSummary)

public:
    explicit TObjectSummary(TReportHourSource &source);

    TReportHourHooks Hooks;

    // object: the record the caller found in the map's objects, or null.
    void LoadObjectSummary(const TSMovePoint *object, const TObjectSummaryRequest &request);

    // The fuel the object spent over [from, to] of the loaded points, as a
    // stay (events counted) or a movement (events ignored).
    float ComputeFuelBalance(const TSMovePoint &object, TDateTime from, TDateTime to, bool ignoreEvents) const;

    bool HasRow = false;      // ResultSet holds the object's row
    bool Stopped = false;     // the load was stopped: no row
    TTrackPointSet Points;    // the interval's points as the pass left them

    // The object's switch sensors (kind 2, ascending identifier, at most
    // four) as the points' digital states: the bit of each is MAPPED_IN - 1.
    static TTrackSlots SwitchSlots(const TSMovePoint &object);
    // The status texts of the hours of a request.
    static TReportHourTexts StatusTexts(const TObjectSummaryRequest &request);

private:
    TReportHourSource &source_;
};
