// The events report's server side: report sessions, their sources and the
// selection of an object's events, run with the workstation's own
// statements in the report's transaction.

#include "StandinDatabase.h"

#include "workstation/core/ServerSql.h"

#include <chrono>
#include <future>

namespace {

// Stores a fixed set of events for two neighbouring objects and asks for them the way the report
// does. SetUp commits the events; a test then calls OpenSession to register a session with its
// sources, and passes the number it gets to Select, which lists the messages found. Both helpers
// are static and take the connection and transaction as arguments, so a second thread can run them
// on a connection of its own. Sessions stay uncommitted until the test ends its transaction.
constexpr qint64 Truck = (qint64(1) << 53) + 1;   // not representable as a double
// Forced through a double, Truck, 9007199254740993, would become 9007199254740992 and match no
// stored event. This neighbour, one higher, shows that the two objects are kept apart.
constexpr qint64 OtherTruck = Truck + 1;

// A date is a whole number of days and the time its fraction: At(6, 0) is the day plus 0.25. That
// is why OneSecond can be added to it or taken off.
TDateTime At(int hour, int minute) { return EncodeDate(2024, 3, 5) + EncodeTime(hour, minute, 0); }

struct Source {
    int sourceId;
    int elemId;
};

// The message also identifies the row: no two texts are the same, so a list of messages tells
// exactly which rows came back.
struct StoredEvent {
    qint64 objectId;
    TDateTime time;
    int sourceId;
    int elemId;
    const char *message;
};

// Written out of time order, with another object's events at the same times.
const StoredEvent Events[] = {
    {Truck, At(9, 0), 4, 1000, "engine on 9:00"},
    {Truck, At(8, 0), 4, 1000, "engine on 8:00"},
    {Truck, At(8, 30), 1, 100, "fix lost 8:30"},
    {Truck, At(10, 0), 9, 550, "time loss 10:00"},
    {Truck, At(7, 59), 4, 1000, "engine on 7:59"},
    {Truck, At(10, 1), 4, 1000, "engine off 10:01"},
    {Truck, At(9, 0), 4, 2, "door 9:00"},
    {Truck, At(8, 45), 4, 2000, "second engine 8:45"},
    {OtherTruck, At(9, 0), 4, 1000, "other engine 9:00"},
    {OtherTruck, At(8, 30), 1, 100, "other fix lost 8:30"},
};

class ReportEventsTest : public StandinDatabase {
protected:
    void SetUp() override {
        // Has to run first, since the settings and the database come from it.
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        transaction = std::make_unique<DbTransaction>(session.get(), DbIsolation::ReadWriteReadCommitted);
        DbQuery insert(session.get(), transaction.get());
        // T stands in two places, so one value fills both the object's time and the registration
        // time.
        insert.SetSQL("insert into EVENTS (OBJ_ID, OBJ_TIME, REG_TIME, SOURCE_ID, ELEM_ID, X, Y, MESSAGE, SOURCE_NAME) "
                      "values (:OBJ_ID, :T, :T, :SOURCE_ID, :ELEM_ID, 37.5, 55.7, :MESSAGE, 'source')");
        for (const StoredEvent &e : Events) {
            insert.ParamByName("OBJ_ID").SetAsInt64(e.objectId);
            insert.ParamByName("T").SetAsDateTime(e.time);
            insert.ParamByName("SOURCE_ID").SetAsInteger(e.sourceId);
            insert.ParamByName("ELEM_ID").SetAsInteger(e.elemId);
            insert.ParamByName("MESSAGE").SetAsString(QString::fromUtf8(e.message));
            ASSERT_TRUE(insert.Execute());
        }
        // Without the commit, the other workstation's connection in the last test could not see
        // these rows. The tests go on using the same transaction object afterwards.
        ASSERT_TRUE(transaction->Commit());
    }

    // A new session with these sources, in the running transaction.
    static int OpenSession(DbConnection &connection, DbTransaction &transaction, const std::vector<Source> &sources) {
        DbQuery query(&connection, &transaction);
        query.SetSQL(ServerSql::RegisterReportSession);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the number.
        EXPECT_TRUE(query.Open());
        // Read before Close, because the same query object goes on to run the next statement.
        const int sessionId = query.FieldByName("SESS").AsInteger();
        query.Close();
        query.SetSQL(ServerSql::ReportSessionSource);
        // Prepared once and run once per source; the session number set below stays in place for
        // each run. An empty list leaves a session without sources.
        query.Prepare();
        query.ParamByName("SESSION_ID").SetAsInteger(sessionId);
        for (const Source &s : sources) {
            query.ParamByName("SOURCE_ID").SetAsInteger(s.sourceId);
            query.ParamByName("ELEM_ID").SetAsInteger(s.elemId);
            EXPECT_TRUE(query.Execute());
        }
        return sessionId;
    }

    static QStringList Select(DbConnection &connection, DbTransaction &transaction, int sessionId, qint64 objectId,
                              TDateTime from, TDateTime to) {
        DbQuery events(&connection, &transaction);
        events.SetSQL(ServerSql::ReportSessionEvents);
        events.ParamByName("DATA_FROM").SetAsDateTime(from);
        events.ParamByName("DATA_TO").SetAsDateTime(to);
        events.ParamByName("OBJ_ID").SetAsInt64(objectId);
        events.ParamByName("SESS_ID").SetAsInteger(sessionId);
        QStringList messages;
        // A failed query gives a list that no test expects, so it cannot pass for an empty result.
        if (!events.Open())
            return {"failed"};
        for (; !events.Eof(); events.Next())
            messages << events.FieldByName("OMESSAGE").AsString();
        return messages;
    }

    // Declared before the transaction, so it is destroyed after it: the transaction holds a
    // pointer to this connection.
    std::unique_ptr<DbConnection> session;
    std::unique_ptr<DbTransaction> transaction;
};

TEST_F(ReportEventsTest, SessionNumbersRiseAcrossTransactionsAndConnections) {
    const int first = OpenSession(*session, *transaction, {});
    const int second = OpenSession(*session, *transaction, {});
    // Undoes both sessions, yet the third number must still be higher than the second.
    transaction->Rollback();
    const int third = OpenSession(*session, *transaction, {});
    auto other = Connect(settings.Workstation());
    DbTransaction otherTransaction(other.get(), DbIsolation::ReadWriteReadCommitted);
    const int fourth = OpenSession(*other, otherTransaction, {});
    // Only the order is checked, so gaps between the numbers are allowed.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third) << "a rolled back session's number is not given again";
    EXPECT_LT(third, fourth);
}

TEST_F(ReportEventsTest, OnlyTheSessionsSourcesOfTheObjectComeBackInTimeOrderWithBothBounds) {
    // The bounds belong to the window: from 8:00 to 10:01 gives the events at exactly these times
    // but not the one at 7:59, and a window one second shorter at each end keeps only 9:00.
    // Sources given as 2000 before 1000 still come back by time, 8:45 before 9:00.
    const struct {
        std::vector<Source> sources;
        qint64 objectId;
        TDateTime from, to;
        QStringList messages;
    } cases[] = {
        {{{4, 1000}}, Truck, At(8, 0), At(10, 1), {"engine on 8:00", "engine on 9:00", "engine off 10:01"}},
        {{{4, 1000}}, Truck, At(8, 0) + OneSecond, At(10, 1) - OneSecond, {"engine on 9:00"}},
        {{{1, 100}, {9, 550}, {4, 2}},
         Truck,
         At(6, 0),
         At(12, 0),
         {"fix lost 8:30", "door 9:00", "time loss 10:00"}},
        {{{4, 2000}, {4, 1000}}, Truck, At(8, 40), At(9, 0), {"second engine 8:45", "engine on 9:00"}},
        {{{4, 1000}, {1, 100}}, OtherTruck, At(6, 0), At(12, 0), {"other fix lost 8:30", "other engine 9:00"}},
        {{{1, 1000}, {4, 100}}, Truck, At(6, 0), At(12, 0), {}},   // source and element must match as a pair
        {{}, Truck, At(6, 0), At(12, 0), {}},
        {{{4, 1000}}, Truck + 100, At(6, 0), At(12, 0), {}},
    };
    // The sessions pile up uncommitted in one transaction, so a case would also fail if sources of
    // an earlier session showed through.
    for (const auto &c : cases) {
        const int sessionId = OpenSession(*session, *transaction, c.sources);
        EXPECT_EQ(Select(*session, *transaction, sessionId, c.objectId, c.from, c.to), c.messages)
            << "sources " << c.sources.size() << ", from " << c.from;
    }
    transaction->Commit();
}

TEST_F(ReportEventsTest, TheRowsComeWithTheirTypesAndCyrillicTextsOfFullLength) {
    const QString message = QString::fromUtf8("Навигация потеряна: нет достоверных координат");
    const QString source = QString::fromUtf8("Датчик давления в шинах заднего моста, правый");
    // Counted in characters: in UTF-8 a Cyrillic letter takes two bytes, so a limit of bytes
    // anywhere on the way would cut these texts well before their end.
    ASSERT_EQ(message.size(), 45);
    ASSERT_EQ(source.size(), 45);
    DbQuery insert(session.get(), transaction.get());
    insert.SetSQL("insert into EVENTS (OBJ_ID, OBJ_TIME, SOURCE_ID, ELEM_ID, X, Y, MESSAGE, SOURCE_NAME) "
                  "values (:OBJ_ID, :T, 4, 17, 37.123456789, 55.987654321, :MESSAGE, :SOURCE)");
    insert.ParamByName("OBJ_ID").SetAsInt64(Truck);
    insert.ParamByName("T").SetAsDateTime(At(11, 11));
    insert.ParamByName("MESSAGE").SetAsString(message);
    insert.ParamByName("SOURCE").SetAsString(source);
    // Not committed: the session below runs in the same transaction and so sees the row.
    ASSERT_TRUE(insert.Execute());
    // No event from SetUp has element 17, so exactly one row must come back.
    const int sessionId = OpenSession(*session, *transaction, {{4, 17}});

    DbQuery events(session.get(), transaction.get());
    events.SetSQL(ServerSql::ReportSessionEvents);
    events.ParamByName("DATA_FROM").SetAsDateTime(At(11, 0));
    events.ParamByName("DATA_TO").SetAsDateTime(At(12, 0));
    events.ParamByName("OBJ_ID").SetAsInt64(Truck);
    events.ParamByName("SESS_ID").SetAsInteger(sessionId);
    ASSERT_TRUE(events.Open());
    ASSERT_FALSE(events.Eof());
    EXPECT_EQ(events.FieldCount(), 6);
    EXPECT_DOUBLE_EQ(events.FieldByName("O_TIME").AsDateTime(), At(11, 11));
    EXPECT_EQ(events.FieldByName("SOURCE_ID").AsInteger(), 4);
    // Nine decimals have to survive; a single precision value would keep only about seven digits
    // in total.
    EXPECT_DOUBLE_EQ(events.FieldByName("O_X").AsFloat(), 37.123456789);
    EXPECT_DOUBLE_EQ(events.FieldByName("O_Y").AsFloat(), 55.987654321);
    EXPECT_EQ(events.FieldByName("OMESSAGE").AsString(), message);
    EXPECT_EQ(events.FieldByName("OSOURCE").AsString(), source);
    events.Next();
    EXPECT_TRUE(events.Eof());
}

// The report's transaction stays open after a build. Another workstation's
// report, in the same kind of transaction that waits on locks, must not
// wait for it.
TEST_F(ReportEventsTest, ASessionNeverWaitsForAnotherWorkstationsOpenSession) {
    const int open = OpenSession(*session, *transaction, {{4, 1000}});
    // Engine events at 7:59, 8:00, 9:00 and 10:01 make four. The transaction now stays open with
    // its session rows uncommitted.
    ASSERT_EQ(Select(*session, *transaction, open, Truck, At(6, 0), At(12, 0)).size(), 4);

    // Local copies, because a lambda can capture local variables but not members by name, and the
    // thread should not reach into the fixture.
    const QString path = this->path;
    const DbAccount account = settings.Workstation();
    std::future<QStringList> other = std::async(std::launch::async, [path, account] {
        // A connection and a transaction of the thread's own play the other workstation; the name
        // transaction hides the fixture's member here.
        DbConnection connection;
        connection.SetDatabaseName(path);
        connection.SetAccount(account);
        connection.Connect();
        DbTransaction transaction(&connection, DbIsolation::ReadWriteReadCommitted);
        const int sessionId = OpenSession(connection, transaction, {{1, 100}});
        QStringList messages = Select(connection, transaction, sessionId, Truck, At(6, 0), At(12, 0));
        transaction.Commit();
        return messages;
    });
    // A generous bound only in case it does wait: ending the first
    // transaction then lets the second go on, and the test fails.
    const bool waited = other.wait_for(std::chrono::seconds(60)) != std::future_status::ready;
    // Ending the first transaction frees the second thread if it is waiting for a lock. Otherwise
    // get() below would block for good.
    if (waited)
        transaction->Rollback();
    EXPECT_FALSE(waited) << "the second session waited for the first";
    // get also rethrows an exception from the thread, so a failed connect there fails the test
    // here.
    EXPECT_EQ(other.get(), QStringList{"fix lost 8:30"});
}

} // namespace
