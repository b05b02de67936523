/*
 * Runs the copy against a real Firebird database made for the test. One row comes from the
 * creation script and one from a parameterised insert. Both are read through a second transaction,
 * copied into an indexed cache table and then checked column by column in index order.
 */
#include "platform/localtable/LocalTable.h"
#include "platform/localtable/QueryRow.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// Server rows copied into a cache table by column name: the query has its
// columns in another order, columns the cache does not keep, and lacks one
// the cache has.
TEST(QueryRowTest, ServerRowsGoIntoTheCacheByColumnName) {
    const QString path = FirebirdSandbox::Instance().CreateDatabase(
        "create table OBJECTS (SMS_PHONE varchar(15), ODO_COEFF float, IMAGE blob sub_type binary,"
        " GROUP_NAME varchar(30), RASH numeric(9,2), OBJECT_TYPE smallint, GROUP_ID bigint not null,"
        " STAMP timestamp);\n"
        "insert into OBJECTS values ('+7 900', 1.5, x'FFD800', 'Truck', 12.34, 3, 9007199254740993,"
        " '2024-03-05 14:07:09.123');\n"
        "commit;\n");
    DbConnection connection;
    connection.SetDatabaseName(path);
    connection.SetUserName("SYSDBA");
    connection.Connect();
    ASSERT_TRUE(connection.Connected());
    DbTransaction write(&connection, DbIsolation::ReadWriteSnapshot);
    DbQuery insert(&connection, &write);
    insert.SetSQL("insert into OBJECTS (GROUP_ID, GROUP_NAME) values (-5, :NAME)");
    insert.ParamByName("NAME").SetAsString("Грузовик «Ёж»");
    ASSERT_TRUE(insert.Execute());
    // The reading transaction below sees committed data only, so without this commit the second
    // row would be missing.
    ASSERT_TRUE(write.Commit());

    DbTransaction read(&connection, DbIsolation::ReadOnlyReadCommitted);
    DbQuery query(&connection, &read);
    // Descending order delivers the large ID first, against the cache's index. Finding -5 on the
    // first row later shows that the index ordered the rows.
    query.SetSQL("select * from OBJECTS order by GROUP_ID desc");
    ASSERT_TRUE(query.Open());

    TLocalTable cache;
    cache.CreateTable({{"GROUP_ID", TFieldType::LargeInt, true},
                       {"GROUP_NAME", TFieldType::Text, true},
                       {"OBJECT_TYPE", TFieldType::Integer},
                       {"IMAGE", TFieldType::Blob},
                       {"RASH", TFieldType::Float},
                       {"ODO_COEFF", TFieldType::Float},
                       {"STAMP", TFieldType::DateTime},
                       {"MAPTEXTTPL", TFieldType::Text}});
    cache.SetIndex({"GROUP_ID"});
    // Made once and bound to the query, not to a row: after every Next it gives the values of the
    // row the query then stands on.
    const TQueryRow row(query);
    for (; !query.Eof(); query.Next()) {
        // Append posts the row filled in the previous pass. The last row has no Append after it,
        // which is why a Post follows the loop.
        cache.Append();
        cache.AssignByName(row);
    }
    cache.Post();

    ASSERT_EQ(cache.RecordCount(), 2);
    cache.First();
    EXPECT_EQ(cache.AsLargeInt("GROUP_ID"), -5);
    EXPECT_EQ(cache.AsString("GROUP_NAME"), "Грузовик «Ёж»");
    EXPECT_TRUE(cache.IsNull("OBJECT_TYPE"));
    EXPECT_TRUE(cache.IsNull("IMAGE"));
    cache.Next();
    EXPECT_EQ(cache.AsLargeInt("GROUP_ID"), (qint64(1) << 53) + 1);
    EXPECT_EQ(cache.AsString("GROUP_NAME"), "Truck");
    EXPECT_EQ(cache.AsInteger("OBJECT_TYPE"), 3);
    // The length is given because the third byte is zero and would otherwise end the string after
    // two bytes.
    EXPECT_EQ(cache.AsBytes("IMAGE"), QByteArray("\xFF\xD8\x00", 3));
    EXPECT_DOUBLE_EQ(cache.AsFloat("RASH"), 12.34);
    EXPECT_DOUBLE_EQ(cache.AsFloat("ODO_COEFF"), 1.5);
    // The stored time has 123 milliseconds, which the text form leaves out.
    EXPECT_EQ(cache.AsString("STAMP"), "05.03.2024 14:07:09");
    EXPECT_TRUE(cache.IsNull("MAPTEXTTPL"));
}
