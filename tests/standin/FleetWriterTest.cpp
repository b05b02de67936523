// The generated fleet written into a copy of the stand-in database and read
// back through the workstation's own statements.

#include "FleetTestSupport.h"
#include "StandinDatabase.h"
#include "TrackQuery.h"

#include "standin/generator/EventRows.h"
#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetWriter.h"
#include "standin/generator/TrackWriters.h"
#include "workstation/core/ServerSql.h"

namespace {

// The tests write a generated model to the database, most of them through Write, and compare what
// comes back with that model. The expected side calls Track again for the same index, so the
// checks rest on the model giving equal rows each time. The shared state is session, the
// connection, and read, a read-only transaction under it that serves Query and TrackRows. Writes
// are committed before they are read, which is what lets read see them.
class FleetWriterTest : public StandinDatabase {
protected:
    // The base class goes first and the transaction last: read is built on the raw pointer of
    // session, so the connection has to exist before it.
    void SetUp() override {
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        read = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadOnlyReadCommitted);
    }

    // The catalogue is replaced before any track, so that rows and events are written under object
    // ids already in place. There is one Commit, after the last object.
    void Write(const FleetModel &model) {
        FleetWriter writer(*session);
        writer.ReplaceCatalogue(model.Catalogue());
        for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
            // Held in a variable so that the rows and the events written for an object come from
            // one and the same track.
            const ObjectTrack track = model.Track(i);
            writer.WriteTrack(model.Catalogue().Objects[i].Id, track.Rows);
            writer.WriteEvents(model.Catalogue().Objects[i], track);
        }
        writer.Commit();
    }

    // The query is returned unopened, for the caller to bind its parameters and open it. It holds
    // raw pointers to session and read, so it must not outlive the fixture.
    std::unique_ptr<DbQuery> Query(const char *sql) {
        auto query = std::make_unique<DbQuery>(session.get(), read.get());
        query->SetSQL(QString::fromUtf8(sql));
        return query;
    }

    std::vector<TrackRow> TrackRows(quint64 objectId, TDateTime from, TDateTime to) {
        return LoaderTrackRows(*session, *read, objectId, from, to);
    }

    // Returns the statement's REZ column, and G_ID through groupId when a pointer is given. It
    // needs a writing transaction of its own because read is read-only.
    int Register(const QString &login, const QString &password, int *groupId = nullptr) {
        DbTransaction write(session.get(), DbIsolation::ReadWriteSnapshot);
        DbQuery query(session.get(), &write);
        query.SetSQL(ServerSql::RegisterDispatcher);
        query.ParamByName("DISP_ID").SetAsString(login);
        query.ParamByName("PSSWORD").SetAsString(password);
        query.ParamByName("VERSION").SetAsString("5.0");
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void; a
        // failed open is reported and the function goes on.
        EXPECT_TRUE(query.Open());
        // The columns are taken while the query is still open; closing it and committing come
        // after.
        const int rez = query.FieldByName("REZ").AsInteger();
        if (groupId)
            *groupId = query.FieldByName("G_ID").AsInteger();
        query.Close();
        write.Commit();
        return rez;
    }

    // Members are destroyed in reverse order, so read ends before the connection it points to.
    // Keep session declared first.
    std::unique_ptr<DbConnection> session;
    std::unique_ptr<DbTransaction> read;
};

} // namespace

TEST_F(FleetWriterTest, FixtureRefuelAndDepotParkingComeBackThroughTheTrackQuery) {
    const FleetModel model = FleetModel::Fixture();
    Write(model);
    const FleetObject &truck = model.Catalogue().Objects[FixtureFleet::TruckIndex];

    const auto rows = TrackRows(truck.Id, FixtureFleet::Start(), FixtureFleet::End());
    // The row count is settled first, so that a wrong event below points to the analysis or to the
    // rows' values and not to missing rows.
    ASSERT_EQ(rows.size(), model.Track(FixtureFleet::TruckIndex).Rows.size());
    const TInterestPointList events = PathEvents(rows, truck, FixtureFleet::Start(), FixtureFleet::End());
    // OfKinds keeps the order of the events, so the two indexes also check that the refuelling
    // comes before the loss.
    const auto seen = OfKinds(events, {ikRefuelling, ikLossOfFuel});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Kind, ikRefuelling);
    // PathEvents runs with the level changes smoothed, so the volume is compared within 2 litres
    // and not exactly.
    EXPECT_NEAR(seen[0].Value, FixtureFleet::RefuelLitres, 2.0);
    // The analysis may place the start earlier than the announced moment, by less than ten
    // minutes, but not later.
    EXPECT_LE(seen[0].StartTime, FixtureFleet::RefuelStart());
    EXPECT_GT(seen[0].StartTime, FixtureFleet::RefuelStart() - 10 * OneMinute);
    EXPECT_EQ(seen[1].Kind, ikLossOfFuel);
    EXPECT_NEAR(seen[1].Value, FixtureFleet::DrainLitres, 2.0);

    // The depot parking: standing with the ignition off from 06:00, the
    // ignition on at 07:00 and the first moving row a minute later.
    const auto depot = TrackRows(truck.Id, FixtureFleet::Start(), FixtureFleet::DepotDeparture() + 2 * OneMinute);
    std::size_t firstMoving = 0;
    // The size check ends the loop when no row moves; the assertion after it then fails before the
    // index is used.
    while (firstMoving < depot.size() && depot[firstMoving].Vel == 0)
        ++firstMoving;
    ASSERT_LT(firstMoving, depot.size());
    EXPECT_GE(depot[firstMoving].RegTime, FixtureFleet::DepotDeparture() + OneMinute);
    EXPECT_LT(depot[firstMoving].RegTime, FixtureFleet::DepotDeparture() + 2 * OneMinute);
    // The bit has to change exactly at the departure: a standing row at 06:59 must have it clear,
    // and one at 07:00 must have it set.
    for (std::size_t i = 0; i < firstMoving; ++i)
        EXPECT_EQ(bool(depot[i].Switches & IgnitionBit), depot[i].RegTime >= FixtureFleet::DepotDeparture());
}

TEST_F(FleetWriterTest, EveryGeneratedHourComesBackWholeAndInTimeOrder) {
    const FleetModel model = FleetModel::Demo(SmallDemo(4, 5, 1));
    Write(model);
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const ObjectTrack track = model.Track(i);
        std::size_t fetched = 0;
        // Times count in days, so the start is rounded down to a whole hour: 15:20 would become
        // 15:00. Neighbouring queries share a bound, and a row returned by both would throw the
        // comparison below out of step.
        for (TDateTime hour = std::floor(model.From() * 24) / 24; hour < model.Until(); hour += OneHour) {
            const auto rows = TrackRows(model.Catalogue().Objects[i].Id, hour, hour + OneHour);
            // The comparison is strict, so two rows with the same time fail as well.
            for (std::size_t r = 1; r < rows.size(); ++r)
                ASSERT_GT(rows[r].RegTime, rows[r - 1].RegTime);
            for (const TrackRow &row : rows) {
                // The counter runs on across the hours, so the hourly results joined together must
                // match the track row by row.
                const TrackRow &expected = track.Rows[fetched++];
                ASSERT_EQ(DateTimeToClock(row.RegTime), DateTimeToClock(expected.RegTime));
                ASSERT_EQ(row.X, expected.X);
                ASSERT_EQ(row.Nav, expected.Nav);
                ASSERT_EQ(row.Switches, expected.Switches);
            }
        }
        // Catches rows missing at the end of the track, which the comparisons inside the loop
        // would not notice.
        EXPECT_EQ(fetched, track.Rows.size());
    }
}

// Writers at once, with nobody following their progress (a program that
// makes a fleet for itself): every track is written and the call returns.
TEST_F(FleetWriterTest, ParallelTrackWritersWithoutAProgressHandlerWriteEveryTrack) {
    const FleetModel model = FleetModel::Demo(SmallDemo(5, 4, 1));
    FleetWriter writer(*session);
    writer.ReplaceCatalogue(model.Catalogue());
    // TrackWriters is given the path and the settings, not this session. The catalogue is
    // committed first because uncommitted rows would be hidden from any other connection.
    writer.Commit();
    TrackWriters tracks(model, path, settings.Workstation(), 2);
    const qint64 written = tracks.Write(writer);
    writer.Commit();
    qint64 expected = 0;
    // The expected total is summed from the model, so the returned count is checked apart from the
    // rows read back for each object.
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        const auto rows = TrackRows(model.Catalogue().Objects[i].Id, model.From(), model.Until());
        EXPECT_EQ(rows.size(), model.Track(i).Rows.size()) << i;
        expected += qint64(model.Track(i).Rows.size());
    }
    EXPECT_EQ(written, expected);
}

TEST_F(FleetWriterTest, DemoDispatcherSeesTheDemoFleetAndTheSqlFixtureStays) {
    const FleetModel model = FleetModel::Fixture();
    Write(model);
    // Starts at 0 so that the 1 expected below can only have come from the query.
    int groupId = 0;
    // The result is 1 for an accepted login, -1 for a wrong password and 5 for the blocked
    // account.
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
    sensors->ParamByName("DNAME").SetAsString(model.Catalogue().Dispatchers[0].DisplayName);
    ASSERT_TRUE(sensors->Open());
    int sensorCount = 0;
    // The statement returns sensors by dispatcher, so the comparison adds 1 for a row of the truck
    // and 0 for other objects.
    for (; !sensors->Eof(); sensors->Next())
        sensorCount += sensors->FieldByName("OBJ_ID").AsInt64() == qint64(truck.Id);
    sensors->Close();
    EXPECT_EQ(sensorCount, int(truck.Sensors.size()));

    // Group 1 is the one the login returned above. Only the first row is read, and its photo must
    // equal that of the catalogue's first driver byte for byte.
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
    // The counts below must equal those of a single write; a second run that added to the first
    // would double them.
    Write(model);
    const FleetObject &truck = model.Catalogue().Objects[FixtureFleet::TruckIndex];
    EXPECT_EQ(TrackRows(truck.Id, FixtureFleet::Start(), FixtureFleet::End()).size(),
              model.Track(FixtureFleet::TruckIndex).Rows.size());
    auto events = Query("select count(*) from EVENTS where OBJ_ID = :ID");
    events->ParamByName("ID").SetAsInt64(qint64(truck.Id));
    ASSERT_TRUE(events->Open());
    EXPECT_EQ(events->Field(0).AsInteger(), int(EventRows::Of(truck, model.Track(FixtureFleet::TruckIndex)).size()));
    events->Close();
    auto counters = Query("select REACT_CHID, OBJ_CHID from DISP_GROUPS where G_ID = 1");
    ASSERT_TRUE(counters->Open());
    // Two writes must leave both counters at 2, so a run that put them back to their first value
    // would fail here.
    EXPECT_EQ(counters->Field(0).AsInteger(), 2);
    EXPECT_EQ(counters->Field(1).AsInteger(), 2);
    counters->Close();
    read->Commit();
}

// The truck's day through the events report's own statements: the engine on
// at 07:00, 08:00 and 09:30 and off a minute after each arrival, navigation
// lost and back around the invalid fixes of the trip from 08:01, and the
// time loss at 11:00; the ignition's input as its sensor beside the engine.
TEST_F(FleetWriterTest, FixtureTruckEventsStandAtTheAnnouncedTimes) {
    const FleetModel model = FleetModel::Fixture();
    Write(model);
    const FleetObject &truck = model.Catalogue().Objects[FixtureFleet::TruckIndex];
    const ObjectTrack track = model.Track(FixtureFleet::TruckIndex);

    // The session, its sources and the events all go through this one transaction, so the events
    // statement sees the session rows before they are committed.
    DbTransaction report(session.get(), DbIsolation::ReadWriteReadCommitted);
    DbQuery query(session.get(), &report);
    query.SetSQL(ServerSql::RegisterReportSession);
    ASSERT_TRUE(query.Open());
    const int sessionId = query.FieldByName("SESS").AsInteger();
    query.Close();
    query.SetSQL(ServerSql::ReportSessionSource);
    query.ParamByName("SESSION_ID").SetAsInteger(sessionId);
    // The statement and its session id are set once, and only the source and element change per
    // turn. The first pair names its type because the list's element type is deduced from it.
    for (const auto &[source, element] : {std::pair{4, 1000}, {1, 100}, {9, 550}, {4, 1}}) {
        query.ParamByName("SOURCE_ID").SetAsInteger(source);
        query.ParamByName("ELEM_ID").SetAsInteger(element);
        ASSERT_TRUE(query.Execute());
    }
    DbQuery events(session.get(), &report);
    events.SetSQL(ServerSql::ReportSessionEvents);
    events.ParamByName("DATA_FROM").SetAsDateTime(FixtureFleet::Start());
    events.ParamByName("DATA_TO").SetAsDateTime(FixtureFleet::End());
    // The id is passed as a double, which is exact for whole numbers up to 2^53.
    events.ParamByName("OBJ_ID").SetAsFloat(double(truck.Id));
    events.ParamByName("SESS_ID").SetAsInteger(sessionId);
    ASSERT_TRUE(events.Open());
    std::vector<TDateTime> engineOn, engineOff, ignitionInput, navigation, timeLoss;
    QStringList navigationTexts;
    for (; !events.Eof(); events.Next()) {
        const TDateTime t = events.FieldByName("O_TIME").AsDateTime();
        const QString message = events.FieldByName("OMESSAGE").AsString();
        const QString source = events.FieldByName("OSOURCE").AsString();
        switch (events.FieldByName("SOURCE_ID").AsInteger()) {
        case 4:
            // Source 4 was asked for with two elements, so the source's name separates the
            // ignition input first. Of the rest, whatever is not the "on" message counts as off.
            if (source == QString::fromUtf8("Зажигание"))
                ignitionInput.push_back(t);
            else if (message == QString::fromUtf8("Двигатель включен"))
                engineOn.push_back(t);
            else
                engineOff.push_back(t);
            break;
        case 1:
            navigation.push_back(t);
            navigationTexts << message;
            break;
        case 9:
            timeLoss.push_back(t);
            EXPECT_EQ(message, QString::fromUtf8("Нет данных от трекера 30 мин."));
            break;
        default: ADD_FAILURE() << "source " << events.FieldByName("SOURCE_ID").AsInteger();
        }
    }
    report.Commit();

    EXPECT_EQ(engineOn, (std::vector<TDateTime>{FixtureFleet::DepotDeparture(), FixtureFleet::StationDeparture(),
                                                 FixtureFleet::CustomerDeparture()}));
    const auto parkings = EventsOf(track, FleetEventKind::Parking);
    ASSERT_EQ(engineOff.size(), 3u);
    ASSERT_GE(parkings.size(), 4u);
    // The first parking is the depot, where the day starts without an arrival, so the indexes are
    // shifted by one: engineOff[0] belongs to parkings[1].
    for (std::size_t i = 0; i < engineOff.size(); ++i)
        EXPECT_NEAR(engineOff[i], parkings[i + 1].Start + OneMinute, OneSecond) << "a minute after arrival " << i;
    // Three starts and three stops make six changes of the input.
    EXPECT_EQ(ignitionInput.size(), engineOn.size() + engineOff.size());

    // The station departure is 08:00, so this is 08:03. The loss must fall from 08:03:00 to before
    // 08:03:30, and the return between 08:04:20 and 08:05:00.
    const TDateTime invalidFrom = FixtureFleet::StationDeparture() + 3 * OneMinute;
    ASSERT_EQ(navigation.size(), 2u);
    EXPECT_GE(navigation[0], invalidFrom);
    EXPECT_LT(navigation[0], invalidFrom + 30 * OneSecond);
    EXPECT_GT(navigation[1], invalidFrom + 80 * OneSecond);
    EXPECT_LT(navigation[1], invalidFrom + 2 * OneMinute);
    EXPECT_EQ(navigationTexts, QStringList({QString::fromUtf8("Навигация потеряна: нет достоверных координат"),
                                            QString::fromUtf8("Навигация восстановлена")}));
    // There is one time loss, and it stands at the start of the gap, not at the row that ends it.
    EXPECT_EQ(timeLoss, std::vector<TDateTime>{FixtureFleet::GapStart()});
}
