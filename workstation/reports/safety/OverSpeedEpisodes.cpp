/*
 * Finds the stretches in which an object drove above a limit. Compute loads the hours of the
 * period and hands their points to ScanOverSpeed, which walks them once, preprocessing each point
 * before its speed is compared.
 */
#include "workstation/reports/safety/OverSpeedEpisodes.h"

#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

TOverSpeedRows ScanOverSpeed(TTrackPointSet &points, const TSMovePoint &object, float maxVel,
                             const TZoneFilterList &zones) {
    ClearUpperVectorState();
    TOverSpeedRows rows;
    TPointPreprocessor preprocessor(object, false);
    TDateTime start = 0;
    float top = 0;
    double topLon = 0, topLat = 0;
    for (TTrackPoint &p : points) {
        preprocessor.Next(p); // the power and fix holds
        // A start of 0 means no episode is open. With a limit of 60, speeds 70, 90, 90, 60 give
        // one row: top 90, excess 30, placed at the first 90.
        if (p.O_VEL > maxVel) {
            if (start == 0) {
                start = p.REG_TIME;
                top = p.O_VEL;
                topLon = p.O_X;
                topLat = p.O_Y;
            } else if (p.O_VEL > top) {
                top = p.O_VEL;
                topLon = p.O_X;
                topLat = p.O_Y;
            }
        } else if (start != 0) {
            // An episode the filter rejects is closed all the same.
            if (ZoneFilterPasses(zones, float(topLon), float(topLat)))
                rows.push_back({start, p.REG_TIME, top, top - maxVel, topLon, topLat});
            start = 0;
            top = 0;
        }
    }
    return rows;
}

TOverSpeedEpisodes::TOverSpeedEpisodes(TReportHourSource &source, float maxVel, TZoneFilterList zones)
    : source_(source), maxVel_(maxVel), zones_(std::move(zones)) {}

std::optional<TOverSpeedRows> TOverSpeedEpisodes::Compute(const TSMovePoint &object,
                                                          const TReportHourRequest &request) {
    TReportHourResult hours = TReportHourLoader(source_, THourStatusTexts::Loading, Hooks).Load(request);
    // A stop gives none, which differs from an empty list: that means no episodes.
    if (hours.Stopped)
        return std::nullopt;
    return ScanOverSpeed(hours.Points, object, maxVel_, zones_);
}
