/*
 * Answers for drivers and odometer corrections even when their sources were not set.
 */
#include "workstation/reports/framework/ReportDataValues.h"

const TDriverInfoMap &TReportDataValues::Drivers() const {
    // Static, so the returned reference outlives the call.
    static const TDriverInfoMap none;
    return DriverMap ? *DriverMap : none;
}

std::optional<qint64> TReportDataValues::Odometer(quint64 objectId, TDateTime date) const {
    if (!OdometerCorrection)
        return std::nullopt;
    return OdometerCorrection(objectId, date);
}
