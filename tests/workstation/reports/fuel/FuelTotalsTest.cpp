/*
 * Checks how the totals of a fuel report are worked out from one object's events, and which parts
 * of the report get printed. The tests start from a small result built by hand, whose last row is
 * the summary of the period with its levels, distance and engine time, change one or two inputs
 * and compute the totals anew. Totals are a snapshot, so a later change to the result shows only
 * after another call of Of. The figures are compared both as numbers and as the text printed for
 * them. The last test covers the choice of rows, headers and footers, with and without the
 * losses-only mode.
 */
#include "workstation/reports/fuel/FuelTotals.h"

#include <gtest/gtest.h>

namespace {

TFuelEventRow Event(int type, float value) {
    TFuelEventRow row;
    row.FType = type;
    row.OValue = value;
    return row;
}

// Fills of 100 and 50, a drain of 30; the period from 200 to 170 litres.
TFuelEventsResult Object(double runKm = 120, double motorDays = 0.25) {
    TFuelEventsResult result;
    result.HasLevelSensor = true;
    result.Rows = {Event(TFuelEventRow::Refuelling, 100), Event(TFuelEventRow::Loss, 30),
                   Event(TFuelEventRow::Refuelling, 50)};
    // The summary must be the last row, behind the events: the tests reach it through Rows.back().
    TFuelEventRow summary;
    summary.FromLev = 200;
    summary.ToLev = 170;
    summary.Run = runKm;
    summary.MotorTime = motorDays;
    result.Rows.push_back(summary);
    // The count is kept apart from the rows and has to be set by hand to agree with the one Loss
    // row above.
    result.LossCount = 1;
    return result;
}

QString Text(const TFuelTotals &totals, const char *name) { return totals.Text(name, u'.').value_or("<none>"); }

TEST(FuelTotals, FillsAndDrainsAreSummedOverTheEventRowsAndSpentFuelFollows) {
    const TFuelTotals t = TFuelTotals::Of(Object());
    EXPECT_FLOAT_EQ(t.REFUELV, 150);
    EXPECT_FLOAT_EQ(t.LOSSTOTAL, 30);
    EXPECT_FLOAT_EQ(t.INITVOL, 200);
    EXPECT_FLOAT_EQ(t.FINALVOL, 170);
    EXPECT_FLOAT_EQ(t.SPENTFUEL, 150); // 200 - 170 + 150 - 30
    EXPECT_EQ(Text(t, "SPENTFUEL"), "150.0");
    // 150 l over 120 km: 150 / 120 * 100 = 125.
    EXPECT_EQ(Text(t, "SPENTON100_2"), "125.0");
    EXPECT_EQ(Text(t, "SPENTONHOUR"), "25.0"); // 150 l over 6 engine hours
    EXPECT_EQ(Text(t, "MOTORHOUR"), "6.0");
    // Distance and tank volumes print without decimals, the spent fuel and its rates with one.
    EXPECT_EQ(Text(t, "MILEAGE"), "120");
    EXPECT_EQ(Text(t, "INITVOL"), "200");
    EXPECT_EQ(Text(t, "FTYPE"), "<none>") << "not a total";

    TFuelEventsResult more = Object();
    // 200 - 400 + 150 - 30 = -80, which is held at 0.
    more.Rows.back().ToLev = 400; // more at the end than came in: nothing spent
    EXPECT_FLOAT_EQ(TFuelTotals::Of(more).SPENTFUEL, 0);
    EXPECT_FLOAT_EQ(TFuelTotals::Of(TFuelEventsResult{}).SPENTFUEL, 0) << "an object stopped without rows";
}

// The fuel spent splits between standing (its measure first) and moving.
TEST(FuelTotals, SpentFuelSplitsBetweenRunAndStay) {
    // All cases split 80 l. In the first, standing measures 100, over 80, so moving takes its 30
    // and standing the remaining 50. In the second, moving measures 90, also over 80, so it takes
    // all. In the third, standing keeps its 20 and moving gets 80 - 20 = 60, not its measured 90.
    const struct {
        float stay, move, run, stayed;
    } cases[] = {
        {100, 30, 30, 50}, // more spent standing than at all: moving takes its measure
        {100, 90, 80, 0},  // and that is more than all too: all of it is moving
        {20, 90, 60, 20},  // standing takes its own measure
    };
    for (const auto &c : cases) {
        TFuelEventsResult object = Object();
        // Only the summary is kept, so no fill or drain enters the sum and the spent fuel is just
        // the fall in level.
        object.Rows = {object.Rows.back()};
        object.Rows.back().FromLev = 100;
        object.Rows.back().ToLev = 20; // 80 l spent
        object.StaySpent = c.stay;
        object.MoveSpent = c.move;
        const TFuelTotals t = TFuelTotals::Of(object);
        EXPECT_FLOAT_EQ(t.SPENTFUEL, 80);
        EXPECT_FLOAT_EQ(t.SPENTFUELRUN, c.run) << c.stay << " " << c.move;
        EXPECT_FLOAT_EQ(t.SPENTFUELSTAY, c.stayed) << c.stay << " " << c.move;
    }
}

// The limit itself is still too short: 5.0 km gives "-", 5.01 km gives a figure.
TEST(FuelTotals, PerDistanceFiguresNeedMoreThanFiveKilometres) {
    for (const char *name : {"SPENTON100", "SPENTON100_2", "SPENTON100RASH", "RUNONLITRERASH"}) {
        TFuelEventsResult object = Object(5.0);
        // The counter needs a value for the flow-meter figures, two of the four names, to have
        // fuel to work with.
        object.CounterTotal = 40;
        EXPECT_EQ(Text(TFuelTotals::Of(object), name), "-") << name;
        object.Rows.back().Run = 5.01;
        EXPECT_NE(Text(TFuelTotals::Of(object), name), "-") << name;
    }
    // With no engine time the hourly rates would divide by zero; they come out as 0 instead.
    TFuelEventsResult idle = Object(120, 0);
    idle.CounterTotal = 40;
    idle.HasFlowMeter = true;
    const TFuelTotals t = TFuelTotals::Of(idle);
    EXPECT_FLOAT_EQ(t.SPENTONHOUR, 0) << "no engine time";
    EXPECT_FLOAT_EQ(t.SPENTONHOURRASH, 0);
    // 120 km on 40 l by the counter is 3 km a litre.
    EXPECT_EQ(Text(t, "RUNONLITRERASH"), "3.0");
}

TEST(FuelTotals, AFlowMeterBesideALevelSensorPrintsBothFigures) {
    TFuelEventsResult object = Object();
    object.Rows = {object.Rows.back()};
    object.Rows.back().FromLev = 100;
    object.Rows.back().ToLev = 87.7f; // 12.3 l spent by the level
    // The counter is set before the meter is declared present, so the first check shows that its
    // value alone does not change the printed text.
    object.CounterTotal = 45.6;
    EXPECT_EQ(Text(TFuelTotals::Of(object), "SPENTFUEL"), "12.3");
    object.HasFlowMeter = true;
    // The level's figure comes first, then the meter's.
    EXPECT_EQ(Text(TFuelTotals::Of(object), "SPENTFUEL"), "12.3\\45.6");
    EXPECT_EQ(Text(TFuelTotals::Of(object), "RASHOD"), "45.6");
    object.CounterTotal = -3;
    EXPECT_FLOAT_EQ(TFuelTotals::Of(object).RASHOD, 0) << "a counter run backwards";
}

TEST(FuelPrintRules, RowsHeadersAndBlocksFollowTheLossReport) {
    const TFuelEventsResult object = Object();
    // Index 3 is the summary, which is not printed as an event row in either mode. With losses
    // only, just the drain at index 1 remains.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(TFuelPrintRules::RowPrinted(object, i, false), i < 3) << i;
        EXPECT_EQ(TFuelPrintRules::RowPrinted(object, i, true), i == 1) << i;
    }
    EXPECT_TRUE(TFuelPrintRules::HeaderShown(object, false));
    EXPECT_TRUE(TFuelPrintRules::HeaderShown(object, true));
    TFuelEventsResult noLosses = object;
    // The Loss row is still in Rows here, so the results show that the count decides and not the
    // rows.
    noLosses.LossCount = 0;
    EXPECT_FALSE(TFuelPrintRules::HeaderShown(noLosses, true));
    EXPECT_FALSE(TFuelPrintRules::ObjectShown(noLosses, true));
    EXPECT_TRUE(TFuelPrintRules::ObjectShown(noLosses, false));
    TFuelEventsResult quiet = object;
    // With the summary alone there is nothing to head.
    quiet.Rows = {object.Rows.back()};
    EXPECT_FALSE(TFuelPrintRules::HeaderShown(quiet, false)) << "no events";
    TFuelEventsResult meter = object;
    meter.HasLevelSensor = false;
    EXPECT_FALSE(TFuelPrintRules::HeaderShown(meter, false)) << "no level sensor";

    // A level sensor gives the level footer. Without one a flow meter gives its own footer, and
    // with neither the footer without a report is taken.
    EXPECT_EQ(TFuelPrintRules::FooterChild(object), "LevChild");
    meter.HasFlowMeter = true;
    EXPECT_EQ(TFuelPrintRules::FooterChild(meter), "RashChild");
    meter.HasFlowMeter = false;
    EXPECT_EQ(TFuelPrintRules::FooterChild(meter), "ChildNoReport");
}

} // namespace
