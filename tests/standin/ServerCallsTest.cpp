// Every statement the workstation sends, in its exact text, against the
// stand-in database and its fixture fleet.

#include "StandinDatabase.h"

#include "platform/db/DbStoredProc.h"
#include "workstation/core/ServerSql.h"

namespace {

// 2^53 + 1 is 9007199254740993, the first positive whole number a double cannot hold. An id that
// passed through a double on its way would come back as 9007199254740992, and the comparisons with
// this constant would fail.
constexpr qint64 TractorId = (qint64(1) << 53) + 1;

// Gives each test a session under the workstation's account and two transactions on it. Tests may
// commit changes freely, because the base class hands every test its own copy of the database.
class ServerCallsTest : public StandinDatabase {
protected:
    void SetUp() override {
        // Must come first: the base fills `path`, which Connect falls back on when no database
        // name is given.
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        read = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadOnlyReadCommitted);
        // Statements that change data run in `write`. A change made there reaches `read`, which
        // sees committed data only, after write->Commit().
        write = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadWriteSnapshot);
    }

    // Returns a query that is bound to the session and the given transaction but not yet opened,
    // so the caller can set parameters first. The text is decoded as UTF-8.
    std::unique_ptr<DbQuery> Query(const char *sql, DbTransaction *transaction) {
        auto query = std::make_unique<DbQuery>(session.get(), transaction);
        query->SetSQL(QString::fromUtf8(sql));
        return query;
    }

    // The values of one column over all rows.
    static QStringList Column(DbQuery &query, const QString &name) {
        // Reads from the query's current row to its end. Rows already passed are left out, and the
        // query stands at Eof afterwards, so other fields have to be checked before this call.
        QStringList values;
        for (; !query.Eof(); query.Next())
            values << query.FieldByName(name).AsString();
        return values;
    }

    // Declared before the transactions, which hold a plain pointer to it: members are destroyed in
    // reverse order, so the transactions go while the session still exists.
    std::unique_ptr<DbConnection> session;
    std::unique_ptr<DbTransaction> read;
    std::unique_ptr<DbTransaction> write;
};

// One login attempt: the name and password sent, and the REZ and G_ID expected in the answer.
struct Registration {
    QString login;
    QString password;
    int rez;
    int groupId;
};

// Goes through accepted and refused logins, then checks the values of one accepted login, and last
// unregisters that dispatcher and reads the result back through the other transaction.
TEST_F(ServerCallsTest, RegistrationAnswersWithTheRefusalCodesAndTheDispatchersValues) {
    const QString firstRunUser = settings.FirstRunUser();
    const QString firstRunPassword = settings.FirstRunPassword();
    // Accepted logins answer REZ 1 with their group. A refusal is a row too, with G_ID 0: a wrong
    // password for NORTH gives -1, the unknown NOBODY gives 0 and LOCKED gives 5. The first-run
    // user is sent in upper case and is still accepted.
    for (const Registration &c : {Registration{"NORTH", QString::fromUtf8("Север-1"), 1, 166},
                                  Registration{firstRunUser.toUpper(), firstRunPassword, 1, 7},
                                  Registration{"NORTH", "wrong", -1, 0},
                                  Registration{"NOBODY", "x", 0, 0},
                                  Registration{"NORIGHTS", "norights", 0, 0},
                                  Registration{"LOCKED", "locked", 5, 0}}) {
        auto query = Query(ServerSql::RegisterDispatcher, write.get());
        query->ParamByName("DISP_ID").SetAsString(c.login);
        query->ParamByName("PSSWORD").SetAsString(c.password);
        query->ParamByName("VERSION").SetAsString("5.0.0.1");
        ASSERT_TRUE(query->Open());
        // The login is added to the message because all cases share these lines; without it a
        // failure would not tell which case broke.
        ASSERT_FALSE(query->Eof()) << c.login.toStdString();
        EXPECT_EQ(query->FieldByName("REZ").AsInteger(), c.rez) << c.login.toStdString();
        EXPECT_EQ(query->FieldByName("G_ID").AsInteger(), c.groupId) << c.login.toStdString();
        EXPECT_EQ(query->FieldCount(), 19);
        query->Close();
        // Ends the transaction in every round, so the next login does not run in the snapshot of
        // the one before.
        write->Commit();
    }

    auto query = Query(ServerSql::RegisterDispatcher, write.get());
    query->ParamByName("DISP_ID").SetAsString("NORTH");
    query->ParamByName("PSSWORD").SetAsString(QString::fromUtf8("Север-1"));
    // An empty version does not stop the registration: the row still arrives with the dispatcher's
    // values.
    query->ParamByName("VERSION").SetAsString("");
    ASSERT_TRUE(query->Open());
    EXPECT_EQ(query->FieldByName("GNAME").AsString(), QString::fromUtf8("Северный парк"));
    // Trimmed so that padding around the name does not matter. The same name without padding is
    // the DNAME parameter of the object queries in the other tests.
    EXPECT_EQ(query->FieldByName("DNAME").AsString().trimmed(), QString::fromUtf8("Диспетчер Север"));
    EXPECT_EQ(query->FieldByName("URIGHTS").AsInteger(), 15);
    EXPECT_EQ(query->FieldByName("CDATE").AsDateTime(), EncodeDate(2024, 2, 20));
    EXPECT_EQ(query->FieldByName("VID4").AsInteger(), 123);
    EXPECT_EQ(query->FieldByName("OSMEN2").AsInteger(), 20);
    EXPECT_EQ(query->FieldByName("OSMEN2E").AsInteger(), 8);
    EXPECT_EQ(query->FieldByName("REACT_CHID").AsInteger(), 3);
    EXPECT_EQ(query->FieldByName("OBJ_CHID").AsInteger(), 7);
    EXPECT_TRUE(query->FieldByName("PASS_TO_DATE").IsNull());
    query->Close();
    write->Commit();

    // The order is name, Prepare, parameters, Execute. Unlike the queries, a procedure call has no
    // SQL text here that spells out its parameter names.
    DbStoredProc unregister(session.get(), write.get());
    unregister.SetStoredProcName(ServerSql::UnregisterDispatcherProc);
    ASSERT_TRUE(unregister.Prepare());
    unregister.ParamByName("DISP_ID").SetAsString("NORTH");
    ASSERT_TRUE(unregister.Execute());
    // Needed before the check below, which runs in `read` and would not see an uncommitted change
    // of ONLINE.
    write->Commit();
    auto online = Query("select ONLINE from DISPATCHERS where DISP_ID = 'NORTH'", read.get());
    ASSERT_TRUE(online->Open());
    EXPECT_EQ(online->Field(0).AsInteger(), 0);
}

TEST_F(ServerCallsTest, ObjectListGivesTheDispatchersObjectsByName) {
    auto query = Query(ServerSql::ObjectList, read.get());
    query->ParamByName("DNAME").SetAsString(QString::fromUtf8("Диспетчер Север"));
    ASSERT_TRUE(query->Open());
    // The count and the name at the last index, 44, together notice a column added, dropped or
    // moved at the end of the list.
    EXPECT_EQ(query->FieldCount(), 45);
    EXPECT_EQ(query->FieldName(44), "MAPTEXTTPL");
    EXPECT_EQ(query->FieldByName("GROUP_ID").AsInt64(), 1001);
    // The line break must arrive as the two characters CR and LF, and the model below with both of
    // its spaces; neither may be normalised on the way.
    EXPECT_EQ(query->FieldByName("DESCRIPTION").AsString(), QString::fromUtf8("Доставка\r\nСевер"));
    EXPECT_EQ(query->FieldByName("MODEL").AsString(), QString::fromUtf8("ГАЗ  3302"));
    // The cast matters: at() gives a char, which is signed on many platforms, so the byte 0xFF
    // would read as -1 and never equal 255.
    EXPECT_EQ(quint8(query->FieldByName("IMAGE").AsBytes().at(0)), 0xFF);
    EXPECT_EQ(query->FieldByName("SUMMER_START").AsInteger(), 0x0904);
    EXPECT_EQ(query->FieldByName("MIN_STAY").AsInteger(), 300);
    EXPECT_NEAR(query->FieldByName("RASH").AsFloat(), 1450, 1e-3);
    // Both lists start with the current row, because the checks above have used it without moving
    // on. The loop therefore begins with Next; starting it without one would enter the first
    // object twice.
    QStringList names{query->FieldByName("GROUP_NAME").AsString()};
    QList<qint64> ids{query->FieldByName("GROUP_ID").AsInt64()};
    for (query->Next(); !query->Eof(); query->Next()) {
        names << query->FieldByName("GROUP_NAME").AsString();
        ids << query->FieldByName("GROUP_ID").AsInt64();
        // Checked inside the loop because the field can be read only while the query stands on
        // this object's row.
        if (ids.last() == 1002) {
            EXPECT_EQ(query->FieldByName("WAITTIME").AsInteger(), 0);
        }
    }
    EXPECT_EQ(names, QStringList({QString::fromUtf8("Газель А123ВС"), QString::fromUtf8("КамАЗ 6520"),
                                  QString::fromUtf8("Трактор МТЗ")}));
    // The ids run parallel to the names above. The tractor's id shows that AsInt64 keeps every bit
    // of a 64-bit key.
    EXPECT_EQ(ids, QList<qint64>({1001, 1002, TractorId}));

    // A bound value is compared as text, quote and all, and never becomes part of the statement,
    // so it simply matches no dispatcher. The same query is opened again with the new value,
    // without a Close in between.
    query->ParamByName("DNAME").SetAsString("O'Brien'); delete from GROUPS_TABLE; --");
    ASSERT_TRUE(query->Open());
    EXPECT_TRUE(query->Eof());
}

// Each list of descriptions comes for all the dispatcher's objects at once,
// object by object.
TEST_F(ServerCallsTest, TheFleetsDescriptionsAndSharedLists) {
    const QString north = QString::fromUtf8("Диспетчер Север");
    // "OBJ_ID:column" of every row.
    const auto rows = [&](const char *sql, const char *column) {
        auto query = Query(sql, read.get());
        query->ParamByName("DNAME").SetAsString(north);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // lambda has to return a list.
        EXPECT_TRUE(query->Open());
        QStringList seen;
        for (; !query->Eof(); query->Next())
            seen << query->FieldByName("OBJ_ID").AsString() + ':' + query->FieldByName(column).AsString();
        return seen;
    };
    // The order of the rows is part of the check. Sensor 6 comes before 5, so an object's sensors
    // are not sorted by ID, and all of object 1001's rows come before those of 1002.
    EXPECT_EQ(rows(ServerSql::ObjectSensors, "ID"), QStringList({"1001:6", "1001:5", "1001:1000", "1001:1001", "1002:2001"}));
    EXPECT_EQ(rows(ServerSql::ObjectCommands, "COMMAND"), QStringList({"1001:10", "1001:11", "1002:1"}));

    auto maintenance = Query(ServerSql::ObjectMaintenance, read.get());
    maintenance->ParamByName("DNAME").SetAsString(north);
    ASSERT_TRUE(maintenance->Open());
    EXPECT_EQ(maintenance->FieldByName("OBJ_ID").AsInt64(), 1001);
    EXPECT_EQ(maintenance->FieldByName("NAME").AsString(), QString::fromUtf8("Замена масла"));
    EXPECT_EQ(maintenance->FieldByName("LASTHOUR").AsInteger(), 1210);
    EXPECT_EQ(maintenance->FieldByName("CONTROL").AsInteger(), 1);

    // This statement takes no parameters: it is opened as it is, with no dispatcher or group set.
    auto reactions = Query(ServerSql::Reactions, read.get());
    ASSERT_TRUE(reactions->Open());
    EXPECT_EQ(reactions->FieldCount(), 9);
    EXPECT_EQ(Column(*reactions, "STATE_MSG_TXT"),
              QStringList({QString::fromUtf8("Стоит"), QString::fromUtf8("Едет"), QString::fromUtf8("Тревога")}));

    auto drivers = Query(ServerSql::Drivers, read.get());
    // The drivers are asked for by group, not by dispatcher name; 166 is the G_ID that NORTH gets
    // when it registers.
    drivers->ParamByName("GR_ID").SetAsInteger(166);
    ASSERT_TRUE(drivers->Open());
    // 4000000001 is above 2147483647, the largest signed 32-bit value, so the code has to be read
    // as a 64-bit number.
    EXPECT_EQ(drivers->FieldByName("CODE").AsInt64(), 4000000001);
    EXPECT_EQ(drivers->FieldByName("PHOTO").AsBytes(), QByteArray::fromHex("FFD8FFD9"));
    EXPECT_EQ(drivers->FieldByName("USERNAME").AsString(), QString::fromUtf8("Иванов Пётр"));
    drivers->Next();
    EXPECT_TRUE(drivers->FieldByName("PHOTO").IsNull());
    // Moving past the second driver must reach the end: the group has exactly two, one with a
    // photo and one whose photo is NULL.
    drivers->Next();
    EXPECT_TRUE(drivers->Eof());
}

TEST_F(ServerCallsTest, ObjectCardNamesTheModelTheObjectListShowsAndTheObjectsDrivers) {
    auto list = Query(ServerSql::ObjectList, read.get());
    list->ParamByName("DNAME").SetAsString(QString::fromUtf8("Диспетчер Север"));
    ASSERT_TRUE(list->Open());
    // One card query serves the whole loop. It is opened again for each object while the list is
    // still open in the same transaction, so the two must not disturb each other.
    auto card = Query(ServerSql::ObjectCardObject, read.get());
    for (; !list->Eof(); list->Next()) {
        card->ParamByName("GROUP_ID").SetAsInt64(list->FieldByName("GROUP_ID").AsInt64());
        ASSERT_TRUE(card->Open());
        EXPECT_EQ(card->FieldByName("MODEL").AsString(), list->FieldByName("MODEL").AsString());
        EXPECT_EQ(card->FieldByName("GROUP_ID").AsInt64(), list->FieldByName("GROUP_ID").AsInt64());
    }
    card->ParamByName("GROUP_ID").SetAsInt64(TractorId);
    ASSERT_TRUE(card->Open());
    EXPECT_EQ(card->FieldByName("MODEL").AsString(), QString::fromUtf8("МТЗ 82"));
    // NULL has to stay apart from a number here; the object list gives 1450 in its RASH column for
    // object 1001.
    EXPECT_TRUE(card->FieldByName("RASH").IsNull());

    auto drivers = Query(ServerSql::ObjectCardDrivers, read.get());
    // These drivers are looked up by 3001, which is not one of the GROUP_ID values the list
    // returns. The unknown 3009 further down gives an empty result, not an error.
    drivers->ParamByName("OBJ_ID").SetAsInt64(3001);
    ASSERT_TRUE(drivers->Open());
    QStringList names;
    for (; !drivers->Eof(); drivers->Next())
        names << QStringList{drivers->FieldByName("ID").AsString(), drivers->FieldByName("NAME3").AsString(),
                             drivers->FieldByName("NAME").AsString(), drivers->FieldByName("NAME2").AsString(),
                             drivers->FieldByName("PHONE2").AsString()}
                     .join(u' ');
    // Sorted here so that the check does not depend on the order in which the query returns the
    // drivers. The first expected text ends in a space because the five parts are joined even when
    // PHONE2 is empty.
    names.sort();
    EXPECT_EQ(names, QStringList({QString::fromUtf8("1 Иванов Пётр Ильич "),
                                  QString::fromUtf8("2 Сидоров Иван Сергеевич 79007778899")}));
    drivers->ParamByName("OBJ_ID").SetAsInt64(3009);
    ASSERT_TRUE(drivers->Open());
    EXPECT_TRUE(drivers->Eof());
}

TEST_F(ServerCallsTest, SensorWithoutFormatReadsAsNull) {
    auto sensors = Query(ServerSql::ObjectSensors, read.get());
    sensors->ParamByName("DNAME").SetAsString(QString::fromUtf8("Диспетчер Север"));
    ASSERT_TRUE(sensors->Open());
    for (; !sensors->Eof(); sensors->Next())
        if (sensors->FieldByName("OBJ_ID").AsInt64() == 1001 && sensors->FieldByName("ID").AsInteger() == 1000) {
            // Asks IsNull instead of comparing text, so that a missing format is told apart from a
            // stored empty one.
            EXPECT_TRUE(sensors->FieldByName("UFORMAT").IsNull());
            EXPECT_EQ(sensors->FieldByName("MAPPED_IN").AsInteger(), 1);
        }
}

// The loader's form runs on its own connection without the role, as the
// track threads do; the reports' form on the session.
TEST_F(ServerCallsTest, TrackHoursAreHalfOpenInTimeOrderWithTheReadersColumns) {
    // The empty third member is the role: the same user and password as the session, but no role.
    // The transaction and query below are declared later than this connection and so are destroyed
    // before it.
    auto loader = Connect({settings.Workstation().User, settings.Workstation().Password, {}});
    DbTransaction transaction(loader.get(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery hour(loader.get(), &transaction);
    hour.SetSQL(ServerSql::TrackOfLoader);
    hour.ParamByName("OBJID").SetAsInt64(1001);
    hour.ParamByName("FROM").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // The end is excluded. With one row a minute, 10:00 to 11:00 gives the rows 10:00 to 10:59,
    // which are the 60 counted below; including 11:00 would make 61 and repeat that row in the
    // next hour.
    hour.ParamByName("TO").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    ASSERT_TRUE(hour.Execute());
    ASSERT_EQ(hour.FieldCount(), 21);
    // The names at positions 9 and 17 are checked because the fields are also read by index, as in
    // the loop below; a column moved in the statement would silently shift the values.
    EXPECT_EQ(hour.FieldName(9), "FUEL");
    EXPECT_EQ(hour.FieldName(17), "FUEL_2");
    EXPECT_EQ(hour.Field(0).AsDateTime(), EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // Zero lies before any time in the track, so the first row passes the comparison too.
    // EXPECT_GT also rejects two rows with the same time.
    TDateTime previous = 0, last = 0;
    for (; !hour.Eof(); hour.Next()) {
        last = hour.Field(0).AsDateTime();
        EXPECT_GT(last, previous);
        previous = last;
        // FUEL must be the sum of the two columns before it, within a tolerance that allows for
        // floating-point rounding.
        EXPECT_NEAR(hour.Field(9).AsFloat(), hour.Field(7).AsFloat() + hour.Field(8).AsFloat(), 1e-4);
    }
    EXPECT_EQ(hour.RowsFetched(), 60);
    // Times are floating-point values, so the last row is compared to within a tenth of a second.
    EXPECT_NEAR(last, EncodeDateTime(QDate(2024, 3, 5), QTime(10, 59)), OneSecond / 10);

    auto reports = Query(ServerSql::TrackOfReports, read.get());
    // In this statement GR_ID takes an object's id, while in the drivers and shifts queries it
    // takes the group 166.
    reports->ParamByName("GR_ID").SetAsInt64(TractorId);
    reports->ParamByName("FROMTIME").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    reports->ParamByName("TOTIME").SetAsDateTime(EncodeDateTime(QDate(2024, 3, 5), QTime(11, 0)));
    ASSERT_TRUE(reports->Open());
    EXPECT_EQ(Column(*reports, "O_H"), QStringList({"5"}));
}

TEST_F(ServerCallsTest, ShiftsOdometerAndReleaseQueries) {
    auto shifts = Query(ServerSql::Shifts, read.get());
    shifts->ParamByName("OBJ_ID").SetAsInt64(1001);
    shifts->ParamByName("FROMTIME").SetAsDateTime(EncodeDate(2024, 3, 1));
    shifts->ParamByName("TOTIME").SetAsDateTime(EncodeDate(2024, 3, 31));
    shifts->ParamByName("GR_ID").SetAsInteger(166);
    ASSERT_TRUE(shifts->Open());
    // The result is empty, yet each column can still be asked for by name and reads as NULL. The
    // loop below thus checks the column names without needing a row.
    EXPECT_TRUE(shifts->Eof());
    for (const char *name : {"VODITEL", "RUN", "WORKT", "FUEL", "FROMTIME", "TOTIME", "OBORUD"})
        EXPECT_TRUE(shifts->FieldByName(name).IsNull()) << name;

    struct Odometer {
        qint64 object;
        TDateTime date;
        bool null;
        qint64 counter;
    };
    auto odometer = Query(ServerSql::OdometerCorrection, read.get());
    // The answer depends on the date: object 1001 gives 12345 for 5 March, 13000 for 15 March and
    // NULL for 1 February. Object 1002 gives NULL even for 15 March.
    for (const Odometer &c : {Odometer{1001, EncodeDate(2024, 3, 5), false, 12345},
                              Odometer{1001, EncodeDate(2024, 3, 15), false, 13000},
                              Odometer{1001, EncodeDate(2024, 2, 1), true, 0},
                              Odometer{1002, EncodeDate(2024, 3, 15), true, 0}}) {
        odometer->ParamByName("GOBJ_ID").SetAsInt64(c.object);
        odometer->ParamByName("GRDATE").SetAsDateTime(c.date);
        ASSERT_TRUE(odometer->Open());
        EXPECT_EQ(odometer->FieldByName("COUNTER").IsNull(), c.null);
        // A NULL counter is expected to convert to 0, which is why the cases marked null carry the
        // counter 0.
        EXPECT_EQ(qint64(odometer->FieldByName("COUNTER").AsFloat()), c.counter);
    }

    auto release = Query(ServerSql::NewestRelease, read.get());
    ASSERT_TRUE(release->Open());
    EXPECT_EQ(release->FieldByName("CH_TIME").AsDateTime(), EncodeDate(2024, 2, 20));
    EXPECT_EQ(release->FieldByName("V_ID3").AsInteger(), 12);
    EXPECT_EQ(release->FieldByName("COMMENT").AsString(), QString::fromUtf8("Новые отчёты"));
    EXPECT_EQ(release->FieldByName("DSIZE").AsInt64(), 7340032);
    // The statement must return one row only, the newest release.
    release->Next();
    EXPECT_TRUE(release->Eof());
}

TEST_F(ServerCallsTest, ProblemReportIsStoredWithItsMemo) {
    // Cyrillic letters and a line break, so that both the encoding and the memo's line structure
    // are proved by the round trip.
    const QString description = QString::fromUtf8("Не работает датчик топлива\nс утра");
    auto report = Query(ServerSql::ProblemReport, write.get());
    report->ParamByName("OBJ_ID").SetAsInt64(TractorId);
    report->ParamByName("GR_ID").SetAsInteger(166);
    report->ParamByName("CATEGORY").SetAsInteger(2);
    report->ParamByName("IMPORTANCE").SetAsInteger(1);
    report->ParamByName("DESCRIPTION").SetAsString(description);
    report->ParamByName("DISP").SetAsString(QString::fromUtf8("Диспетчер Север"));
    ASSERT_TRUE(report->Execute());
    // The check below reads in the other transaction and finds the report only once this commit
    // has succeeded.
    ASSERT_TRUE(write->Commit());

    // No WHERE is needed: the database is new for this test, and the first row is expected to be
    // the report just written.
    auto stored = Query("select OBJ_ID, CATEGORY, DESCRIPTION, DISP from TROUBLES", read.get());
    ASSERT_TRUE(stored->Open());
    EXPECT_EQ(stored->FieldByName("OBJ_ID").AsInt64(), TractorId);
    EXPECT_EQ(stored->FieldByName("CATEGORY").AsInteger(), 2);
    EXPECT_EQ(stored->FieldByName("DESCRIPTION").AsString(), description);
}

// The messages fetch has an account of its own, which may read the messages
// and nothing else.
TEST_F(ServerCallsTest, MessagesAccountFetchesNewMessagesOfItsGroupNewestFirst) {
    // A connection of its own, so that the rights being tested are those of the messages account
    // and not of the workstation's session.
    auto fetcher = Connect(settings.Messages());
    DbTransaction transaction(fetcher.get(), DbIsolation::ReadOnlyReadCommitted);
    DbQuery messages(fetcher.get(), &transaction);
    messages.SetSQL(ServerSql::UserMessages);
    struct Fetch {
        int lastId;
        int group;
        QStringList ids;
    };
    // LAST_ID itself is excluded: after 120, group 166 gets only 125. Message 120 is delivered to
    // both groups, while 121 reaches only group 7.
    for (const Fetch &c : {Fetch{0, 166, {"125", "120", "118"}}, Fetch{120, 166, {"125"}},
                           Fetch{0, 7, {"121", "120"}}}) {
        messages.ParamByName("LAST_ID").SetAsInteger(c.lastId);
        messages.ParamByName("GR_ID").SetAsInteger(c.group);
        ASSERT_TRUE(messages.Open());
        // Must come before Column, which runs the query to its end. The current row is then
        // message 125, the only one in this case.
        if (c.lastId == 120) {
            EXPECT_EQ(messages.FieldByName("RTF").AsBytes(), QByteArray("{\\rtf1\\ansi A new route}"));
        }
        EXPECT_EQ(Column(messages, "ID"), c.ids);
    }

    DbQuery forbidden(fetcher.get(), &transaction);
    forbidden.SetSQL("select count(*) from GROUPS_TABLE");
    // The refusal arrives as an exception from Open, not as a false result. Reaching ADD_FAILURE
    // means that the account could read the table; the message is checked so that some other
    // database error does not pass for a refusal.
    try {
        forbidden.Open();
        ADD_FAILURE() << "the messages account read the objects";
    } catch (const EDbError &e) {
        EXPECT_TRUE(e.Error().Message().contains("no permission")) << e.what();
    }
}

} // namespace
