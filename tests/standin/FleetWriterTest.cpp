// The generated fleet written into a copy of the stand-in database and read
// back through the workstation's own statements.

#include "FleetTestSupport.h"
#include "StandinDatabase.h"
#include "TrackQuery.h"

#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetWriter.h"
#include "workstation/core/ServerSql.h"

namespace {

class FleetWriterTest : public StandinDatabase {
protected:
    void SetUp() override {
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        read = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadOnlyReadCommitted);
    }

    void Write(const FleetModel &model) {
        FleetWriter writer(*session);
        writer.ReplaceCatalogue(model.Catalogue());
        for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i)
            writer.WriteTrack(model.Catalogue().Objects[i].Id, model.Track(i).Rows);
        writer.Commit();
    }

    std::unique_ptr<DbQuery> Query(const char *sql) {
        auto query = std::make_unique<DbQuery>(session.get(), read.get());
        query->SetSQL(QString::fromUtf8(sql));
        return query;
    }

    std::vector<TrackRow> TrackRows(quint64 objectId, TDateTime from, TDateTime to) {
        return LoaderTrackRows(*session, *read, objectId, from, to);
    }

    int Register(const QString &login, const QString &password, int *groupId = nullptr) {
        DbTransaction write(session.get(), DbIsolation::ReadWriteSnapshot);
        DbQuery query(session.get(), &write);
        query.SetSQL(ServerSql::RegisterDispatcher);
        query.ParamByName("DISP_ID").SetAsString(login);
        query.ParamByName("PSSWORD").SetAsString(password);
        query.ParamByName("VERSION").SetAsString("5.0");
        EXPECT_TRUE(query.Open());
        const int rez = query.FieldByName("REZ").AsInteger();
        if (groupId)
            *groupId = query.FieldByName("G_ID").AsInteger();
        query.Close();
        write.Commit();
        return rez;
    }

    std::unique_ptr<DbConnection> session;
    std::unique_ptr<DbTransaction> read;
};

} // namespace

TEST_F(FleetWriterTest, FixtureRefuelAndDepotParkingComeBackThroughTheTrackQuery) {
    const FleetModel model = FleetModel::Fixture();
    Write(model);
    const FleetObject &truck = model.Catalogue().Objects[FixtureFleet::TruckIndex];

    const auto rows = TrackRows(truck.Id, FixtureFleet::Start(), FixtureFleet::End());
    ASSERT_EQ(rows.size(), model.Track(FixtureFleet::TruckIndex).Rows.size());
    const TInterestPointList events = PathEvents(rows, truck, FixtureFleet::Start(), FixtureFleet::End());
    const auto seen = OfKinds(events, {ikRefuelling, ikLossOfFuel});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Kind, ikRefuelling);
    EXPECT_NEAR(seen[0].Value, FixtureFleet::RefuelLitres, 2.0);
    EXPECT_LE(seen[0].StartTime, FixtureFleet::RefuelStart());
    EXPECT_GT(seen[0].StartTime, FixtureFleet::RefuelStart() - 10 * OneMinute);
    EXPECT_EQ(seen[1].Kind, ikLossOfFuel);
    EXPECT_NEAR(seen[1].Value, FixtureFleet::DrainLitres, 2.0);

    // The depot parking: standing with the ignition off from 06:00, the
    // ignition on at 07:00 and the first moving row a minute later.
    const auto depot = TrackRows(truck.Id, FixtureFleet::Start(), FixtureFleet::DepotDeparture() + 2 * OneMinute);
    std::size_t firstMoving = 0;
    while (firstMoving < depot.size() && depot[firstMoving].Vel == 0)
        ++firstMoving;
    ASSERT_LT(firstMoving, depot.size());
    EXPECT_GE(depot[firstMoving].RegTime, FixtureFleet::DepotDeparture() + OneMinute);
    EXPECT_LT(depot[firstMoving].RegTime, FixtureFleet::DepotDeparture() + 2 * OneMinute);
    for (std::size_t i = 0; i < firstMoving; ++i)
        EXPECT_EQ(bool(depot[i].Switches & IgnitionBit), depot[i].RegTime >= FixtureFleet::DepotDeparture());
}

TEST_F(FleetWriterTest, EveryGeneratedHourComesBackWholeAndInTimeOrder) {
    const FleetModel model = FleetModel::Demo(SmallDemo(4, 5, 1));
    Write(model);
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const ObjectTrack track = model.Track(i);
        std::size_t fetched = 0;
        for (TDateTime hour = std::floor(model.From() * 24) / 24; hour < model.Until(); hour += OneHour) {
            const auto rows = TrackRows(model.Catalogue().Objects[i].Id, hour, hour + OneHour);
            for (std::size_t r = 1; r < rows.size(); ++r)
                ASSERT_GT(rows[r].RegTime, rows[r - 1].RegTime);
            for (const TrackRow &row : rows) {
                const TrackRow &expected = track.Rows[fetched++];
                ASSERT_EQ(DateTimeToClock(row.RegTime), DateTimeToClock(expected.RegTime));
                ASSERT_EQ(row.X, expected.X);
                ASSERT_EQ(row.Nav, expected.Nav);
                ASSERT_EQ(row.Switches, expected.Switches);
            }
        }
        EXPECT_EQ(fetched, track.Rows.size());
    }
}

TEST_F(FleetWriterTest, DemoDispatcherSeesTheDemoFleetAndTheSqlFixtureStays) {
    const FleetModel model = FleetModel::Fixture();
    Write(model);
    int groupId = 0;
    EXPECT_EQ(Register("demo", "demo", &groupId), 1);
    EXPECT_EQ(groupId, 1);
    EXPECT_EQ(Register("DEMO", "wrong"), -1);
    EXPECT_EQ(Register("DEMO_BLOCKED", "blocked"), 5);
    EXPECT_EQ(Register("NORTH", QString::fromUtf8("Север-1")), 1) << "the SQL fixture fleet is left alone";

    auto objects = Query(ServerSql::ObjectList);
    objects->ParamByName("DNAME").SetAsString(model.Catalogue().Dispatchers[0].DisplayName);
    ASSERT_TRUE(objects->Open());
    QStringList names;
    for (; !objects->Eof(); objects->Next())
        names << objects->FieldByName("GROUP_NAME").AsString();
    objects->Close();
    EXPECT_EQ(names.size(), FixtureFleet::ObjectCount);

    const FleetObject &truck = model.Catalogue().Objects[FixtureFleet::TruckIndex];
    auto sensors = Query(ServerSql::ObjectSensors);
    sensors->ParamByName("OBJ_ID").SetAsInt64(qint64(truck.Id));
    ASSERT_TRUE(sensors->Open());
    int sensorCount = 0;
    for (; !sensors->Eof(); sensors->Next())
        ++sensorCount;
    sensors->Close();
    EXPECT_EQ(sensorCount, int(truck.Sensors.size()));

    auto drivers = Query(ServerSql::Drivers);
    drivers->ParamByName("GR_ID").SetAsInteger(1);
    ASSERT_TRUE(drivers->Open());
    ASSERT_FALSE(drivers->Eof());
    EXPECT_EQ(drivers->FieldByName("PHOTO").AsBytes(), model.Catalogue().Drivers[0].Photo);
    drivers->Close();
    read->Commit();
}

TEST_F(FleetWriterTest, ASecondRunReplacesTheFirstAndMovesTheChangeCounters) {
    const FleetModel model = FleetModel::Fixture();
    Write(model);
    Write(model);
    const FleetObject &truck = model.Catalogue().Objects[FixtureFleet::TruckIndex];
    EXPECT_EQ(TrackRows(truck.Id, FixtureFleet::Start(), FixtureFleet::End()).size(),
              model.Track(FixtureFleet::TruckIndex).Rows.size());
    auto counters = Query("select REACT_CHID, OBJ_CHID from DISP_GROUPS where G_ID = 1");
    ASSERT_TRUE(counters->Open());
    EXPECT_EQ(counters->Field(0).AsInteger(), 2);
    EXPECT_EQ(counters->Field(1).AsInteger(), 2);
    counters->Close();
    read->Commit();
}
