/*
 * Pins both ends of the type name list: 0 and 32 have names, while -1 and 33 give a dash.
 */
#include "workstation/core/ObjectTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectTypesTest, NamesInsideTheListAndADashOutside) {
    EXPECT_EQ(ObjectTypes::ObjectTypeName(-1), "-");
    EXPECT_EQ(ObjectTypes::ObjectTypeName(0), "Passenger car");
    EXPECT_EQ(ObjectTypes::ObjectTypeName(32), "Excavator");
    EXPECT_EQ(ObjectTypes::ObjectTypeName(33), "-");
    EXPECT_EQ(ObjectTypes::Names().size(), ObjectTypes::Count);
}

} // namespace
