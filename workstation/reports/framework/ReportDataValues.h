#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/DescriptionRecords.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

class DbConnection;
class DbQuery;
class DbTransaction;

// Three shifts' starts or ends, minutes after local midnight.
using TShiftMinutes = std::array<int, 3>;

// What the reports take of the session's data module: the main window hands
// it to the report window, which hands it on to its forms, so no report
// reads the data module itself.
struct TReportDataValues {
    // The largest odometer correction of an object up to a date; 0 when
    // there is none, nothing when the query failed (the link counts as lost).
    using TOdometerLookup = std::function<std::optional<qint64>(quint64 objectId, TDateTime date)>;

    DbConnection *Database = nullptr;
    DbQuery *TrackQuery = nullptr;
    DbTransaction *ReadTransaction = nullptr;
    TShiftMinutes ShiftStarts{};
    TShiftMinutes ShiftEnds{};
    QString FirmName; // the dispatcher's group as the registration named it
    const TDriverInfoMap *DriverMap = nullptr;
    TOdometerLookup OdometerCorrection;

    // The drivers by number; none without a data module.
    const TDriverInfoMap &Drivers() const;
    // Nothing without a data module.
    std::optional<qint64> Odometer(quint64 objectId, TDateTime date) const;
};
