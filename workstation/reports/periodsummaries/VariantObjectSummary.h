#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/ReportDataValues.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class TReportHourSource;

// The cargo haulage (mode 0) and technology (mode 1) summaries.
enum class TVariantMode { Haulage = 0, Technology = 1 };

// The one row of the variant summaries for an object, in the order of the
// report's result table. Times are in days except ONTIME_PROC, which holds
// the engine hours; fuel in level units, distances in km. A field left
// empty (null) is none.
struct TVariantRow {
    qint16 FTYPE = 0; // 0 no fuel data, 1 level sensor, 2 level sensor and counter, 3 counter
    double FROMLEV = 0;
    double TOLEV = 0;
    double RUN = 0;
    double SPENTF = 0;
    double CHARGED = 0;
    double USED = 0;
    double MOTORRUNTIME = 0;
    double MOTORONTIMESTAY = 0;
    double MOTOROFFTIMESTAY = 0;
    std::optional<double> MOVETIME_PROC = 0;
    double ONTIME_PROC = 0;
    std::optional<double> OFFTIME_PROC = 0;
    double RASH_ON100 = 0;
    double FUELVOL = 0;
    double USED2 = 0;
    std::optional<double> CALC_RASH; // the norm: per 100 km (mode 0) or per engine hour (mode 1)
    double RASH_ON_MH = 0;
    std::optional<double> RASHONRUN = 0;
    std::optional<double> RASHONSTAY = 0;
    std::optional<qint64> ODO_START; // only for a period starting on a month's first day
    std::optional<qint64> ODO_END;
    qint16 LAZY_CAR = 0; // the object moves from 0.1 km/h

    bool operator==(const TVariantRow &) const = default;
};

struct TVariantPassOptions {
    TDateTime From = 0; // UTC; the first engine step starts here
    TDateTime To = 0;
    TVariantMode Mode = TVariantMode::Haulage;
    bool HeightOption = false; // distances take the heights
};

// The variant summaries' pass over one object's points, in time order: the
// points are prepared in place (power check, navigation hold, levels
// smoothed once over the track), the counter and the level machine's fills
// and drains are added up, and movements are confirmed by the object's
// motion rule and least durations. Gives the row without the odometer
// fields. The fixes around the points are those the hour loader found.
TVariantRow RunVariantPass(const TSMovePoint &object, TTrackPointSet &points,
                           const TVariantPassOptions &options, const TFixesAround &fixes = {});

// The odometer fields of a row: the correction at the local period start
// when that is the first day of a month (a failed lookup reads 0), and it
// plus the run rounded half to even; else both empty.
void SetVariantOdometer(TVariantRow &row, quint64 objectId, TDateTime periodStart,
                        const TReportDataValues::TOdometerLookup &odometer);

struct TVariantRequest : TVariantPassOptions {
    quint64 ObjectId = 0;
    bool NoCache = false; // ask the server for every hour; ended hours are still stored
    QString CacheRoot;    // <user folder>/RoutesCash6
};

// The variant summary of one object over the period, both ends kept: its
// hours through the reports' hour loop, naming the object before the hours
// and at each, then the pass and the odometer. An object the map's objects
// do not hold gets the zero row and asks nothing; a stop while the hours
// load gives no row.
class TVariantObjectSummary {
    Q_DECLARE_TR_FUNCTIONS(TVariantObjectSummary)

public:
    explicit TVariantObjectSummary(TReportHourSource &source);

    TReportHourHooks Hooks;
    TReportDataValues::TOdometerLookup Odometer;

    // object: the record the caller found in the map's objects, or null.
    void LoadObjectSummary(const TSMovePoint *object, const TVariantRequest &request);

    TVariantRow Row;
    bool HasRow = false;   // Row is the object's
    bool Stopped = false;  // the load was stopped: no row
    TTrackPointSet Points; // the period's points as the pass left them

private:
    TReportHourSource &source_;
};
