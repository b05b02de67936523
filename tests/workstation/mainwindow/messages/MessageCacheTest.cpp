/*
 * Checks a message cache against the file it keeps, by reading that file back through a separate
 * table after changes. Rows go in through Merge, and cursors cloned from the cache's table choose
 * the row to mark and watch the effect of marks and resets. Restarts are imitated by a second
 * cache on the same path.
 */
#include "workstation/mainwindow/messages/MessageCache.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TUserMessage message(int id, int group = 7)
{
    // The remainder keeps the minute valid for larger ids, so times do not follow ids: 120 gets
    // 08:00, 5 gets 08:05.
    return {id, EncodeDateTime(QDate(2026, 3, 1), QTime(8, id % 60)), group, 0, "{\\rtf1 text " + QByteArray::number(id) + "}"};
}

// The file as a later start reads it: id -> read mark.
QMap<int, int> fileContent(const QString &fileName)
{
    TLocalTable table;
    table.LoadFromFile(fileName);
    QMap<int, int> rows;
    for (table.First(); !table.Eof(); table.Next())
        rows.insert(table.Value("ID").toInt(), table.Value("READED").toInt());
    return rows;
}

class MessageCacheTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The fixture does not create the Messages folder, so the first write has to.
    QString file = dir.filePath("Messages/7.msg");
};

} // namespace

TEST_F(MessageCacheTest, MergesNewMessagesAndWritesAtOnce)
{
    TMessageCache cache(file);
    cache.Load();
    EXPECT_EQ(cache.LastId(), 0);
    // The highest id comes first here, so LastId must be the maximum, not the id merged last.
    cache.Merge({message(120), message(5), message(40, 0)});
    EXPECT_EQ(cache.LastId(), 120);
    EXPECT_EQ(fileContent(file), (QMap<int, int>{{5, 0}, {40, 0}, {120, 0}}));

    TLocalTable cursor;
    cursor.CloneCursor(cache.Table());
    ASSERT_TRUE(cursor.Locate("ID", 40));
    cache.MarkRead(cursor);
    EXPECT_EQ(fileContent(file)[40], 1) << "a read mark is written at once";

    // Message 40 arrives again with its mark unset, yet the stored mark must stay 1; three held
    // plus one new make four.
    cache.Merge({message(121), message(40, 0)});
    EXPECT_EQ(cache.Count(), 4) << "a message already held is not added again";
    EXPECT_EQ(fileContent(file), (QMap<int, int>{{5, 0}, {40, 1}, {120, 0}, {121, 0}}));

    TMessageCache restarted(file);
    restarted.Load();
    EXPECT_EQ(restarted.LastId(), 121);
    EXPECT_EQ(restarted.UnreadCount(), 3) << "the read mark survives a restart";
}

TEST_F(MessageCacheTest, EveryCursorSeesTheMarksAndTheResets)
{
    TMessageCache cache(file);
    cache.Merge({message(1), message(2)});
    TLocalTable unread;
    unread.CloneCursor(cache.Table());
    // The filter belongs to this cursor alone; the other clone still sees both rows. Its count
    // must follow marks made through that other cursor.
    unread.SetFilter([](const TLocalRowReader &row) { return row.Value("READED").toInt() == 0; });
    unread.SetFiltered(true);
    TLocalTable all;
    all.CloneCursor(cache.Table());

    all.First();
    cache.MarkRead(all);
    EXPECT_EQ(unread.RecordCount(), 1);
    cache.MarkAllUnread();
    EXPECT_EQ(unread.RecordCount(), 2);
    EXPECT_EQ(fileContent(file), (QMap<int, int>{{1, 0}, {2, 0}}));

    cache.Clear();
    EXPECT_EQ(all.RecordCount(), 0);
    EXPECT_EQ(cache.LastId(), 0);
    EXPECT_TRUE(fileContent(file).isEmpty()) << "the emptied cache is written";
}

TEST_F(MessageCacheTest, AnUnreadableFileStartsEmpty)
{
    QDir().mkpath(dir.filePath("Messages"));
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Load has to give up on these bytes without failing the test, and the next Merge must replace
    // them with a readable table.
    broken.write("KLVTABLE garbage");
    broken.close();
    TMessageCache cache(file);
    cache.Load();
    EXPECT_EQ(cache.Count(), 0);
    cache.Merge({message(3)});
    EXPECT_EQ(fileContent(file), (QMap<int, int>{{3, 0}}));
}
