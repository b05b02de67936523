#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/FixWindow.h"
#include "workstation/core/ReportHourFiles.h"
#include "workstation/core/ServerHourRun.h"
#include "workstation/core/TrackRecords.h"

#include <functional>
#include <optional>

class TReportHourSource;
struct TReportHourRequest;

// Looks for the fixes of the gathering window (TFixWindow) next to an
// object's loaded points on either side, up to a given number of hours
// away. An hour is read from what the hour loop still holds or from the
// hour cache; the hours of a side that neither has go to the server in one
// request, so that the search costs at most a round trip on each side
// however many periods a report loads one after another: the hours asked
// that have ended are stored, and the next period finds them in the cache.
// Hours that start an hour from now or later are not asked.
class TFixSearch {
public:
    // loaded: the hour loop's last run of hours from the server.
    TFixSearch(TReportHourSource &source, const TReportHourRequest &request, const TServerHourRun &loaded,
               TDateTime nowUtc, int reachHours);

    // The window's fixes before `first`, latest first; `lost` takes the
    // points without a fix between the nearest of them and `first`.
    TTrackPointSet LastFixesBefore(TDateTime first, TTrackPointSet &lost);
    // The window's fixes after `last`, in time order; `lost` takes the
    // points without a fix between `last` and the nearest of them.
    TTrackPointSet FirstFixesAfter(TDateTime last, TTrackPointSet &lost);

private:
    // Visits the points of the hours from nearHour towards farHour, each
    // clipped to [from, to], until `take` has had enough; the first hour at
    // hand neither in the loop nor in the cache is asked in one request,
    // which reaches to askFar.
    void Walk(qint64 nearHour, qint64 farHour, qint64 askFar, TDateTime from, TDateTime to,
              const std::function<bool(const TTrackPointSet &)> &take);
    // Offers p to the window, keeping it in `found` where wanted, or in
    // `lost` while no fix has come; true once full.
    static bool Take(TFixWindow &window, const TTrackPoint &p, TTrackPointSet &found, TTrackPointSet &lost);
    // The hour's points when they are at hand without a request.
    std::optional<TTrackPointSet> HeldPoints(qint64 hour, TDateTime from, TDateTime to) const;
    // Whether the hour must come from the server.
    bool Missing(qint64 hour) const;
    // One request for the hours from nearHour to the farthest one towards
    // farHour that is missing; those that have ended are stored.
    void Ask(qint64 nearHour, qint64 farHour);

    TReportHourSource &source_;
    const TReportHourRequest &request_;
    const TServerHourRun &loaded_;
    TServerHourRun asked_;
    TReportHourFiles files_;
    TDateTime askBefore_;
    TDateTime storeBefore_;
    int reachHours_;
};
