// The driver report's assignments from registrations, table by table.

#include "workstation/reports/shifts/DriverAssignments.h"

#include <gtest/gtest.h>

namespace {

const TDateTime Day = EncodeDate(2024, 3, 5);
// Driver numbers for ELEM_ID. The tables below use 0 in their place for a registration that ends
// an assignment and starts none.
constexpr quint32 A = 11, B = 12, C = 13;

TDateTime At(int hour, int minute = 0) { return Day + EncodeTime(hour, minute, 0); }

// X depends on the object and Y on the time, so the coordinates of an assignment tell which
// registration they were taken from. Object 2 gives X = 39.0, for instance.
TDriverRegistration Reg(quint64 object, int element, TDateTime at) {
    TDriverRegistration row;
    row.OBJ_ID = object;
    row.ELEM_ID = element;
    row.OBJ_TIME = at;
    row.X = 37.0 + double(object);
    row.Y = 55.0 + at;
    return row;
}

// Builds the place from the object and the starting time, as Reg does, so an assignment must carry
// the coordinates of the registration that opened it and not of the one that closed it.
TAssignment Of(quint32 driver, quint64 object, TDateTime from, TDateTime to) {
    return {from, to, object, 37.0 + double(object), 55.0 + from, driver};
}

struct AssignmentCase {
    const char *name;
    TDriverRegistrations rows; // in load order
    // An assignment still open after the last row ends at the earlier of periodEnd and now: with
    // 18:00 and 15:00 it ends at 15:00, with 18:00 and the next midnight at 18:00.
    TDateTime periodEnd;
    TDateTime now;
    std::vector<TAssignment> expected;
};

class Assignments : public ::testing::TestWithParam<AssignmentCase> {};

// The rows are copied because the parameter is const and the sort works in place. Sorting comes
// before BuildAssignments, as it does in the other test here.
TEST_P(Assignments, FollowEachObjectsRegistrations) {
    TDriverRegistrations rows = GetParam().rows;
    SortRegistrations(rows);
    EXPECT_EQ(BuildAssignments(rows, GetParam().periodEnd, GetParam().now), GetParam().expected);
}

// Expected assignments are listed by driver and then by start. With A and B both registered at
// 08:00, the one loaded first gets an empty assignment from 08:00 to 08:00 and the other runs on
// to 09:00, so the sort must keep equal times in load order. In the last case the repeated A at
// 09:00 does not split the assignment begun at 08:00, and the end at 07:00 closes nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, Assignments,
    ::testing::Values(
        AssignmentCase{"AnotherDriverTakesOverAndElementZeroEnds",
                       {Reg(1, A, At(8)), Reg(1, A, At(9)), Reg(1, B, At(10)), Reg(1, 0, At(12))},
                       At(23, 59),
                       At(23, 59),
                       {Of(A, 1, At(8), At(10)), Of(B, 1, At(10), At(12))}},
        AssignmentCase{"ObjectsDoNotCutEachOther",
                       {Reg(1, A, At(8)), Reg(2, C, At(8, 30))},
                       At(18),
                       Day + 1,
                       {Of(A, 1, At(8), At(18)), Of(C, 2, At(8, 30), At(18))}},
        AssignmentCase{"AnOpenOneEndsNowWhenThatIsEarlier",
                       {Reg(1, A, At(8))},
                       At(18),
                       At(15),
                       {Of(A, 1, At(8), At(15))}},
        AssignmentCase{"EqualTimesKeepTheLoadOrder",
                       {Reg(1, A, At(8)), Reg(1, B, At(8)), Reg(1, 0, At(9))},
                       At(18),
                       At(18),
                       {Of(A, 1, At(8), At(8)), Of(B, 1, At(8), At(9))}},
        AssignmentCase{"EqualTimesTheOtherWayRound",
                       {Reg(1, B, At(8)), Reg(1, A, At(8)), Reg(1, 0, At(9))},
                       At(18),
                       At(18),
                       {Of(A, 1, At(8), At(9)), Of(B, 1, At(8), At(8))}},
        AssignmentCase{"AnEndWithoutDriverAndARepeatPassOver",
                       {Reg(1, 0, At(7)), Reg(1, A, At(8)), Reg(2, A, At(8, 30)), Reg(1, A, At(9))},
                       At(18),
                       At(18),
                       {Of(A, 1, At(8), At(18)), Of(A, 2, At(8, 30), At(18))}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DriverRanges, EachDriversAssignmentsInStartOrder) {
    TDriverRegistrations rows{Reg(2, B, At(6)), Reg(1, A, At(8)), Reg(1, B, At(10)), Reg(2, A, At(11)),
                              Reg(1, 0, At(12)), Reg(2, 0, At(13))};
    SortRegistrations(rows);
    const std::vector<TAssignment> all = BuildAssignments(rows, At(18), At(18));
    // Six registrations make four assignments, as the two with element 0 just close what was open
    // on their objects.
    ASSERT_EQ(all.size(), 4u);
    // The range is a pair of indexes with the end excluded, so (0, 2) stands for all[0] and
    // all[1].
    EXPECT_EQ(DriverRange(all, A), std::make_pair(std::size_t(0), std::size_t(2)));
    EXPECT_EQ(all[0], Of(A, 1, At(8), At(10)));
    EXPECT_EQ(all[1], Of(A, 2, At(11), At(13)));
    EXPECT_EQ(DriverRange(all, B), std::make_pair(std::size_t(2), std::size_t(4)));
    // This is the earliest registration of the table, 06:00, yet it comes after both of A's
    // assignments: the driver decides before the start time.
    EXPECT_EQ(all[2], Of(B, 2, At(6), At(11)));
    EXPECT_EQ(all[3], Of(B, 1, At(10), At(12)));
    // A driver without assignments gets an empty range. Its position is left open; what counts is
    // that both ends are equal.
    const auto none = DriverRange(all, C);
    EXPECT_EQ(none.first, none.second);
}

} // namespace
