// The demo fleet as the link sends it: frame kinds, events and their order.

#include "FrameReader.h"
#include "tests/support/TenObjectFleet.h"

#include "standin/generator/FleetCatalogue.h"
#include "standin/live/LiveFleet.h"
#include "standin/live/LiveRows.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace {

// Two days give every kind of event.
const LiveFleet &Fleet() {
    // Built on the first call and then shared by the tests, which only read it. The unit of
    // TDateTime is a day, so the added 0.5 means noon on 6 March.
    static const LiveFleet fleet(TenObjectFleet(EncodeDate(2024, 3, 4), 2), DateTimeToClock(EncodeDate(2024, 3, 6) + 0.5));
    return fleet;
}

FleetClock Clock(TDateTime t) { return DateTimeToClock(t); }

TEST(LiveFleet, EveryNewerPositionKindOccursAndFramesRiseInTimePerObject) {
    const LiveFleet &fleet = Fleet();
    // The frames come keyed by group, and value(1) gives an empty array if group 1 has none. The
    // position counts below would then fail.
    QByteArray bytes = fleet.FramesBetween(Clock(fleet.Model().From()), fleet.Horizon()).value(1);
    const auto frames = CutFrames(bytes);
    // CutFrames takes whole frames off the front of its argument, so anything left over would be a
    // broken or partial frame.
    EXPECT_TRUE(bytes.isEmpty()) << "whole frames only";
    QSet<quint16> types;
    std::map<quint64, double> lastTime;
    std::map<quint64, int> positions;
    for (const WireFrame &f : frames) {
        types.insert(f.Type());
        ASSERT_EQ(f.Bytes.right(2), ">>");
        const double t = f.F64(14);
        // An event may carry the same time as a position, so equal times are allowed. An object's
        // first frame is compared with 0, the map's default.
        EXPECT_GE(t, lastTime[f.Object()]) << "object " << f.Object();
        lastTime[f.Object()] = t;
        if (f.Type() != dtEvent)
            ++positions[f.Object()];
    }
    // Every object of the demo fleet measures its tank: none sends the oldest kind.
    EXPECT_EQ(types, (QSet<quint16>{dtEvent, dtPositionExt, dtPositionExt2, dtPositionExt3}));
    // Over the whole range each stored row must give exactly one position frame. An object without
    // rows passes with 0 on both sides.
    for (std::size_t i = 0; i < fleet.Size(); ++i)
        EXPECT_EQ(positions[fleet.Object(i).Id], int(fleet.Rows(i).size())) << i;
}

TEST(LiveFleet, EventsCarryTheCodesAndReactionsTheWorkstationReactsTo) {
    const LiveFleet &fleet = Fleet();
    std::map<std::pair<int, int>, int> seen;   // (code, reaction) -> count
    for (std::size_t i = 0; i < fleet.Size(); ++i) {
        for (const LinkEvent &e : LiveTimeline::Of(fleet.Object(i), fleet.Model().Track(i)).Events)
            ++seen[{e.Code, e.Reaction}];
    }
    // A code alone does not identify an event: ignition on and ignition off both have code 0, and
    // only the reaction tells them apart. That is why the counts are kept by pair.
    const std::pair<int, int> expected[] = {
        {0, IgnitionOnReaction}, {0, IgnitionOffReaction}, {1, DoorOpenReaction}, {1, DoorClosedReaction},
        {2, PumpOnReaction},     {2, PumpOffReaction},     {1000, RefuelReaction}, {100, NoLinkReaction},
        {550, IdleStartReaction}, {550, IdleEndReaction}, {200, SpeedingReaction}};
    for (const auto &e : expected)
        EXPECT_GT(seen[e], 0) << "code " << e.first << " reaction " << e.second;
    // A track may end while the object is still idling, which leaves a start without its end. That
    // can shift the difference by one per object, so the fleet's size is the limit.
    EXPECT_LE(std::abs(seen[{550, IdleStartReaction}] - seen[{550, IdleEndReaction}]), int(fleet.Size()))
        << "every idling that starts ends";
    for (const auto &[key, count] : seen)
        EXPECT_NE(key.second, 0) << "an event without reaction is not sent";
}

// Takes the first object that sends dtPositionExt3, checks the frame of each of its rows and
// returns. Reaching the end of the loop means that the fleet has no such object, which is a
// failure and not a silent pass.
TEST(LiveFleet, ThirdKindCarriesDriverIdleBitAndTheObjectsSensors) {
    const LiveFleet &fleet = Fleet();
    for (std::size_t i = 0; i < fleet.Size(); ++i) {
        if (LiveRows::FrameTypeOf(fleet.Object(i)) != dtPositionExt3)
            continue;
        QSet<quint32> drivers;
        bool idle = false;
        for (std::size_t r = 0; r < fleet.Rows(i).size(); ++r) {
            const WireFrame f{fleet.PositionFrame(i, r)};
            drivers.insert(f.U32(35));
            // The idle bit is the top bit of the byte at 34, whose low part holds the output. It
            // has to be set in at least one row, not in all of them.
            idle = idle || (f.U8(34) & 0x80);
            ASSERT_EQ(f.U16(39), fleet.Object(i).Sensors.size());
            const TrackRow &row = fleet.Rows(i)[r];
            // The valid bit of the frame must follow the row's own Nav, row by row.
            EXPECT_EQ(f.U8(33) >> 7, row.Nav ? 1 : 0);
        }
        EXPECT_GE(drivers.size(), 2u) << "a driver per day";
        EXPECT_FALSE(drivers.contains(0));
        EXPECT_TRUE(idle);
        return;
    }
    FAIL() << "no object of the third kind";
}

TEST(LiveFleet, AtLoginEachReportingObjectOfTheGroupGivesItsNewestPosition) {
    const LiveFleet &fleet = Fleet();
    // Noon of the second day, with rows still to come, so a frame taken from the end of the track
    // would fail the time check below.
    const FleetClock now = Clock(EncodeDate(2024, 3, 5) + 0.5);
    QByteArray bytes = fleet.NewestFrames(1, now);
    const auto frames = CutFrames(bytes);
    std::size_t reporting = 0;
    // Counts the objects with at least one row up to now. Each of them must give one frame, and an
    // object without rows gives none.
    for (std::size_t i = 0; i < fleet.Size(); ++i)
        reporting += fleet.RowsBetween(i, 0, now).empty() ? 0 : 1;
    EXPECT_EQ(frames.size(), reporting);
    EXPECT_LT(reporting, fleet.Size()) << "the silent object sends nothing";
    for (const WireFrame &f : frames)
        EXPECT_LE(f.F64(14), EncodeDate(2024, 3, 5) + 0.5);
    EXPECT_TRUE(fleet.NewestFrames(2, now).isEmpty()) << "another group";
}

// The kind a tracker sends follows what it measures: the oldest kind has no
// room for a tank level.
TEST(LiveRows, AnObjectsSensorsChooseItsPositionKind) {
    // Makes an object with just what the choice of kind may depend on: its sensor ids and the
    // volume of a second tank.
    const auto object = [](std::vector<int> sensors, int secondTank = 0) {
        FleetObject o;
        for (int id : sensors)
            o.Sensors.push_back({id, id < 1000 ? 2 : 3, "", "", 0, 0, 1});
        o.FuelVol2 = secondTank;
        return o;
    };
    struct Case {
        const char *name;
        FleetObject object;
        quint16 kind;
    };
    // The supply sensor 1000 alone keeps the oldest kind, while 1001 and 1002 call for
    // dtPositionExt. The reefer is the van with sensor 10 added, and that one sensor moves it to
    // dtPositionExt3.
    const Case cases[] = {
        {"two switches", object({1, 2}), dtPosition},
        {"a switch and the supply", object({1, 1000}), dtPosition},
        {"a car with one tank sensor", object({1, 1000, 1001, 1002}), dtPositionExt},
        {"a van", object({1, 2, 1000, 1001, 1002}), dtPositionExt},
        {"a reefer", object({1, 2, 10, 1000, 1001, 1002}), dtPositionExt3},
        {"a tanker", object({1, 3, 1000, 1001, 1002, 2000, 2001, 2002}, 8000), dtPositionExt2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LiveRows::FrameTypeOf(c.object), c.kind) << c.name;
}

TEST(LiveRows, DigitalSensorsGiveTheirBitsValueAndLevelsTheirColumns) {
    TrackRow row;
    row.Switches = IgnitionBit | PumpBit;
    row.Fuel1 = 30;
    row.Fuel2 = 12;
    row.Pow = 24.5f;
    row.UnivIn1 = -15;
    // The last number of a switch sensor picks its bit, counted from 1: the pump's 3 gives the
    // value 4, not 1. The door's bit is not set in this row, so its value is 0.
    const Sensor pump{3, 2, "", "", 0, 0, 3}, door{2, 2, "", "", 0, 0, 2}, cold{10, 1, "", "", 0, 0, 1};
    EXPECT_EQ(LiveRows::SensorValue(pump, row), 4);
    EXPECT_EQ(LiveRows::SensorValue(door, row), 0);
    EXPECT_EQ(LiveRows::SensorValue(cold, row), -15);
    // Sensor 1001 is the sum of both levels, 30 + 12 = 42.
    EXPECT_EQ(LiveRows::SensorValue({1001, 3, "", "", 0, 0, 1}, row), 42);
    EXPECT_EQ(LiveRows::SensorValue({1000, 3, "", "", 0, 0, 1}, row), 24.5f);
}

TEST(LiveRows, AKnownRowLandsAtTheWireOffsetsOfEveryKind) {
    TrackRow row;
    row.RegTime = EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 15);
    row.X = 37.61;
    row.Y = 55.75;
    row.Vel = 47.6f;
    row.Cur = 123;
    row.Nav = 1;
    row.Pow = 27.5f;
    row.Pow2 = 26.5f;
    row.Fuel1 = 110;
    row.Fuel2 = 90;
    row.Fuel1_2 = 5000;
    row.UnivIn1 = -16.5f;
    row.Switches = IgnitionBit | DoorBit;
    FleetObject object;
    object.Id = 77;
    object.Sensors = {{1, 2, "", "", 0, 0, 1}, {2, 2, "", "", 0, 0, 2}, {10, 1, "", "", 0, 0, 1},
                      {1000, 3, "", "", 0, 0, 1}, {1002, 3, "", "", 0, 0, 1}};
    // One position serves all four kinds below, so a difference between the frames comes from the
    // encoding alone. The idle state and driver 4242 are passed in, as they are not set in the
    // row.
    const LinkPosition position = LiveRows::PositionOf(object, row, true, 4242);
    const auto frame = [&](quint16 type) { return WireFrame{LinkFrames::Position(type, object.Id, position)}; };
    for (quint16 type : {dtPosition, dtPositionExt, dtPositionExt2, dtPositionExt3}) {
        const WireFrame f = frame(type);
        EXPECT_EQ(f.Object(), 77u);
        EXPECT_DOUBLE_EQ(f.F64(14), row.RegTime) << type;
        EXPECT_FLOAT_EQ(f.F32(22), 37.61f);
        EXPECT_FLOAT_EQ(f.F32(26), 55.75f);
    }
    const WireFrame older = frame(dtPosition);
    EXPECT_FLOAT_EQ(older.F32(30), 1) << "ignition's bit";
    EXPECT_FLOAT_EQ(older.F32(34), 2) << "door's bit";
    // The speed of 47.6 is rounded to the nearest whole number, not cut to 47.
    EXPECT_EQ(older.U16(50), 48);
    // A course of 123 fits into one byte as whole degrees. The newer kinds scale it, so there it
    // is compared with a tolerance.
    EXPECT_EQ(older.U8(52), 123);
    // Only the valid bit is checked, because the test sets no satellite count of its own.
    EXPECT_GE(older.U8(54), 0x80);
    const WireFrame ext = frame(dtPositionExt);
    EXPECT_FLOAT_EQ(ext.F32(30), 27.5f);
    EXPECT_FLOAT_EQ(ext.F32(34), 110);
    EXPECT_FLOAT_EQ(ext.F32(38), 90);
    EXPECT_FLOAT_EQ(ext.F32(42), -16.5f);
    EXPECT_EQ(ext.U8(58), IgnitionBit | DoorBit);
    EXPECT_EQ(ext.U16(59), 48);
    EXPECT_NEAR(ext.U8(61) * 1.41176470588235 + 0.5, 123, 1.42);
    const WireFrame two = frame(dtPositionExt2);
    // With a second supply voltage in the frame, the levels move on: offset 34 holds Pow2 here,
    // where dtPositionExt has the first level.
    EXPECT_FLOAT_EQ(two.F32(34), 26.5f);
    EXPECT_FLOAT_EQ(two.F32(46), 5000);
    EXPECT_EQ(two.U8(70), IgnitionBit | DoorBit);
    const WireFrame items = frame(dtPositionExt3);
    EXPECT_EQ(items.U8(34), 0x80) << "idle, output off";
    EXPECT_EQ(items.U32(35), 4242u);
    ASSERT_EQ(items.U16(39), 5);
    // The items keep the order of the object's sensors. The switches give their bits' values, 1
    // and 2, and sensor 1002 gives the first level alone, 110.
    const std::pair<qint32, float> expected[] = {{1, 1}, {2, 2}, {10, -16.5f}, {1000, 27.5f}, {1002, 110}};
    for (int i = 0; i < 5; ++i) {
        // Items are 12 bytes apart, so the last one, i = 4, has its id at 89 and its value at 97.
        EXPECT_EQ(items.I32(41 + 12 * i), expected[i].first);
        EXPECT_FLOAT_EQ(items.F32(49 + 12 * i), expected[i].second);
    }
}

} // namespace
