/*
 * Turns driver registrations into periods of assignment, sorted so that one driver's periods lie
 * side by side and can be found by binary search.
 */
#include "workstation/reports/shifts/DriverAssignments.h"

#include <algorithm>
#include <map>

std::vector<TAssignment> BuildAssignments(const TDriverRegistrations &rows, TDateTime periodEnd, TDateTime now) {
    // Appending keeps the time order of the input within each object, which the pairing of
    // openings and closings relies on.
    std::map<quint64, TDriverRegistrations> byObject;
    for (const TDriverRegistration &row : rows)
        byObject[row.OBJ_ID].push_back(row);
    std::vector<TAssignment> assignments;
    const TDateTime end = std::min(periodEnd, now);
    for (const auto &[object, objectRows] : byObject)
        ForEachDriverAssignment(objectRows, end, [&](const TDriverRegistration &opening, TDateTime to) {
            assignments.push_back({opening.OBJ_TIME, to, opening.OBJ_ID, opening.X, opening.Y,
                                   quint32(opening.ELEM_ID)});
        });
    // Equal driver and start keep the ascending object order of the map, as the sort is stable.
    std::stable_sort(assignments.begin(), assignments.end(), [](const TAssignment &a, const TAssignment &b) {
        return a.DRIVER_ID != b.DRIVER_ID ? a.DRIVER_ID < b.DRIVER_ID : a.FROM < b.FROM;
    });
    return assignments;
}

// Needs the order BuildAssignments leaves. With drivers 3, 3, 7, driver 3 gives [0, 2) and the
// absent driver 5 the empty range [2, 2).
std::pair<std::size_t, std::size_t> DriverRange(const std::vector<TAssignment> &assignments, quint32 driver) {
    const auto first = std::partition_point(assignments.begin(), assignments.end(),
                                            [driver](const TAssignment &a) { return a.DRIVER_ID < driver; });
    const auto last =
        std::partition_point(first, assignments.end(), [driver](const TAssignment &a) { return a.DRIVER_ID == driver; });
    return {std::size_t(first - assignments.begin()), std::size_t(last - assignments.begin())};
}
