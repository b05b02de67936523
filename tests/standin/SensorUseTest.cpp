// The sensor-use procedures over the fixture fleet written into a copy of
// the stand-in database, through the workstation's own statements.

#include "FleetTestSupport.h"
#include "StandinDatabase.h"

#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetCatalogue.h"
#include "standin/generator/FleetWriter.h"
#include "workstation/core/ServerSql.h"

namespace {

// Writes the track of a generated truck into the database, reads sensor uses back through the
// workstation's statements and compares them with the events the generator recorded. The same
// model supplies both sides: SetUp writes its catalogue and track, and Switches picks the expected
// ignition changes from its event list. Uses and Names query in a read-only transaction that SetUp
// opens after the writer has committed.
TDateTime At(int hour) { return EncodeDate(2024, 3, 5) + EncodeTime(hour, 0, 0); }

struct SensorUse {
    TDateTime time;
    int code;
    // The duration is in days, like a difference of two times: one hour is 1/24, about 0.0417.
    double lon, lat, duration;
};

class SensorUseTest : public StandinDatabase {
protected:
    void SetUp() override {
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        FleetWriter writer(*session);
        // The catalogue comes before the track, whose rows belong to one of its objects.
        writer.ReplaceCatalogue(model.Catalogue());
        writer.WriteTrack(Truck().Id, model.Track(FixtureFleet::TruckIndex).Rows);
        writer.Commit();
        read = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadOnlyReadCommitted);
    }

    // The same index picks the object here and its track in the model, so the two always belong
    // together.
    const FleetObject &Truck() const { return model.Catalogue().Objects[FixtureFleet::TruckIndex]; }

    std::vector<SensorUse> Uses(int sensorId, TDateTime from = At(6), TDateTime to = At(12)) {
        DbQuery query(session.get(), read.get());
        query.SetSQL(ServerSql::SensorUseEvents);
        query.ParamByName("DATA_FROM").SetAsDateTime(from);
        query.ParamByName("DATA_TO").SetAsDateTime(to);
        query.ParamByName("OBJ_ID").SetAsInt64(qint64(Truck().Id));
        query.ParamByName("SENS_ID").SetAsInteger(sensorId);
        EXPECT_TRUE(query.Open());
        std::vector<SensorUse> uses;
        for (; !query.Eof(); query.Next())
            uses.push_back({query.FieldByName("O_TIME").AsDateTime(), query.FieldByName("O_EVENTID").AsInteger(),
                            query.FieldByName("O_X").AsFloat(), query.FieldByName("O_Y").AsFloat(),
                            query.FieldByName("DURATION").AsFloat()});
        return uses;
    }

    QStringList Names(int sensorId) {
        DbQuery query(session.get(), read.get());
        query.SetSQL(ServerSql::SensorEventNames);
        query.ParamByName("OBJID").SetAsInt64(qint64(Truck().Id));
        query.ParamByName("SENS_ID").SetAsInteger(sensorId);
        EXPECT_TRUE(query.Open());
        QStringList names;
        for (; !query.Eof(); query.Next())
            names << query.FieldByName("EVENTON").AsString() + " / " + query.FieldByName("EVENTOFF").AsString();
        return names;
    }

    // The ignition changes the generator recorded in the window.
    std::vector<FleetEvent> Switches(TDateTime from, TDateTime to) const {
        std::vector<FleetEvent> switches;
        // Both ends of the window count. The order of the model's list is kept, and the test pairs
        // it with the query's rows by position.
        for (const FleetEvent &e : model.Track(FixtureFleet::TruckIndex).Events)
            if ((e.Kind == FleetEventKind::IgnitionOn || e.Kind == FleetEventKind::IgnitionOff) && e.Start >= from &&
                e.Start <= to)
                switches.push_back(e);
        return switches;
    }

    const FleetModel model = FleetModel::Fixture();
    std::unique_ptr<DbConnection> session;
    std::unique_ptr<DbTransaction> read;
};

} // namespace

TEST_F(SensorUseTest, EngineAndIgnitionSensorGiveTheRecordedSwitches) {
    const std::vector<FleetEvent> switches = Switches(At(6), At(12));
    // Two switches at least, so that one duration ends at a switch and not at the end of the
    // window.
    ASSERT_GE(switches.size(), 2u);
    const struct {
        // Two sensors report the same ignition under different codes, so both must match the one
        // list of switches.
        int sensorId, on, off;
    } sources[] = {{1000, 8, 9}, {1, IgnitionOnReaction, IgnitionOffReaction}};
    for (const auto &source : sources) {
        const std::vector<SensorUse> uses = Uses(source.sensorId);
        // Must stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(uses.size(), switches.size()) << source.sensorId;
        for (std::size_t i = 0; i < uses.size(); ++i) {
            const bool on = switches[i].Kind == FleetEventKind::IgnitionOn;
            // Times may differ by a millisecond, a thousandth of OneSecond.
            EXPECT_NEAR(uses[i].time, switches[i].Start, OneSecond / 1000) << i;
            EXPECT_EQ(uses[i].code, on ? source.on : source.off) << i;
            // A state lasts until the next switch, the last one until the window ends. With on at
            // 8:00 and off at 10:30, the durations up to 12:00 are 2.5 and 1.5 hours.
            const TDateTime next = i + 1 < uses.size() ? switches[i + 1].Start : At(12);
            EXPECT_NEAR(uses[i].duration, next - switches[i].Start, OneSecond / 1000) << i;
            // 0.0001 degrees is about 11 metres of latitude.
            EXPECT_NEAR(uses[i].lon, switches[i].Lon, 1e-4) << i;
            EXPECT_NEAR(uses[i].lat, switches[i].Lat, 1e-4) << i;
        }
    }
    // The output keeps no history; an unknown source has none.
    EXPECT_TRUE(Uses(300).empty());
    EXPECT_TRUE(Uses(77).empty());
}

TEST_F(SensorUseTest, StateNamesOfTheSources) {
    EXPECT_EQ(Names(1000), QStringList{QString::fromUtf8("Двигатель включен / Двигатель выключен")});
    // EVENTON is REACTION_0's text: the code the report counts as on.
    EXPECT_EQ(Names(1), QStringList{QString::fromUtf8("Зажигание включено / Зажигание выключено")});
    // This source has names for its states although it returned no uses above.
    EXPECT_EQ(Names(300), QStringList{QString::fromUtf8("Выход включен / Выход выключен")});
    EXPECT_TRUE(Names(77).isEmpty());
}
