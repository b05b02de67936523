#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/objectsummary/DayRows.h"

#include <cstddef>
#include <utility>
#include <vector>

// One period a driver was registered on an object (UTC), placed where the
// registration was made.
struct TAssignment {
    TDateTime FROM = 0;
    TDateTime TO = 0;
    quint64 OBJECT = 0;
    double X = 0; // longitude
    double Y = 0; // latitude
    quint32 DRIVER_ID = 0;
    bool operator==(const TAssignment &) const = default;
};

// The assignments of registrations in time order (the load order kept for
// equal times), followed object by object: each object has its own open
// assignment, which a registration of another driver on the same object
// closes (opening that driver's) and element 0 closes; a repeated
// registration is passed over; one still open after the last row ends at
// the period end, or at now when that is earlier. The result is grouped by
// driver in ascending DRV_ID, each driver's assignments in start order.
std::vector<TAssignment> BuildAssignments(const TDriverRegistrations &rows, TDateTime periodEnd, TDateTime now);

// The driver's assignments in the grouped list: [first, last).
std::pair<std::size_t, std::size_t> DriverRange(const std::vector<TAssignment> &assignments, quint32 driver);
