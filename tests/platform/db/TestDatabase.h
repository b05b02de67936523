/*
 * Creates one Firebird database for the whole test process and opens a new connection to it before
 * each test. Transactions are only bound to the connection here; the first statement run through
 * one starts it. Rows a test commits therefore stay for the tests after it.
 */
#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "tests/support/FirebirdSandbox.h"

#include <gtest/gtest.h>

// A connection with its two usual transactions on a database of the test's own.
class TestDatabase : public ::testing::Test {
protected:
    // The procedure bodies contain semicolons, so the script ends its statements with ^ while they
    // are created.
    static QString Schema() {
        return QStringLiteral(
            "create table ITEMS (ID bigint not null primary key, NAME varchar(40), MEMO blob sub_type text,"
            " PICTURE blob sub_type binary, STAMP timestamp, SMALL smallint, RATIO float, PRICE numeric(9,2));\n"
            "create table GRID (CELLS integer[3]);\n"
            "set term ^;\n"
            "create procedure DOUBLE_IT (X integer, LABEL varchar(20)) returns (Y integer, ECHO varchar(30)) as\n"
            "begin Y = X * 2; ECHO = LABEL || '!'; end^\n"
            "create procedure SEQUENCE (N integer) returns (I integer) as\n"
            "begin I = 0; while (I < N) do begin I = I + 1; suspend; end end^\n"
            "set term ;^\n");
    }

    void Open(const QString &databaseName) {
        connection.SetDatabaseName(databaseName);
        connection.SetUserName(QStringLiteral("SYSDBA"));
        connection.Connect();
    }

    void SetUp() override {
        static const QString path = FirebirdSandbox::Instance().CreateDatabase(Schema());
        Open(path);
    }

    // Declared before the transactions that hold its address, so it is built first and destroyed
    // last.
    DbConnection connection;
    DbTransaction read{&connection, DbIsolation::ReadOnlyReadCommitted};
    DbTransaction write{&connection, DbIsolation::ReadWriteSnapshot};
};
