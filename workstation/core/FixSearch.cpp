/*
 * Searches outward, hour by hour, from either end of a loaded track and feeds the points to a
 * TFixWindow until it is full or the far hour is done. Both searches run through Walk, which takes
 * hours already at hand first and sends at most one server request per call; the ended hours it
 * brings are stored for later searches. The source, the request and the loaded run are held by
 * reference, so they must outlive the search.
 */
#include "workstation/core/FixSearch.h"

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"

#include <algorithm>

TFixSearch::TFixSearch(TReportHourSource &source, const TReportHourRequest &request,
                       const TServerHourRun &loaded, TDateTime nowUtc, int reachHours)
    : source_(source), request_(request), loaded_(loaded),
      files_(source.HourFiles(HourCacheFolder(request.CacheRoot, request.ObjectId), request.IgnoreCache)),
      askBefore_(nowUtc + OneHour),
      storeBefore_(nowUtc - OneHour), reachHours_(reachHours) {}

TTrackPointSet TFixSearch::LastFixesBefore(TDateTime first, TTrackPointSet &lost) {
    TTrackPointSet found;
    TFixWindow window(TFixWindow::TUse::Gathering);
    const qint64 nearHour = HourIndexOf(first);
    const qint64 farHour = nearHour - reachHours_;
    Walk(nearHour, farHour, farHour, HourStartOf(farHour), first, [&](const TTrackPointSet &points) {
        // The window expects its points nearest first, so each hour is read from its end here.
        for (auto p = points.rbegin(); p != points.rend(); ++p)
            if (p->REG_TIME < first && Take(window, *p, found, lost))
                return true;
        return false;
    });
    return found;
}

TTrackPointSet TFixSearch::FirstFixesAfter(TDateTime last, TTrackPointSet &lost) {
    TTrackPointSet found;
    TFixWindow window(TFixWindow::TUse::Gathering);
    const qint64 nearHour = HourIndexOf(last);
    // Steps back from hours that start too late to ask, but never past nearHour: at 10:30 the
    // bound is 11:30, so hour 13 becomes 11.
    const auto asked = [&](qint64 hour) {
        while (hour > nearHour && HourStartOf(hour) >= askBefore_)
            --hour;
        return hour;
    };
    const qint64 farHour = asked(nearHour + reachHours_);
    // A request, once one is needed, reaches as far past the period's end as
    // the search past the last point: the next period of a report that
    // loads them in turn then finds all its hours stored, however early the
    // points of this one ended.
    const qint64 askFar = asked(std::max(farHour, HourIndexOf(request_.To) + reachHours_));
    Walk(nearHour, farHour, askFar, last, HourStartOf(farHour + 1), [&](const TTrackPointSet &points) {
        for (const TTrackPoint &p : points)
            if (p.REG_TIME > last && Take(window, p, found, lost))
                return true;
        return false;
    });
    return found;
}

bool TFixSearch::Take(TFixWindow &window, const TTrackPoint &p, TTrackPointSet &found, TTrackPointSet &lost) {
    const TFixWindow::TVerdict verdict = window.Next(p);
    if (verdict == TFixWindow::TVerdict::Keep)
        found.push_back(p);
    else if (verdict == TFixWindow::TVerdict::Skip && found.empty())
        lost.push_back(p);
    return verdict == TFixWindow::TVerdict::Full;
}

void TFixSearch::Walk(qint64 nearHour, qint64 farHour, qint64 askFar, TDateTime from, TDateTime to,
                      const std::function<bool(const TTrackPointSet &)> &take) {
    const qint64 step = farHour < nearHour ? -1 : 1;
    bool asked = false;
    for (qint64 hour = nearHour;; hour += step) {
        std::optional<TTrackPointSet> points = HeldPoints(hour, from, to);
        // Only the first hour not at hand causes a request; after it, an hour still not at hand is
        // passed over and the walk goes on.
        if (!points && !asked && HourStartOf(hour) < askBefore_) {
            Ask(hour, askFar);
            asked = true;
            points = HeldPoints(hour, from, to);
        }
        if (points && take(*points))
            return;
        if (hour == farHour)
            return;
    }
}

std::optional<TTrackPointSet> TFixSearch::HeldPoints(qint64 hour, TDateTime from, TDateTime to) const {
    TPathPointsBuilder builder(from, to, TTrackSlots{}, 1);
    if (asked_.Holds(hour))
        builder.AddHour(asked_.Rows(hour), hour);
    else if (loaded_.Holds(hour))
        builder.AddHour(loaded_.Rows(hour), hour);
    else if (!files_.MayRead(hour) || !builder.ReadCachedHour(files_.Path(hour), hour))
        return std::nullopt;
    return builder.TakePoints();
}

bool TFixSearch::Missing(qint64 hour) const {
    return !loaded_.Holds(hour) && !files_.Serves(hour);
}

void TFixSearch::Ask(qint64 nearHour, qint64 farHour) {
    const qint64 step = farHour < nearHour ? -1 : 1;
    qint64 farthest = farHour;
    // Far hours already at hand are trimmed off: from hour 10 towards 5, with 5 and 6 held, the
    // request covers 7 to 10.
    while (farthest != nearHour && !Missing(farthest))
        farthest -= step;
    const qint64 first = std::min(nearHour, farthest);
    const qint64 last = std::max(nearHour, farthest);
    std::vector<bool> store;
    // An hour is stored only once it has ended: at 10:30 the bound is 9:30, so hour 9 is stored
    // and hour 10 is not. Held hours inside the range are fetched again but not stored again.
    for (qint64 hour = first; hour <= last; ++hour)
        store.push_back(HourStartOf(hour) < storeBefore_ && Missing(hour));
    asked_.Fetch(source_, first, last);
    for (qint64 hour = first; hour <= last; ++hour)
        if (store[std::size_t(hour - first)])
            files_.Store(hour, asked_.Rows(hour));
}
