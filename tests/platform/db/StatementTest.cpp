/*
 * Runs parameters, fields, stored procedures, cursors, transaction isolation and long fetches
 * against a real Firebird database. A test gives a statement its SQL, sets the parameters by name,
 * calls Execute or Open, and reads fields of the current row, moving on with Next until Eof. The
 * fixture's connection and its two transactions are new for each test, but the database and
 * whatever is committed to it are shared. So the tests that add rows through the fixture's write
 * transaction roll back, and the isolation tests, which have to commit, keep to IDs 77 to 79 that
 * no other test reads.
 */
#include "TestDatabase.h"

#include "platform/db/DbStoredProc.h"

#include <QThread>
#include <atomic>
#include <thread>

namespace {

class StatementTest : public TestDatabase {
protected:
    // Inserts inside the write transaction, so the row is seen only there until a commit. A failed
    // ASSERT returns from this helper alone and the calling test runs on, though marked as failed.
    void Insert(qint64 id, const QString &name) {
        DbQuery insert(&connection, &write);
        insert.SetSQL("insert into ITEMS (ID, NAME) values (:ID, :NAME);");
        insert.ParamByName("ID").SetAsInt64(id);
        insert.ParamByName("NAME").SetAsString(name);
        ASSERT_TRUE(insert.Execute());
    }
};

TEST_F(StatementTest, TypedValuesRoundTripThroughParametersAndFields) {
    // 29 characters but 54 bytes in UTF-8: it fits varchar(40) only when the length is counted in
    // characters.
    const QString cyrillic = QString::fromUtf8("Грузовик «Ёлка» №7 — ЯЩИК ъыь");
    const qint64 bigId = (qint64(1) << 53) + 1;   // not representable as a double
    const TDateTime stamp = EncodeDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    // The length is given because the bytes contain zeros; one found by looking for the terminator
    // would stop after two bytes.
    const QByteArray picture("\xFF\xD8\x00\x01binary\x00", 11);

    DbQuery insert(&connection, &write);
    insert.SetSQL("insert into ITEMS (ID, NAME, MEMO, PICTURE, STAMP, SMALL, RATIO, PRICE)"
                  " values (:ID, :NAME, :MEMO, :PICTURE, :STAMP, :SMALL, :RATIO, :PRICE)");
    insert.ParamByName("ID").SetAsInt64(bigId);
    insert.ParamByName("NAME").SetAsString(cyrillic);
    insert.ParamByName("MEMO").SetAsString(cyrillic + "\n" + cyrillic);
    insert.ParamByName("PICTURE").SetAsBytes(picture);
    insert.ParamByName("STAMP").SetAsDateTime(stamp);
    insert.ParamByName("SMALL").SetAsInteger(-12);
    insert.ParamByName("RATIO").SetAsFloat(0.25);
    // PRICE goes in as text and is read back as a number, so the conversion into numeric(9,2) is
    // covered too.
    insert.ParamByName("PRICE").SetAsString("12345.67");
    ASSERT_TRUE(insert.Execute());

    // The row is not committed yet, so it has to be read through the same transaction that wrote
    // it.
    DbQuery select(&connection, &write);
    // TAGGED joins a Cyrillic literal of the SQL text to a stored value, which checks the encoding
    // of the statement itself besides that of parameters and fields.
    select.SetSQL("select ID, NAME, MEMO, PICTURE, STAMP, SMALL, RATIO, PRICE, 'Ж:' || NAME as TAGGED"
                  " from ITEMS where ID = :ID");
    // Written :ID in the SQL and "id" here: parameter names ignore case, and so do field names
    // with "memo" below.
    select.ParamByName("id").SetAsInt64(bigId);
    ASSERT_TRUE(select.Open());
    ASSERT_FALSE(select.Eof());
    // Carried through a double, 9007199254740993 would come back as 9007199254740992.
    EXPECT_EQ(select.FieldByName("ID").AsInt64(), bigId);
    EXPECT_EQ(select.Field(1).AsString(), cyrillic);
    EXPECT_EQ(select.FieldByName("memo").AsString(), cyrillic + "\n" + cyrillic);
    EXPECT_EQ(select.FieldByName("PICTURE").AsBytes(), picture);
    EXPECT_DOUBLE_EQ(select.FieldByName("STAMP").AsDateTime(), stamp);
    EXPECT_EQ(select.FieldByName("SMALL").AsInteger(), -12);
    EXPECT_DOUBLE_EQ(select.FieldByName("RATIO").AsFloat(), 0.25);
    EXPECT_DOUBLE_EQ(select.FieldByName("PRICE").AsFloat(), 12345.67);
    EXPECT_EQ(select.FieldByName("TAGGED").AsString(), QString::fromUtf8("Ж:") + cyrillic);
    select.Next();
    EXPECT_TRUE(select.Eof());
    write.Rollback();
}

// Nothing is cut or read as null in silence: the statement fails and says why.
// One statement run again and again, its values changing kind, length and
// nullness from run to run as the rows of a table do: every row arrives as
// its own values were.
TEST_F(StatementTest, ARepeatedStatementTakesEachRunsValuesWhateverTheirKinds) {
    // A DbValue that was never set is null, which is how rows 3 and 4 get theirs.
    struct Row {
        qint64 id;
        DbValue name, ratio;
    };
    const auto text = [](const char *value) {
        DbValue v;
        v.SetAsString(QString::fromUtf8(value));
        return v;
    };
    const auto number = [](double value) {
        DbValue v;
        v.SetAsFloat(value);
        return v;
    };
    const auto whole = [](qint64 value) {
        DbValue v;
        v.SetAsInt64(value);
        return v;
    };
    // Each row differs from the one before in a way that would show a leftover: the name grows,
    // the ratio turns null, the name turns null while the ratio becomes a whole number, then the
    // ratio comes as text, then as a double again.
    const Row rows[] = {
        {1, text("short"), number(0.5)},  {2, text("a longer name"), number(1.5)},
        {3, text("a longer name"), DbValue()}, {4, DbValue(), whole(3)},
        {5, text("ё"), text("0.125")},   {6, text("same length 1"), number(2.5)},
    };
    DbQuery insert(&connection, &write);
    insert.SetSQL("insert into ITEMS (ID, NAME, RATIO) values (:ID, :NAME, :RATIO)");
    for (const Row &row : rows) {
        insert.ParamByName("ID").SetAsInt64(row.id);
        // The whole value is assigned, kind and nullness included, where a typed setter would fix
        // the kind.
        insert.ParamByName("NAME") = row.name;
        insert.ParamByName("RATIO") = row.ratio;
        ASSERT_TRUE(insert.Execute()) << row.id;
    }
    DbQuery select(&connection, &write);
    // The order by ID is what lets the results be compared with the array position by position.
    select.SetSQL("select ID, NAME, RATIO from ITEMS where ID <= 6 order by ID");
    ASSERT_TRUE(select.Open());
    for (const Row &row : rows) {
        ASSERT_FALSE(select.Eof());
        EXPECT_EQ(select.Field(0).AsInt64(), row.id);
        // Nullness is compared on its own because a null also reads as an empty text, so the text
        // comparison alone could not tell the two apart.
        EXPECT_EQ(select.Field(1).IsNull(), row.name.IsNull()) << row.id;
        EXPECT_EQ(select.Field(1).AsString(), row.name.AsString()) << row.id;
        EXPECT_EQ(select.Field(2).IsNull(), row.ratio.IsNull()) << row.id;
        // The expected side converts too, from the text "0.125" or the whole 3. All the ratios are
        // exact binary fractions, so a single precision column gives them back unchanged.
        EXPECT_DOUBLE_EQ(select.Field(2).AsFloat(), row.ratio.AsFloat()) << row.id;
        select.Next();
    }
    EXPECT_TRUE(select.Eof());
    write.Rollback();
}

TEST_F(StatementTest, ATooLongTextOrAnUnreadableColumnFailsAndSaysWhy) {
    QStringList errors;
    // With raise set to false a failure comes back as a false result instead of an EDbError. The
    // three queries below share the list, so its size goes 1, 2, 3 as each one fails once.
    const auto collect = [&errors](DbComponent &, const DbError &error, bool &raise) {
        raise = false;
        errors << error.Message();
    };
    DbQuery insert(&connection, &write);
    insert.OnError = collect;
    insert.SetSQL("insert into ITEMS (ID, NAME) values (:ID, :NAME)");
    insert.ParamByName("ID").SetAsInt64(901);
    // One letter more than varchar(40) holds; the message must name the parameter and the length
    // it was given.
    insert.ParamByName("NAME").SetAsString(QString(41, u'я'));
    EXPECT_FALSE(insert.Execute());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("NAME") && errors[0].contains("41")) << errors[0].toStdString();
    // Exactly 40 letters, 80 bytes in UTF-8, are accepted, and the statement that has just failed
    // can be run again with only the one parameter changed.
    insert.ParamByName("NAME").SetAsString(QString(40, u'я'));
    EXPECT_TRUE(insert.Execute());
    write.Rollback();

    // Past the 16 bits of a text's length, which once wrapped around.
    DbQuery lookup(&connection, &read);
    lookup.OnError = collect;
    lookup.SetSQL("select count(*) from ITEMS where cast(ID as varchar(20)) = :T");
    // 65539 cut to 16 bits is 3, so a wrapped length would quietly compare with "111" instead of
    // failing.
    lookup.ParamByName("T").SetAsString(QString(65536 + 3, u'1'));
    EXPECT_FALSE(lookup.Execute());
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains("65539")) << errors[1].toStdString();

    DbQuery grid(&connection, &read);
    grid.OnError = collect;
    // CELLS is an array column, a kind that cannot be read as a field. Open must refuse it by
    // name, and the query must not count as prepared afterwards.
    grid.SetSQL("select CELLS from GRID");
    EXPECT_FALSE(grid.Open());
    EXPECT_FALSE(grid.Prepared());
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[2].contains("CELLS")) << errors[2].toStdString();
}

TEST_F(StatementTest, NullsReadAsEmptyAndTravelAsNull) {
    Insert(10, "ten");
    DbQuery update(&connection, &write);
    // STAMP is never given a value and NAME is cleared; both must arrive as null.
    update.SetSQL("update ITEMS set NAME = :NAME, STAMP = :STAMP where ID = :ID");
    update.ParamByName("ID").SetAsInteger(10);
    update.ParamByName("NAME").Clear();
    ASSERT_TRUE(update.Execute());

    DbQuery select(&connection, &write);
    // NO_NAME lets the server say whether the name is null, so a stored empty text could not pass
    // for one.
    select.SetSQL("select NAME, STAMP, NAME is null as NO_NAME from ITEMS where ID = 10");
    ASSERT_TRUE(select.Open());
    EXPECT_TRUE(select.FieldByName("NAME").IsNull());
    EXPECT_EQ(select.FieldByName("NAME").AsString(), "");
    EXPECT_EQ(select.FieldByName("STAMP").AsDateTime(), 0);
    EXPECT_EQ(select.FieldByName("NO_NAME").AsInteger(), 1);
    write.Rollback();
}

TEST_F(StatementTest, RepeatedNameFillsEveryPlaceAndQuotedColonStays) {
    DbQuery query(&connection, &read);
    // One value serves SEQUENCE(:N) and the :n of the condition, whatever the case. The colons
    // inside the quotes and the :N after the dashes are plain text. The line break ends the
    // comment, so the last semicolon stands outside it.
    query.SetSQL("select count(*) as LATE, 'time 10:30 :N' as TEXT from SEQUENCE(:N) where I + :n > 30 -- :N\n;");
    query.ParamByName("N").SetAsInteger(21);
    ASSERT_TRUE(query.Open());
    // I + 21 > 30 first holds at I = 10, which leaves 12 of the 21 rows.
    EXPECT_EQ(query.FieldByName("LATE").AsInteger(), 12);   // 10 to 21
    EXPECT_EQ(query.FieldByName("TEXT").AsString(), "time 10:30 :N");
}

TEST_F(StatementTest, StoredProcedureTakesNamedInputsAndGivesOutputs) {
    DbStoredProc proc(&connection, &write);
    // Given in lower case, though the database keeps the unquoted name as DOUBLE_IT.
    proc.SetStoredProcName("double_it");
    ASSERT_TRUE(proc.Prepare());
    // No SQL here lists the inputs; after Prepare they are reached by the names the procedure
    // declares.
    proc.ParamByName("X").SetAsInteger(21);
    proc.ParamByName("LABEL").SetAsString(QString::fromUtf8("Ура"));
    ASSERT_TRUE(proc.Execute());
    // The outputs are there as fields right after Execute, with no Open or Next.
    EXPECT_EQ(proc.FieldByName("Y").AsInteger(), 42);
    EXPECT_EQ(proc.FieldByName("ECHO").AsString(), QString::fromUtf8("Ура!"));
    // Execute started the transaction by itself and leaves it running, so ending it is up to the
    // caller.
    EXPECT_TRUE(write.Active());
    EXPECT_TRUE(write.Commit());
}

TEST_F(StatementTest, EveryRunIsTracedButPreparingIsNot) {
    QStringList trace;
    connection.OnStatement = [&trace](const QString &sql) { trace << sql; };
    DbQuery query(&connection, &read);
    query.SetSQL("select count(*) from SEQUENCE(:N)");
    ASSERT_TRUE(query.Prepare());
    EXPECT_TRUE(trace.isEmpty());
    query.ParamByName("N").SetAsInteger(3);
    ASSERT_TRUE(query.Open());
    // Opening again without closing runs the statement anew, which gives the second line of the
    // trace.
    ASSERT_TRUE(query.Open());
    // The traced text is the SQL as it was set, still with :N and without the value.
    EXPECT_EQ(trace, QStringList({query.SQL(), query.SQL()}));
}

TEST_F(StatementTest, PreparingLeavesTheTransactionIdleAndEndingItClosesCursors) {
    DbQuery query(&connection, &read);
    query.SetSQL("select I from SEQUENCE(5)");
    ASSERT_TRUE(query.Prepare());
    // A statement can be prepared ahead without holding a transaction open; the first Open is what
    // starts it.
    EXPECT_FALSE(read.Active());
    ASSERT_TRUE(query.Open());
    EXPECT_TRUE(read.Active());
    query.Next();
    // Open already stands on the first row, I = 1, so a single Next leads to 2.
    EXPECT_EQ(query.Field(0).AsInteger(), 2);
    ASSERT_TRUE(read.Commit());
    // The commit takes the cursor away but not the prepared statement, so the next Open needs no
    // new Prepare and starts from the first row again.
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(query.Prepared());
    ASSERT_TRUE(query.Open());
    EXPECT_EQ(query.Field(0).AsInteger(), 1);
}

TEST_F(StatementTest, SnapshotKeepsItsViewWhileReadCommittedSeesNewRows) {
    DbQuery count(&connection, &write);
    count.SetSQL("select count(*) from ITEMS where ID = 77");
    // This first Open starts the write transaction and so fixes its snapshot; it has to come
    // before the other connection commits.
    ASSERT_TRUE(count.Open());
    EXPECT_EQ(count.Field(0).AsInteger(), 0);

    // A second connection plays another user of the same database file.
    DbConnection other;
    other.SetDatabaseName(connection.DatabaseName());
    other.SetUserName("SYSDBA");
    other.Connect();
    DbTransaction otherWrite(&other, DbIsolation::ReadWriteSnapshot);
    DbQuery insert(&other, &otherWrite);
    insert.SetSQL("insert into ITEMS (ID) values (77)");
    ASSERT_TRUE(insert.Execute());
    ASSERT_TRUE(otherWrite.Commit());

    // The write transaction has not ended since, so the same count still gives 0. A commit or
    // rollback in between would start a new snapshot, and that one would hold the row.
    ASSERT_TRUE(count.Open());
    EXPECT_EQ(count.Field(0).AsInteger(), 0);
    DbQuery fresh(&connection, &read);
    fresh.SetSQL(count.SQL());
    // The same SQL under read committed finds the row, which proves that the 0 above comes from
    // the snapshot and not from a missing row.
    ASSERT_TRUE(fresh.Open());
    EXPECT_EQ(fresh.Field(0).AsInteger(), 1);
}

// The events report's transaction: it writes, sees what others committed
// since it began, and waits for a row another transaction is changing
// instead of reading the row's old version.
TEST_F(StatementTest, ReadWriteReadCommittedSeesNewCommitsAndWaitsForARowBeingChanged) {
    DbTransaction committed(&connection, DbIsolation::ReadWriteReadCommitted);
    DbQuery name(&connection, &committed);
    name.SetSQL("select count(*), max(NAME) from ITEMS where ID = 78");
    // Starts the transaction before row 78 exists, so that the later count of 1 is a commit made
    // after its beginning. An aggregate gives one row even when nothing matches, so Field can be
    // read at once.
    ASSERT_TRUE(name.Open());
    EXPECT_EQ(name.Field(0).AsInteger(), 0);

    DbConnection other;
    other.SetDatabaseName(connection.DatabaseName());
    other.SetUserName("SYSDBA");
    other.Connect();
    DbTransaction otherWrite(&other, DbIsolation::ReadWriteSnapshot);
    DbQuery otherInsert(&other, &otherWrite);
    otherInsert.SetSQL("insert into ITEMS (ID, NAME) values (78, 'old')");
    ASSERT_TRUE(otherInsert.Execute());
    ASSERT_TRUE(otherWrite.Commit());
    ASSERT_TRUE(name.Open());
    EXPECT_EQ(name.Field(0).AsInteger(), 1);

    DbQuery insert(&connection, &committed);
    insert.SetSQL("insert into ITEMS (ID) values (79)");
    // Row 79 shows that this transaction can write: the read transaction counts 0 before the
    // commit and 1 after it, without being restarted.
    ASSERT_TRUE(insert.Execute());
    DbQuery count(&connection, &read);
    count.SetSQL("select count(*) from ITEMS where ID = 79");
    ASSERT_TRUE(count.Open());
    EXPECT_EQ(count.Field(0).AsInteger(), 0);
    ASSERT_TRUE(committed.Commit());
    ASSERT_TRUE(count.Open());
    EXPECT_EQ(count.Field(0).AsInteger(), 1);

    DbQuery change(&other, &otherWrite);
    change.SetSQL("update ITEMS set NAME = 'new' where ID = 78");
    // Left uncommitted on purpose: row 78 now has a committed 'old' and a pending 'new', and the
    // reader below must wait for the outcome.
    ASSERT_TRUE(change.Execute());
    const QString path = connection.DatabaseName();
    std::atomic<bool> done{false};
    QString seen;
    // The reader blocks inside its statement, so it needs a thread and a connection of its own. An
    // exception leaving the thread would end the program; its message goes into seen instead and
    // shows up in the last check.
    std::thread reader([&]() noexcept {
        try {
            DbConnection own;
            own.SetDatabaseName(path);
            own.SetUserName("SYSDBA");
            own.Connect();
            DbTransaction transaction(&own, DbIsolation::ReadWriteReadCommitted);
            DbQuery query(&own, &transaction);
            // The SQL comment is a mark by which the monitoring query recognises this statement.
            query.SetSQL("select NAME from ITEMS where ID = 78 /* waiting reader */");
            query.Open();
            seen = query.Field(0).AsString();
        } catch (const EDbError &error) {
            seen = error.Error().Message();
        }
        // Set last, after seen. The main thread polls only this flag and reads seen after the
        // join.
        done = true;
    });
    // Until the reader's statement runs and stands still on the changed row.
    DbQuery running(&connection, &read);
    // This query's own text contains the mark as well, so its own connection has to be left out or
    // it would find itself.
    running.SetSQL("select count(*) from MON$STATEMENTS where MON$STATE = 1"
                   " and MON$SQL_TEXT containing 'waiting reader' and MON$ATTACHMENT_ID <> current_connection");
    for (;;) {
        ASSERT_TRUE(running.Open());
        const bool waiting = running.Field(0).AsInteger() > 0;
        read.Commit();   // the monitoring tables are read once per transaction
        // Checking done as well ends the loop when the reader failed or finished without ever
        // being seen waiting.
        if (waiting || done)
            break;
        QThread::msleep(5);
    }
    EXPECT_FALSE(done) << "read the old version without waiting";
    // Must come before the join: the reader waits for this very commit, so the other order would
    // hang.
    ASSERT_TRUE(otherWrite.Commit());
    reader.join();
    EXPECT_EQ(seen, "new");
}

TEST_F(StatementTest, LongFetchCallsBackOnTheFirstAndRefreshIntervals) {
    DbQuery query(&connection, &read);
    // 1800 rows at a millisecond or more each take at least 1.8 seconds, room for a call after
    // 1000 ms and another 500 ms later.
    query.SetSQL("select I from SEQUENCE(1800)");
    QList<int> rowsAtCall;
    QList<qint64> msAtCall;
    QElapsedTimer clock;
    query.OnCallback = [&](DbQuery &q) {
        rowsAtCall.append(q.RowsFetched());
        msAtCall.append(clock.elapsed());
    };
    // Started before Open, so this clock never shows less than the time the query has been
    // fetching.
    clock.start();
    ASSERT_TRUE(query.Open());
    for (; !query.Eof(); query.Next())
        QThread::usleep(1000);   // a slow reader makes the fetch long

    ASSERT_GE(rowsAtCall.size(), 2);
    EXPECT_GE(msAtCall.first(), 1000);
    for (int i = 0; i < rowsAtCall.size(); ++i) {
        // The calls fall on whole hundreds of rows, so an interval may run over but never short.
        EXPECT_EQ(rowsAtCall[i] % 100, 0);
        // The query's clock and this one read whole milliseconds apart, so a gap may look 1 ms short.
        if (i > 0) {
            EXPECT_GE(msAtCall[i] - msAtCall[i - 1], 499);
        }
    }
}

TEST_F(StatementTest, TwoThreadsLoadAtOnceWithConnectionsOfTheirOwn) {
    const QString name = connection.DatabaseName();
    // Everything the thread uses is made inside it; only the file name is shared, and that is just
    // read. A failure gives -1, which no sum of positive numbers can equal.
    auto load = [&name](int n, qint64 &sum) noexcept {
        try {
            DbConnection own;
            own.SetDatabaseName(name);
            own.SetUserName("SYSDBA");
            own.Connect();
            DbTransaction transaction(&own, DbIsolation::ReadOnlyReadCommitted);
            DbQuery query(&own, &transaction);
            query.SetSQL("select I from SEQUENCE(:N)");
            query.ParamByName("N").SetAsInteger(n);
            for (query.Open(); !query.Eof(); query.Next())
                sum += query.Field(0).AsInt64();
        } catch (const EDbError &) {
            sum = -1;
        }
    };
    qint64 first = 0, second = 0;
    // std::thread copies its arguments, so the result needs std::ref to reach the variable
    // outside. Each thread has its own, read only after the joins.
    std::thread a(load, 20000, std::ref(first));
    std::thread b(load, 30000, std::ref(second));
    a.join();
    b.join();
    // The sum of 1 to n is n(n + 1) / 2, here 200010000 and below 450015000; different counts keep
    // one thread's rows from passing for the other's.
    EXPECT_EQ(first, qint64(20000) * 20001 / 2);
    EXPECT_EQ(second, qint64(30000) * 30001 / 2);
}

} // namespace
