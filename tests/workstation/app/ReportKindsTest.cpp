// What the program registers at start: a creator for every report kind,
// so that no entry of a report list meets a kind the window cannot make.

#include "workstation/app/ReportKinds.h"
#include "workstation/reports/framework/ReportFactory.h"

#include <gtest/gtest.h>

TEST(ReportKinds, TheProgramOffersEveryReportKindFrom0To18) {
    TReportFactory factory;
    RegisterReportKinds(&factory);
    ASSERT_EQ(TReportFactory::KindCount, 19);
    for (int kind = 0; kind < TReportFactory::KindCount; ++kind)
        EXPECT_TRUE(factory.Has(kind)) << "kind " << kind;
}
