/*
 * Checks the in-memory table through its public calls: how values convert to a column's type, how
 * rows are edited and posted, and how cursor, index, filter and clones act on the same rows. Tests
 * on the fixture start with a fresh, empty table of message columns. Most of them fill it through
 * a helper that posts at once, then read it back by walking from First to Eof. The walk moves the
 * cursor, so a test that needs a certain row current has to place the cursor again afterwards.
 */
#include "platform/localtable/LocalTable.h"

#include "platform/datetime/DateTime.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The layout of the dispatcher's message cache: enough column kinds for
// every cursor case.
QList<TColumnDef> MessageColumns() {
    // ID alone is marked required, so a row can be posted with the other four columns null.
    // Several tests depend on that, and on the count of five columns.
    return {{"ID", TFieldType::Integer, true}, {"DTIME", TFieldType::DateTime}, {"GR_ID", TFieldType::Integer},
            {"RTF", TFieldType::Blob},         {"READED", TFieldType::Integer}};
}

// Leaves DTIME and RTF null. The cursor stands on the new row afterwards, so a caller can go
// straight on with Edit, as the index test does.
void AddMessage(TLocalTable &table, int id, int group, int readed = 0) {
    table.Append();
    table.SetValue("ID", id);
    table.SetValue("GR_ID", group);
    table.SetValue("READED", readed);
    table.Post();
}

// The values of one column over the rows walked, first to last.
QList<int> Walk(TLocalTable &table, const QString &column = "ID") {
    QList<int> values;
    // First posts a row that is still being edited, so pending changes are part of the result. The
    // loop ends with the cursor on the last row and Eof set, because a Next that cannot move
    // leaves the cursor where it is.
    for (table.First(); !table.Eof(); table.Next())
        values.append(table.AsInteger(column));
    return values;
}

// A null reads as 0 and so counts as unread. The clone test relies on this: it appends ID 5
// without a READED value and still expects that row behind the filter.
bool IsUnread(const TLocalRowReader &row) { return row.AsInteger("READED") == 0; }

class LocalTableTest : public ::testing::Test {
protected:
    void SetUp() override { table.CreateTable(MessageColumns()); }

    TLocalTable table;
};

} // namespace

TEST(LocalValueTest, ValuesTakeTheirColumnsTypeOrAreRefused) {
    // This is 9007199254740993, the first whole number a double cannot hold. A conversion that
    // went through double would give ...992 and fail the two cases that use it.
    const qint64 aboveDoublePrecision = (qint64(1) << 53) + 1;
    // Fractions round to the nearest whole number with halves away from zero: 3.6 gives 4 and -2.5
    // gives -3. The limits are tried one step too far: 2^31 is one above the largest int, 2^63 one
    // above the largest qint64. A date becomes a day number whose fraction is the time, so noon
    // adds 0.5. Text and Blob turn into each other as UTF-8.
    struct Case {
        TFieldType type;
        QVariant input;
        QVariant stored; // invalid: refused
    } cases[] = {
        {TFieldType::Integer, QVariant("  42 "), QVariant(42)},
        {TFieldType::Integer, QVariant(3.6), QVariant(4)},
        {TFieldType::Integer, QVariant(-2.5), QVariant(-3)},
        {TFieldType::Integer, QVariant(qint64(1) << 31), QVariant()},
        {TFieldType::Integer, QVariant("4x"), QVariant()},
        {TFieldType::LargeInt, QVariant(qulonglong(aboveDoublePrecision)), QVariant(qlonglong(aboveDoublePrecision))},
        {TFieldType::LargeInt, QVariant(QString::number(aboveDoublePrecision)), QVariant(qlonglong(aboveDoublePrecision))},
        {TFieldType::LargeInt, QVariant(qulonglong(1) << 63), QVariant()},
        {TFieldType::LargeInt, QVariant(1e19), QVariant()},
        {TFieldType::Float, QVariant("0.25"), QVariant(0.25)},
        {TFieldType::Float, QVariant(QByteArray("1")), QVariant()},
        {TFieldType::DateTime, QVariant(QDateTime(QDate(2024, 3, 1), QTime(12, 0))), QVariant(EncodeDate(2024, 3, 1) + 0.5)},
        {TFieldType::DateTime, QVariant("01.03.2024"), QVariant()},
        {TFieldType::Text, QVariant(QByteArray("Щ")), QVariant(QString("Щ"))},
        {TFieldType::Text, QVariant(7), QVariant(QString("7"))},
        {TFieldType::Boolean, QVariant(2), QVariant(true)},
        {TFieldType::Boolean, QVariant("yes"), QVariant()},
        {TFieldType::Blob, QVariant(QString("Щ")), QVariant(QByteArray("Щ"))},
        {TFieldType::Blob, QVariant(5), QVariant()},
    };
    for (const Case &c : cases) {
        // All cases share the same checks, so the trace is what tells which input and type failed.
        SCOPED_TRACE(c.input.toString().toStdString() + " as type " + std::to_string(int(c.type)));
        if (c.stored.isValid()) {
            const QVariant stored = ToColumnValue(c.input, c.type);
            EXPECT_EQ(stored, c.stored);
            // QVariant may compare two numbers of different types as equal, so an int stored where
            // a qlonglong belongs could pass the comparison above. The type needs its own check.
            EXPECT_EQ(stored.typeId(), c.stored.typeId());
        } else {
            EXPECT_THROW(ToColumnValue(c.input, c.type), ELocalTableError);
        }
    }
    // A null is neither refused nor turned into 0. It passes through as null for a column to
    // store.
    EXPECT_TRUE(ToColumnValue(QVariant(), TFieldType::Integer).isNull());
}

TEST_F(LocalTableTest, ReadsConvertAndNullsReadAsEmpty) {
    table.Append();
    // Nothing has been set yet, so the plain reads give each type's empty value: 0, "" or 0.0.
    // Only IsNull can tell such a null from a stored zero.
    EXPECT_TRUE(table.IsNull("DTIME"));
    EXPECT_EQ(table.AsInteger("GR_ID"), 0);
    EXPECT_EQ(table.AsString("RTF"), "");
    EXPECT_EQ(table.AsDateTime("DTIME"), 0.0);
    table.SetValue("id", "17"); // names are blind to case
    table.SetValue("DTIME", EncodeDate(2024, 3, 1) + 0.5);
    table.SetValue("RTF", QByteArray("{\\rtf1 Привет}"));
    table.Post();
    EXPECT_EQ(table.AsLargeInt("ID"), 17);
    EXPECT_EQ(table.AsString("ID"), "17");
    EXPECT_EQ(table.AsString("DTIME"), "01.03.2024 12:00:00");
    EXPECT_EQ(table.AsString("RTF"), "{\\rtf1 Привет}");
    // The blob holds text that is no number, so this read throws. A failed conversion is not
    // treated like a null, which would have read as 0.
    EXPECT_THROW(table.AsInteger("RTF"), ELocalTableError);
    EXPECT_THROW(table.AsInteger("NO_SUCH"), ELocalTableError);
    // The table has five columns, so index 9 is out of range.
    EXPECT_THROW(table.Value(9), ELocalTableError);
}

TEST_F(LocalTableTest, RefusesBadStructuresAndEditsOutsideEditing) {
    // Column names are compared without regard to case, so "A" and "a" are duplicates.
    EXPECT_THROW(table.CreateTable({{"A", TFieldType::Integer}, {"a", TFieldType::Text}}), ELocalTableError);
    EXPECT_THROW(table.CreateTable({{"", TFieldType::Integer}}), ELocalTableError);
    EXPECT_EQ(table.ColumnCount(), 5) << "a refused structure leaves the table as it was";
    EXPECT_THROW(table.SetIndex({"NO_SUCH"}), ELocalTableError);
    // The table is empty and in Browse state. SetValue fails because no edit is open, Edit and
    // Delete because there is no current row.
    EXPECT_THROW(table.SetValue("ID", 1), ELocalTableError);
    EXPECT_THROW(table.Edit(), ELocalTableError);
    EXPECT_THROW(table.Delete(), ELocalTableError);
    table.Append();
    // Written as try and catch because the message is checked too: it has to name the column that
    // refused the value.
    try {
        table.SetValue("ID", "abc");
        FAIL() << "a text that is no number went into an integer column";
    } catch (const ELocalTableError &error) {
        EXPECT_TRUE(error.Message().contains("ID")) << error.Message().toStdString();
    }
}

TEST_F(LocalTableTest, RequiredColumnKeepsTheRowUnpostedUntilItHasAValue) {
    table.Append();
    table.SetValue("GR_ID", 3);
    // ID is still null. The refusal keeps the Insert state and the GR_ID already entered, so
    // setting the ID is enough for the second Post to succeed.
    EXPECT_THROW(table.Post(), ELocalTableError);
    EXPECT_EQ(table.State(), TLocalTable::TState::Insert);
    EXPECT_THROW(table.Append(), ELocalTableError) << "appending again posts first, and that fails";
    table.SetValue("ID", 1);
    table.Post();
    EXPECT_EQ(table.State(), TLocalTable::TState::Browse);
    // One row, not two or three: neither the refused Post nor the refused Append left anything
    // behind.
    EXPECT_EQ(table.RecordCount(), 1);
}

TEST_F(LocalTableTest, EditingPostsOnMovingAndCancelLosesTheChange) {
    for (int id : {1, 2, 3}) {
        table.Append();
        table.SetValue("ID", id); // no Post: the next Append posts it
    }
    table.First();
    EXPECT_EQ(Walk(table), (QList<int>{1, 2, 3}));

    // The walk left the cursor on row 3, so it goes back to row 1 before the edit.
    table.First();
    table.Edit();
    table.SetValue("GR_ID", 7);
    EXPECT_EQ(table.AsInteger("GR_ID"), 7) << "the row being edited reads its new values";
    table.Cancel();
    EXPECT_TRUE(table.IsNull("GR_ID"));

    table.Edit();
    table.SetValue("GR_ID", 8);
    table.Next(); // posts
    table.First();
    EXPECT_EQ(table.AsInteger("GR_ID"), 8);

    table.Append();
    table.SetValue("ID", 4);
    table.Delete(); // an unposted row is only dropped
    // Row 4 was never posted, so Delete discarded it without taking one of the three posted rows
    // with it.
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(LocalTableTest, DeleteMakesTheNextRowCurrentOrTheLastAtTheEnd) {
    for (int id : {1, 2, 3})
        AddMessage(table, id, 0);
    // Starts on ID 2 of 1, 2, 3. Deleting it makes 3 current, deleting 3 at the end falls back to
    // 1, and deleting 1 empties the table. With no row left, Bof and Eof are both set, RecNo is 0
    // and reads give null instead of throwing.
    table.First();
    table.Next();
    table.Delete();
    EXPECT_EQ(table.AsInteger("ID"), 3);
    table.Delete();
    EXPECT_EQ(table.AsInteger("ID"), 1);
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_TRUE(table.IsNull("ID"));
}

TEST_F(LocalTableTest, WalksSetBofAndEofTheDatasetWay) {
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    for (int id : {10, 20, 30})
        AddMessage(table, id, 0);
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 1);
    // Last sets Eof although the cursor stands on a real row. Code that walks backwards can
    // therefore not use Eof to tell whether there is a current row.
    table.Last();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 3);
    table.Prior();
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.AsInteger("ID"), 20);
    // From 20 the first Next reaches 30 and the second cannot move, which is what sets Eof. A loop
    // on Eof thus still handles the last row.
    table.Next();
    table.Next();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.AsInteger("ID"), 30) << "Next at the last row stays there";
    table.First();
    table.Prior();
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.AsInteger("ID"), 10);
}

TEST_F(LocalTableTest, LocateFindsTheFirstMatchInWalkingOrder) {
    table.CreateTable({{"GROUP_ID", TFieldType::LargeInt}, {"NAME", TFieldType::Text}});
    // The neighbour row holds 2^53 and the row wanted holds 2^53 + 1. As doubles the two are
    // equal, so a search that compared doubles would stop at the neighbour, which comes first.
    const qint64 bigId = (qint64(1) << 53) + 1;
    const QList<std::pair<QVariant, QString>> rows = {
        {qlonglong(bigId - 1), "neighbour"}, {qlonglong(bigId), "first"}, {QVariant(), "no id"}, {qlonglong(bigId), "second"}};
    for (const auto &[id, name] : rows) {
        table.Append();
        table.SetValue("GROUP_ID", id);
        table.SetValue("NAME", name);
    }
    table.First();
    EXPECT_TRUE(table.Locate("group_id", qulonglong(bigId)));
    EXPECT_EQ(table.AsString("NAME"), "first");
    EXPECT_EQ(table.RecNo(), 2);
    // A null key matches a null value and nothing else here. It does not match the first row, as a
    // search for 0 or for anything might.
    EXPECT_TRUE(table.Locate("GROUP_ID", QVariant()));
    EXPECT_EQ(table.AsString("NAME"), "no id");
    EXPECT_FALSE(table.Locate("GROUP_ID", qlonglong(5)));
    EXPECT_EQ(table.AsString("NAME"), "no id") << "a failed search stays in place";
    EXPECT_TRUE(table.Locate("NAME", "second"));
    EXPECT_EQ(table.AsLargeInt("GROUP_ID"), bigId);
}

TEST_F(LocalTableTest, IndexOrdersByItsColumnsAndKeepsPostingOrderForTies) {
    // (ID, GR_ID) in posting order; ID 2 is there three times.
    const QList<std::pair<int, int>> rows = {{5, 1}, {2, 3}, {9, 1}, {2, 1}, {7, 2}, {2, 3}};
    for (const auto &[id, group] : rows)
        AddMessage(table, id, group);
    AddMessage(table, 4, 0);
    table.Edit();
    table.SetValue("GR_ID", QVariant()); // a null sorts first
    table.Post();

    // The null group leads with ID 4, then group 1 gives 2, 5, 9, group 2 gives 7 and group 3
    // gives 2 twice. ID decides only within a group.
    table.SetIndex({"GR_ID", "ID"});
    EXPECT_EQ(Walk(table), (QList<int>{4, 2, 5, 9, 7, 2, 2}));
    // The three rows with ID 2 tie and keep their posting order, so their groups come out as 3, 1,
    // 3. ID 4 follows with its null group, read as 0.
    table.SetIndex({"ID"});
    EXPECT_EQ(Walk(table, "GR_ID"), (QList<int>{3, 1, 3, 0, 1, 2, 1}));
    // An empty column list drops the order and brings back the posting order.
    table.SetIndex({});
    EXPECT_EQ(Walk(table), (QList<int>{5, 2, 9, 2, 7, 2, 4}));

    // A row whose key changes moves, and the cursor goes with it.
    table.SetIndex({"ID"});
    // ID 9 is the last of seven rows. Once it becomes 1 it sorts first, so RecNo 1 shows that the
    // cursor followed the row and did not stay at position 7.
    table.Locate("ID", 9);
    table.Edit();
    table.SetValue("ID", 1);
    table.Post();
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(Walk(table), (QList<int>{1, 2, 2, 2, 4, 5, 7}));
}

TEST_F(LocalTableTest, RowsAppendedAgainstTheIndexComeOutSorted) {
    table.SetIndex({"ID"});
    QList<int> expected;
    // Even numbers are mirrored above 1000, so the IDs arrive as 1000, 999, 1002, 997, 1004 and so
    // on. Each new row belongs at one end of the order or the other, and no ID occurs twice.
    for (int id = 1000; id > 0; --id) {
        AddMessage(table, id % 2 ? id : 2000 - id, 0);
        expected.append(id % 2 ? id : 2000 - id);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(table.AsInteger("ID"), 1) << "the cursor stands on the row posted last";
    EXPECT_EQ(Walk(table), expected);
}

TEST_F(LocalTableTest, FilterShowsOnlyAcceptedRowsAndMarkingOneMovesToTheNext) {
    for (int id : {1, 2, 3, 4})
        AddMessage(table, id, 0, id == 2 ? 1 : 0);
    table.SetFilter(IsUnread);
    table.SetFiltered(true);
    EXPECT_EQ(Walk(table), (QList<int>{1, 3, 4}));
    EXPECT_EQ(table.RecordCount(), 3);

    // Of the visible rows 1, 3, 4 the cursor is on the second. Posting READED = 1 takes row 3 out,
    // so 4 moves up into position 2 and becomes current.
    table.Locate("ID", 3);
    EXPECT_EQ(table.RecNo(), 2);
    table.Edit();
    table.SetValue("READED", 1);
    table.Post();
    EXPECT_EQ(table.AsInteger("ID"), 4) << "the marked row leaves the list and the next one is current";
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_FALSE(table.Locate("ID", 2)) << "Locate sees only accepted rows";

    table.SetFiltered(false);
    EXPECT_EQ(table.AsInteger("ID"), 4) << "switching the filter keeps the current row";
    EXPECT_EQ(Walk(table), (QList<int>{1, 2, 3, 4}));
    // The filter is off here, so a posted row stays current and Next goes on to its neighbour.
    // With a filter that the change made a row fail, Post would already move on and Next would
    // skip a row.
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        table.SetValue("READED", 0);
        table.Post();
    }
    table.SetFiltered(true);
    EXPECT_EQ(table.RecordCount(), 4);

    // A new filter takes effect at once while filtering is on. With no row accepted, the table
    // looks empty although its rows are still there.
    table.SetFilter([](const TLocalRowReader &) { return false; });
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 0);
}

TEST_F(LocalTableTest, CloneCursorWalksTheSameRowsOnItsOwn) {
    for (int id : {1, 2, 3, 4})
        AddMessage(table, id, 0);
    TLocalTable unread;
    // The clone shares the rows but has its own position and its own filter. The filter set on it
    // does not hide anything from the first table.
    unread.CloneCursor(table);
    unread.SetFilter(IsUnread);
    unread.SetFiltered(true);
    EXPECT_EQ(unread.AsInteger("ID"), 1) << "a clone starts at the first row";

    table.Last();
    unread.Next();
    EXPECT_EQ(table.AsInteger("ID"), 4);
    EXPECT_EQ(unread.AsInteger("ID"), 2);

    // Changes through one cursor show in the other.
    table.Locate("ID", 2);
    table.Edit();
    table.SetValue("READED", 1);
    table.Post();
    EXPECT_EQ(unread.RecordCount(), 3);
    EXPECT_EQ(unread.AsInteger("ID"), 3) << "the clone's row left its filter, so it moved on";
    // Both cursors stand on ID 3 when it is deleted through one of them, and both move on to 4.
    table.Locate("ID", 3);
    table.Delete();
    EXPECT_EQ(unread.AsInteger("ID"), 4);
    EXPECT_EQ(table.AsInteger("ID"), 4);
    unread.Append();
    unread.SetValue("ID", 5);
    unread.Post();
    EXPECT_EQ(Walk(table), (QList<int>{1, 2, 4, 5}));
    EXPECT_EQ(Walk(unread), (QList<int>{1, 4, 5}));

    // Closing one cursor leaves the rows to the other; emptying empties both.
    TLocalTable other;
    other.CloneCursor(table);
    // Close drops the structure for this cursor alone, hence its zero columns. EmptyTable below
    // works on the shared rows, so it is felt through the other cursor.
    other.Close();
    EXPECT_EQ(other.ColumnCount(), 0);
    EXPECT_EQ(table.RecordCount(), 4);
    unread.EmptyTable();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
}

TEST_F(LocalTableTest, AnEditBegunBeforeANewStructureCannotBePosted) {
    AddMessage(table, 1, 0);
    TLocalTable clone;
    clone.CloneCursor(table);
    clone.Edit();
    clone.SetValue("GR_ID", 5);
    // The new structure replaces the shared rows, so the clone's open edit has nothing to go back
    // to. The clone drops to Browse and SetValue is refused, even for a column that now exists.
    table.CreateTable({{"OTHER", TFieldType::Text}});
    EXPECT_EQ(clone.State(), TLocalTable::TState::Browse);
    EXPECT_THROW(clone.SetValue("OTHER", "x"), ELocalTableError);
    EXPECT_TRUE(clone.IsEmpty());

    // The same for a row that another cursor deleted under the edit.
    table.CreateTable(MessageColumns());
    AddMessage(table, 1, 0);
    // The clone is still attached after both structure changes: it finds the row that was just
    // added through the other table.
    clone.First();
    clone.Edit();
    table.Delete();
    EXPECT_THROW(clone.Post(), ELocalTableError);
    // Ends the edit after the refused Post. It must not bring the deleted row back.
    clone.Cancel();
    EXPECT_TRUE(table.IsEmpty());
}

TEST_F(LocalTableTest, CopiesByColumnNameWhateverTheOrderAndSkipsMissingColumns) {
    // The source has its columns in another order, one this table lacks
    // (SMS_PHONE) and none for DTIME and RTF; its ID is a float and GR_ID a text.
    TLocalTable server;
    server.CreateTable({{"SMS_PHONE", TFieldType::Text},
                        {"READED", TFieldType::Boolean},
                        {"gr_id", TFieldType::Text},
                        {"ID", TFieldType::Float}});
    server.Append();
    server.SetValue("SMS_PHONE", "+7 900");
    server.SetValue("READED", true);
    server.SetValue("GR_ID", "12");
    server.SetValue("ID", 120.0);
    server.Post();

    table.Append();
    // Set before the copy on purpose: the source has no RTF column, so the copy has to leave this
    // value alone and not clear it.
    table.SetValue("RTF", QByteArray("kept"));
    table.AssignByName(server);
    table.Post();
    EXPECT_EQ(table.AsInteger("ID"), 120);
    EXPECT_EQ(table.AsInteger("GR_ID"), 12);
    EXPECT_EQ(table.AsInteger("READED"), 1);
    EXPECT_EQ(table.AsBytes("RTF"), "kept");
    EXPECT_TRUE(table.IsNull("DTIME"));

    server.Edit();
    server.SetValue("GR_ID", "twelve");
    server.Post();
    // Editing has to be open here, so that the refusal comes from "twelve" not fitting an integer
    // column. In the next check the state is the reason, as the server table is back in Browse.
    table.Edit();
    EXPECT_THROW(table.AssignByName(server), ELocalTableError);
    EXPECT_THROW(server.AssignByName(table), ELocalTableError) << "only while editing";
}
