#pragma once

#include "workstation/reports/framework/CommonReport.h"

#include <functional>
#include <memory>

class DbQuery;
class DbTransaction;
class TMessenger;
class TReport;
class TReportHourSource;

// The steps the trips family's report forms take alike.
namespace TripsFormSteps {

// The data module's track cursor as the hours' source; none without it.
std::unique_ptr<TReportHourSource> TrackCursorHours(DbQuery *trackQuery, DbTransaction *readTransaction);

// The build, then the prepared report shown and the status panel ended. A
// database failure ends the build instead: the panel goes and the error is
// shown.
void BuildAndShow(TReport &report, const std::function<void()> &build, const TStatusCallback &status,
                  TMessenger &messenger);

// Reports the end of a build to the progress event and restores the wait
// cursor once set, on every way out of a parameter dialog step.
class TBuildEnd {
public:
    explicit TBuildEnd(const TProgressEvent &progress) : progress_(progress) {}
    ~TBuildEnd();
    TBuildEnd(const TBuildEnd &) = delete;
    TBuildEnd &operator=(const TBuildEnd &) = delete;
    void Wait();

private:
    const TProgressEvent &progress_;
    bool waiting_ = false;
};

} // namespace TripsFormSteps
