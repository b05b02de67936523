#include "tests/workstation/core/FixtureTrack.h"

#include "standin/generator/FixtureFleet.h"
#include "standin/generator/FleetWriter.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"

std::vector<TrackRow> TMarkRows::Rows() {
    // Three of the times sit around the turn of the hour at 12:00, so a row put into the wrong
    // hour shows.
    const int times[][3] = {{10, 15, 0},  {10, 20, 0}, {10, 40, 0}, {10, 55, 0}, {11, 10, 0},
                            {11, 59, 30}, {12, 0, 0},  {12, 0, 30}, {12, 30, 0}};
    std::vector<TrackRow> rows;
    for (const auto &t : times) {
        TrackRow row;
        // The index is taken before the row is added, so it counts from 0 and gives each row its
        // own values: the row of 11:59:30 is n = 5, with height 105, speed 25 and fuel 75.
        const int n = int(rows.size());
        row.RegTime = EncodeDate(2024, 3, 5) + EncodeTime(t[0], t[1], t[2]);
        row.X = 37.6 + n * 0.001;
        row.Y = 55.75;
        row.H = 100.0f + float(n);
        row.Vel = 20.0f + float(n);
        row.Fuel1 = 80.0f - float(n);
        row.Pow = 12.5f;
        rows.push_back(row);
    }
    return rows;
}

std::vector<TrackRow> TLostFixRows::Rows() {
    const struct {
        int day, hour, minute;
        bool fix;
        // Entries that leave the speed out stand still at 0 km/h.
        float kmh = 0;
    } times[] = {{5, 7, 30, true, 40}, {5, 7, 50, true},  {5, 8, 10, false},
                 {5, 9, 20, false},    {5, 10, 5, false}, {5, 10, 40, false},
                 {5, 11, 30, true},    {5, 11, 45, true, 40}, {6, 13, 0, false}};
    std::vector<TrackRow> rows;
    for (const auto &t : times) {
        TrackRow row;
        row.RegTime = EncodeDate(2024, 3, t.day) + EncodeTime(t.hour, t.minute, 0);
        row.X = 37.6 + double(rows.size()) * 0.001;
        row.Y = 55.75;
        // Rows without a fix still carry a position that moves on by 0.001 degree, so only Nav
        // tells them apart from the others.
        row.Nav = t.fix ? 1 : 0;
        row.Vel = t.kmh;
        row.Pow = 12.5f;
        rows.push_back(row);
    }
    return rows;
}

std::vector<TrackRow> TDeadAntennaRows::Rows() {
    std::vector<TrackRow> rows;
    for (int day = 1; day <= 5; ++day)
        for (int minute = 5; minute < 24 * 60; minute += 10) {
            TrackRow row;
            row.RegTime = EncodeDate(2024, 3, day) + EncodeTime(minute / 60, minute % 60, 0);
            row.X = 37.6;
            row.Y = 55.75;
            row.Nav = 0;
            row.Pow = 12.5f;
            rows.push_back(row);
        }
    return rows;
}

// The procedure raises its exception before the suspend of the failing row, so the caller has
// received the earlier rows but not that one. The check looks at the time alone: any object with a
// row at that instant fails, provided the half-open range asked for includes it. A load that ends
// at or before 11:59:30 passes untouched. The terminator is changed to ^ because the body has
// semicolons of its own.
QString TrackLostAt1159() {
    return QStringLiteral(
        "create exception TRACK_LOST 'track lost';\n"
        "grant usage on exception TRACK_LOST to procedure GET_GROUP_TRACK1585;\n"
        "set term ^;\n"
        "alter procedure GET_GROUP_TRACK1585 (OBJ_ID bigint, FROM_TIME timestamp, TO_TIME timestamp)\n"
        "returns (REG_TIME timestamp, O_X double precision, O_Y double precision, O_VEL float, O_CUR "
        "float,\n"
        "    O_NAV integer, O_POW float, O_FUEL1 float, O_FUEL2 float, O_UNIV_IN1 float, O_UNIV_IN2 "
        "float,\n"
        "    O_SWITCHS integer, O_RASH float, O_POW2 float, O_FUEL1_2 float, O_FUEL2_2 float, O_RASH_2 "
        "float,\n"
        "    O_PTYPE integer, O_H float)\n"
        "as begin\n"
        "  for select OBJ_TIME, X, Y, VELOCITY, CURSE, NAV, POW, FUEL1, FUEL2, UNIV_IN1, UNIV_IN2, "
        "SWITCHS,\n"
        "      RASH, POW2, FUEL1_2, FUEL2_2, RASH_2, PTYPE, H from GROUPTRACK\n"
        "    where GROUP_ID = :OBJ_ID and OBJ_TIME >= :FROM_TIME and OBJ_TIME < :TO_TIME order by "
        "OBJ_TIME\n"
        "    into :REG_TIME, :O_X, :O_Y, :O_VEL, :O_CUR, :O_NAV, :O_POW, :O_FUEL1, :O_FUEL2, "
        ":O_UNIV_IN1,\n"
        "      :O_UNIV_IN2, :O_SWITCHS, :O_RASH, :O_POW2, :O_FUEL1_2, :O_FUEL2_2, :O_RASH_2, :O_PTYPE, "
        ":O_H do\n"
        "  begin\n"
        "    if (REG_TIME = '2024-03-05 11:59:30') then exception TRACK_LOST;\n"
        "    suspend;\n"
        "  end\n"
        "end^\n"
        "set term ;^\n"
        "commit;\n");
}

QString WriteStandinDatabase(const FleetCatalogue &catalogue, const std::function<void(FleetWriter &)> &write,
                             const QString &amend) {
    FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
    const QString path = sandbox.StandinDatabase();
    // The amendment runs before this connection opens, so the writer already works on the changed
    // copy.
    if (!amend.isEmpty())
        sandbox.RunIsql({path}, amend);
    DbConnection connection;
    connection.SetDatabaseName(path);
    connection.SetAccount(ServiceSettings::Load().Workstation());
    connection.Connect();
    FleetWriter writer(connection);
    // The catalogue is replaced first and `write` adds to it afterwards; the one commit at the end
    // makes both visible to the sessions that tests open later.
    writer.ReplaceCatalogue(catalogue);
    write(writer);
    writer.Commit();
    return path;
}

QString WriteFixtureDatabase(const QString &amend) {
    const FleetModel &model = FixtureTrack::Model();
    return WriteStandinDatabase(
        model.Catalogue(),
        [&model](FleetWriter &writer) {
            for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
                // One track serves the rows, the events and the shifts, so the three agree with
                // each other for the object.
                const ObjectTrack track = model.Track(i);
                writer.WriteTrack(model.Catalogue().Objects[i].Id, track.Rows);
                writer.WriteEvents(model.Catalogue().Objects[i], track);
                writer.WriteShifts(model.Catalogue().Objects[i], track);
            }
            writer.WriteTrack(TMarkRows::Id, TMarkRows::Rows());
            writer.WriteTrack(TLostFixRows::Id, TLostFixRows::Rows());
            writer.WriteTrack(TDeadAntennaRows::Id, TDeadAntennaRows::Rows());
        },
        amend);
}

const FleetModel &FixtureTrack::Model() {
    // Built at the first call and kept until the program ends, so the written database and the
    // figures tests expect come from the same model.
    static const FleetModel model = FleetModel::Fixture();
    return model;
}

const FleetObject &FixtureTrack::Truck() {
    return Model().Catalogue().Objects[FixtureFleet::TruckIndex];
}

QString FixtureTrack::SharedDatabase() {
    // The first test to ask pays for the writing and later ones get the same path. If the writing
    // throws, the static stays unset and the next call tries again. Since the file is shared, a
    // test that needs other data should open a database of its own.
    static const QString path = WriteFixtureDatabase();
    return path;
}

void FixtureTrack::Open(const QString &database) {
    session = std::make_unique<DbConnection>();
    session->SetDatabaseName(database);
    session->SetAccount(ServiceSettings::Load().Workstation());
    // Adds one for each reported statement that names the track procedure; set before Connect so
    // that nothing sent over the session is missed.
    session->OnStatement = [this](const QString &sql) {
        trackStatements += sql.contains(QLatin1String("GET_GROUP_TRACK1585"));
    };
    session->Connect();
    read = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadOnlyReadCommitted);
    trackQuery = std::make_unique<DbQuery>(session.get(), read.get());
    trackQuery->SetSQL(QString::fromLatin1(ServerSql::TrackOfReports));
}

// Runs one load with the fixture's query and transaction, or with the source from the options. The
// hooks refer to locals of this call, so the loader must not outlive it. Loads of one test share
// the cache folder, which lets a second load meet the hours left by the first, while the next test
// starts with an empty folder.
FixtureTrack::Run FixtureTrack::Load(quint64 objectId, TDateTime from, TDateTime to, const Options &options) {
    Run run;
    TDbReportHourSource ownSource(*trackQuery, *read);
    TReportHourSource &source = options.source ? *options.source : ownSource;
    TReportHourHooks hooks;
    hooks.NowUtc = [&options] { return options.now; };
    hooks.Status = [this, &run](int code, const QString &text) {
        run.statuses.emplace_back(code, text);
        // An active query means that the track's rows are still arriving, which is what sorts a
        // code into fetchingCodes.
        if (trackQuery->Active())
            run.fetchingCodes.push_back(code);
    };
    int pumps = 0;
    hooks.Pump = [&pumps] { ++pumps; };
    // True only while the count equals the chosen pump: with 2 it is false after the first pump
    // and true after the second. The default of -1 is never reached.
    hooks.Stopped = [&pumps, &options] { return pumps == options.stopAtPump; };
    TReportHourLoader loader(source, options.texts, hooks);
    // The counter runs on through the whole test, so the difference gives this load's own
    // statements.
    const int before = trackStatements;
    run.result = loader.Load({objectId, QStringLiteral("Label"), from, to, options.ignoreCache, cache.path(),
                              options.fixesAround});
    run.trackStatements = trackStatements - before;
    EXPECT_FALSE(read->Active()) << "committed after the object";
    return run;
}

QString FixtureTrack::HourFile(quint64 objectId, TDateTime hourStart) const {
    return HourFilePath(HourCacheFolder(cache.path(), objectId), HourIndexOf(hourStart));
}

void ExpectSamePoints(const TTrackPointSet &a, const TTrackPointSet &b) {
    // A size mismatch has to leave the function here, since the loop indexes both sets by the
    // first one's size. It ends only this function; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        const TTrackPoint &p = a[i];
        const TTrackPoint &q = b[i];
        // Values are compared exactly, without a tolerance, so even a rounding difference between
        // the two sets fails.
        EXPECT_EQ(p.REG_TIME, q.REG_TIME);
        EXPECT_EQ(p.O_X, q.O_X);
        EXPECT_EQ(p.O_Y, q.O_Y);
        EXPECT_EQ(p.O_H, q.O_H);
        EXPECT_EQ(p.O_VEL, q.O_VEL);
        EXPECT_EQ(p.O_CUR, q.O_CUR);
        EXPECT_EQ(p.FUEL, q.FUEL);
        EXPECT_EQ(p.FUEL_2, q.FUEL_2);
        EXPECT_EQ(p.O_FUEL1, q.O_FUEL1);
        EXPECT_EQ(p.O_FUEL2_2, q.O_FUEL2_2);
        EXPECT_EQ(p.O_POW, q.O_POW);
        EXPECT_EQ(p.O_POW2, q.O_POW2);
        EXPECT_EQ(p.O_RASH, q.O_RASH);
        EXPECT_EQ(p.O_RASH_2, q.O_RASH_2);
        EXPECT_EQ(p.O_PTYPE, q.O_PTYPE);
        EXPECT_EQ(p.Flags, q.Flags);
    }
}
