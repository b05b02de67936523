/*
 * Pins the values that newly built records carry and the small rules computed from them: sensor
 * columns, load states, map text, the split of make and model, and the seasonal norm. The default
 * tests compare against literals, so changing a default in a record fails here although everything
 * still compiles. The rule tests set fields on a record, call the method or function that reads
 * them, and compare the result with a table or a condition written out beside it.
 */
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <gtest/gtest.h>

TEST(Records, ObjectDefaultsThatOtherPartsRelyOn) {
    const TSMovePoint o;
    EXPECT_EQ(o.MapTextTemplate, "%Name%");
    EXPECT_EQ(o.DeltaFuelPlus, 50);
    EXPECT_EQ(o.DeltaFuelMinus, 50);
    EXPECT_EQ(o.DeltaFuelPlus2, 50);
    EXPECT_EQ(o.DeltaFuelMinus2, 50);
    EXPECT_EQ(o.Voltage, 12);
    EXPECT_EQ(o.Voltage2, 0);
    EXPECT_FLOAT_EQ(o.OdoCoeff, 1.0f);
    EXPECT_EQ(o.SummerStart, 4);
    EXPECT_EQ(o.SummerEnd, 9);
    EXPECT_FLOAT_EQ(o.MinStay, 2 * float(OneMinute));
    EXPECT_FLOAT_EQ(o.MinRun, 0.00069044f);
    EXPECT_EQ(o.MinVel, 30);
    EXPECT_EQ(o.MaxVel, 90);
    EXPECT_EQ(o.WaitTime, 2);
    EXPECT_EQ(o.LabelColor, 0x0000FFFFu);
    EXPECT_EQ(o.StateColor, clWindow);
    EXPECT_EQ(o.NavTextColor, clWindowText);
    EXPECT_EQ(o.PathSensors, 3);
    EXPECT_EQ(o.Options, 0);
    EXPECT_TRUE(o.Picture.isNull());
    // The assertion ends the test when the list is empty, so the at(0) calls below have an element
    // to read.
    ASSERT_EQ(o.Outputs.size(), 1u);
    EXPECT_EQ(o.Outputs.at(0).Name, QString::fromUtf8("Вкл."));
    EXPECT_EQ(o.Outputs.at(0).Color, 0x00FFFFFFu);
    EXPECT_FALSE(o.Outputs.at(0).Known) << "on or off: no frame has told";

    TSMovePointSet set;
    EXPECT_EQ(set[77].Voltage, 12) << "a lookup for writing creates a record with the defaults";
}

TEST(Records, DescriptionDefaults) {
    const TSensorInfo sensor;
    EXPECT_EQ(sensor.UFormat, "0.0");
    EXPECT_EQ(sensor.TrackColumn, 6);
    EXPECT_TRUE(sensor.ForReports);
    EXPECT_EQ(sensor.StatusColor, 0x1FFFFFFFu);
    EXPECT_EQ(sensor.StatusTextColor, 0x1FFFFFFFu);
    // A sensor's value counts as known from the start, the reverse of an output, whose Known
    // begins false.
    EXPECT_TRUE(sensor.ValueKnown);

    const TUsedDigSensorsInfo dig;
    EXPECT_EQ(dig.StateText0, QString::fromUtf8("Включен"));
    EXPECT_EQ(dig.StateText1, QString::fromUtf8("Выключен"));
    EXPECT_TRUE(dig.EventText0.isEmpty());

    const TGroupInfo group;
    EXPECT_EQ(group.Color, 0x00FFFFFFu);
    EXPECT_EQ(group.MapSymbol, 0);
    EXPECT_EQ(group.IconType, 0);
    EXPECT_EQ(group.MapTextTemplate, "%Name%");

    EXPECT_TRUE(TObjListElemInfo{}.ShowOnMap);
    EXPECT_EQ(TReactionInfo{}.DispMsgBgColor, 0x00FFFFFFu);
}

TEST(Records, TrackColumnOfSensor) {
    // The columns do not follow the order of the ids: 1001 takes 10, while 1002 and 1003 take 8
    // and 9. Ids 2000 to 2003 sit 8 columns above their 1000 counterparts, so 2001 gives 18. An id
    // outside both groups, such as 5 or 1004, falls to column 13.
    const std::pair<int, int> cases[] = {{1000, 7},  {1001, 10}, {1002, 8},  {1003, 9}, {2000, 15},
                                         {2001, 18}, {2002, 16}, {2003, 17}, {5, 13},   {1004, 13}};
    for (const auto &[id, column] : cases)
        EXPECT_EQ(TSensorInfo::TrackColumnFor(id), column) << id;
}

TEST(Records, PathContainerStartsSettledAndEmpty) {
    const TTrackContainer path;
    EXPECT_EQ(path.Color, 255u);
    EXPECT_TRUE(path.Visible);
    EXPECT_EQ(path.SensorItemMask, 3u);
    EXPECT_EQ(path.Percent.load(), 0);
    EXPECT_EQ(path.LoadState.load(), TTrackLoadState::NotLoaded);
    // Settled means that no load is under way, not that there are points: a path not yet loaded is
    // settled and empty.
    EXPECT_TRUE(path.IsSettled());
    EXPECT_TRUE(path.Points.empty());
    EXPECT_TRUE(path.Events.empty());
    EXPECT_EQ(path.MaxSpeed, 0.0f);
    EXPECT_EQ(path.DigSensors[3].StateText0, QString::fromUtf8("Включен"));
}

TEST(Records, LoadStatesThatHideThePointsFromReaders) {
    TTrackContainer path;
    // One container passes through the states in turn, so IsSettled must follow the current
    // LoadState and not remember an earlier one.
    const std::pair<TTrackLoadState, bool> cases[] = {{TTrackLoadState::Loading, false},
                                                      {TTrackLoadState::Analysing, false},
                                                      {TTrackLoadState::Ready, true},
                                                      {TTrackLoadState::NotLoaded, true}};
    for (const auto &[state, settled] : cases) {
        path.LoadState = state;
        EXPECT_EQ(path.IsSettled(), settled) << int(state);
    }
}

// The match is case-sensitive, so %name% stays as typed. Different placeholders are counted
// separately, which is why one template can have its make, model and number all filled in.
TEST(Records, MapTextReplacesTheFirstOccurrenceOfEachPlaceholder) {
    struct Case {
        const char *tpl;
        const char *expected;
    } cases[] = {
        {"%Name%", "Truck 7"},
        {"%Name% %Name%", "Truck 7 %Name%"},
        {"%Marka%/%Model% [%RegNum%]", "MAZ/5440 [A123BC]"},
        {"%name% %RegNum%%RegNum%", "%name% A123BC%RegNum%"},
        {"no placeholders", "no placeholders"},
    };
    TSMovePoint o;
    o.Name = "Truck 7";
    o.Marka = "MAZ";
    o.Model = "5440";
    o.RegNum = "A123BC";
    for (const Case &c : cases) {
        // The same object takes each template in turn, so UpdateMapText must build the text afresh
        // from MapTextTemplate and not from the previous MapText.
        o.MapTextTemplate = c.tpl;
        o.UpdateMapText();
        EXPECT_EQ(o.MapText, c.expected) << c.tpl;
    }
}

// The first pair of adjacent blanks divides make from model, and both are dropped. In "Volvo FH
// 460 6x4" the pair starts at index 8, so the single blanks on either side survive. A pair at the
// very start gives an empty make.
TEST(Records, MakeAndModelSplitAtTheFirstTwoBlanks) {
    struct Case {
        const char *model;
        const char *marka;
        const char *type;
    } cases[] = {
        {"MAZ  5440", "MAZ", "5440"},     // two blanks
        {"MAZ 5440", "", "MAZ 5440"},     // one blank: no make
        {"MAZ   5440", "MAZ", " 5440"},   // three blanks: the model keeps one
        {"Volvo FH  460 6x4", "Volvo FH", "460 6x4"},
        {"", "", ""},
        {"  Lonely", "", "Lonely"},
    };
    for (const Case &c : cases) {
        TSMovePoint o;
        // Without a pair of blanks the make must be cleared; a Marka that began empty would not
        // show whether that happened.
        o.Marka = "stale";
        o.SplitModel(c.model);
        EXPECT_EQ(o.Marka, c.marka) << c.model;
        EXPECT_EQ(o.Model, c.type) << c.model;
    }
}

TEST(Records, SummerNormMonths) {
    TSMovePoint o;
    // Four different norms reveal which field was read: Rash and Rash2 are the ordinary and summer
    // norms when the last argument is false, Rash_2 and Rash2_2 when it is true.
    o.Rash = 1;
    o.Rash2 = 2;
    o.Rash_2 = 3;
    o.Rash2_2 = 4;
    // Defaults 4 and 9: May to September take the summer norm.
    for (int month = 0; month <= 12; ++month) {
        // SummerStart itself is excluded and SummerEnd included: with 4 and 9, month 4 gives 1 and
        // month 9 gives 2. Month 0 takes the ordinary norm.
        const bool summer = month >= 5 && month <= 9;
        EXPECT_EQ(NormForMonth(o, month, false), summer ? 2.0f : 1.0f) << month;
        EXPECT_EQ(NormForMonth(o, month, true), summer ? 4.0f : 3.0f) << month;
    }
    // A summer that wraps over the new year: start 10, end 2 covers November to February.
    o.SummerStart = 10;
    o.SummerEnd = 2;
    for (int month = 1; month <= 12; ++month) {
        // With the start after the end, either half is enough: 11 and 12 pass by the first, 1 and
        // 2 by the second, and month 10 is still ordinary.
        const bool summer = month >= 11 || month <= 2;
        EXPECT_EQ(NormForMonth(o, month, false), summer ? 2.0f : 1.0f) << month;
    }
}
