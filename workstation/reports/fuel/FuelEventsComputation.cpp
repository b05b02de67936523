/*
 * Loads one object's hours and passes the points on to the fuel pass; Hooks must be set before
 * ComputeObject, which hands them to the loader.
 */
#include "workstation/reports/fuel/FuelEventsComputation.h"


TFuelEventsComputation::TFuelEventsComputation(TReportHourSource &source, const TSMovePointSet &objects)
    : source_(source), objects_(objects) {}

TFuelEventsResult TFuelEventsComputation::ComputeObject(const TFuelEventsRequest &request) {
    const auto found = objects_.find(request.ObjectId);
    if (found == objects_.end()) {
        TFuelEventsResult missing;
        // This default row stands in for the summary row that the pass puts last.
        missing.Rows.emplace_back();
        return missing;
    }
    const TSMovePoint &object = found->second;
    TReportHourLoader loader(source_, THourStatusTexts::Trips, Hooks);
    TReportHourResult loaded = loader.Load({request.ObjectId, object.MapText, request.From, request.To,
                                            request.IgnoreCache, request.CacheRoot, true});
    if (loaded.Stopped) {
        TFuelEventsResult stopped;
        stopped.Stopped = true;
        return stopped;
    }
    // The pass takes over the points and returns them, as it changed them, in the result.
    return TFuelEventsPass::Run(object, std::move(loaded.Points), request, loaded.Fixes);
}
