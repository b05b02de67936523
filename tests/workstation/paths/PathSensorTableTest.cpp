/*
 * Checks how the ticked sensors of an object become the column, bit and text slots of a path. The
 * fixture fills one object with sensors of three kinds, derives the entry list from it and adds
 * texts for two reactions. Tests tick entries by sensor identifier through Checked and pass the
 * flags to PathSensorTable together with that same list, since flags and entries are matched by
 * index.
 */
#include "workstation/paths/PathSensorTable.h"

#include "workstation/core/TrackRecords.h"

#include <gtest/gtest.h>

namespace {

TSensorInfo Sensor(const QString &name, quint8 kind, int mappedIn = 0, int column = 6, int reaction0 = 0,
                   int reaction1 = 0) {
    TSensorInfo sensor;
    sensor.Name = name;
    sensor.SType = kind;
    sensor.MappedIn = mappedIn;
    sensor.TrackColumn = column;
    sensor.Reaction0 = reaction0;
    sensor.Reaction1 = reaction1;
    return sensor;
}

struct PathSensorTableTest : ::testing::Test {
    PathSensorTableTest() {
        object.Sensors[1] = Sensor("In 1", 1, 1);
        object.Sensors[2] = Sensor("In 2", 1, 2);
        object.Sensors[3] = Sensor("Door", 2, 5, 6, 40, 41);
        // The last two numbers are keys into the reaction map filled below: 40 supplies the texts
        // for state 0 and 41 those for state 1.
        object.Sensors[4] = Sensor("Pump", 2, 7, 6, 99, 0); // no such reactions
        object.Sensors[1000] = Sensor("Voltage", 3, 0, 7);
        object.Sensors[1001] = Sensor("Level", 3, 0, 10);
        object.Sensors[1002] = Sensor("Probe", 3, 0, 8);
        // Runs once the object's sensors are complete, because the entries are derived from them.
        entries = PathSensorEntries::Build(object);
        reactions[40].StateMsgText = "Closed";
        reactions[40].DispMsgText = "Door closed";
        reactions[41].StateMsgText = "Open";
        reactions[41].DispMsgText = "Door opened";
    }

    // The entries 2.. checked by the sensor identifiers given.
    std::vector<bool> Checked(std::initializer_list<unsigned> ids) const {
        std::vector<bool> checked(entries.size(), true); // the two fixed charts are no sensors
        for (size_t i = PathSensorEntries::FixedEntries; i < entries.size(); ++i)
            checked[i] = std::find(ids.begin(), ids.end(), entries[i].SensorId) != ids.end();
        return checked;
    }

    TSMovePoint object;
    std::vector<TPathSensorEntry> entries;
    TReactionInfoMap reactions;
};

} // namespace

TEST_F(PathSensorTableTest, EachKindTakesItsColumnOrBitInListOrder) {
    TTrackContainer path;
    // Unused slots must come back as 0, so a Build that wrote just the ticked sensors would leave
    // 77 in the last two.
    path.AnalogColumns.fill(77); // left over from an earlier request
    PathSensorTable::Build(path, object, entries, Checked({1, 2, 3, 4, 1000, 1001}), reactions);
    EXPECT_EQ(path.AnalogCount, 4);
    // The two sensors of kind 1 give 12 and 11 for inputs 1 and 2, while Voltage and Level of kind
    // 3 give their own track columns, 7 and 10.
    EXPECT_EQ(path.AnalogColumns, (std::array<int, 6>{12, 11, 7, 10, 0, 0}));
    ASSERT_EQ(path.DigitalCount, 2);
    // Sensors of kind 2 store their input number: 5 for Door and 7 for Pump. DigSensors uses the
    // same index, so slot 0 describes Door.
    EXPECT_EQ(path.DigitalBits, (std::array<int, 6>{5, 7, 0, 0, 0, 0}));
    const TUsedDigSensorsInfo &door = path.DigSensors[0];
    EXPECT_EQ(door.Name, "Door");
    EXPECT_EQ(door.SensorId, 3);
    EXPECT_EQ(door.StateText0, "Closed");
    EXPECT_EQ(door.EventText0, "Door closed");
    EXPECT_EQ(door.StateText1, "Open");
    EXPECT_EQ(door.EventText1, "Door opened");
    // A fresh object supplies the expected default texts, so the test holds no copy of them.
    const TUsedDigSensorsInfo defaults;
    EXPECT_EQ(path.DigSensors[1].StateText0, defaults.StateText0) << "no reaction keeps the default texts";
    EXPECT_EQ(path.DigSensors[1].StateText1, defaults.StateText1);
    EXPECT_EQ(path.DigSensors[2].Name, "");
}

// Level in column 10 and Probe in column 8 each bring the events, while Voltage in column 7 does
// not, although it is of the same kind. Digital sensors have no effect.
TEST_F(PathSensorTableTest, FuelEventsFollowACheckedLevelSensor) {
    const struct {
        std::initializer_list<unsigned> ids;
        bool shows;
    } cases[] = {{{}, false}, {{1000}, false}, {{1001}, true}, {{1002}, true}, {{1, 3}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(PathSensorTable::ShowsFuelEvents(object, entries, Checked(c.ids)), c.shows);
}

TEST_F(PathSensorTableTest, NeverWritesBeyondThePathsSlots) {
    TSMovePoint many;
    for (unsigned id = 1; id <= 8; ++id)
        many.Sensors[id] = Sensor(QString::number(id), 2, int(id));
    // Replaces the fixture's entries, as the flags passed to Build must have one element for each
    // entry.
    entries = PathSensorEntries::Build(many);
    TTrackContainer path;
    PathSensorTable::Build(path, many, entries, std::vector<bool>(entries.size(), true), reactions);
    EXPECT_EQ(path.DigitalCount, TTrackContainer::MaxDigitalSlots);
    // Eight sensors are ticked but just the first four in list order are stored. The array has
    // room for six, so the limit is the slot count and not the array's size.
    EXPECT_EQ(path.DigitalBits, (std::array<int, 6>{1, 2, 3, 4, 0, 0}));
}
