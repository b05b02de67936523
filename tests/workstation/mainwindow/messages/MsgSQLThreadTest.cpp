/*
 * Fetches user messages on a background thread from a sandbox database and checks what its
 * callback hands over. Start wires the callback to a Fetched record, launches the thread and
 * returns a QPointer, which turns null once the thread object is deleted. The tests then wait on
 * the record or on that pointer, since the result arrives asynchronously. The callback holds the
 * record by reference, so the record must outlive any hand-over.
 */
#include "workstation/mainwindow/messages/MsgSQLThread.h"

#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

struct Fetched {
    bool done = false;
    bool ok = false;
    QList<int> ids;
};

class MsgSQLThreadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database = new QString(FirebirdSandbox::Instance().StandinDatabase()); }
    static void TearDownTestSuite() { delete database; }

    // Starts a fetch and reports what it handed over into `fetched`.
    QPointer<TMsgSQLThread> Start(const QString &name, int group, int lastId, Fetched &fetched)
    {
        auto *thread = new TMsgSQLThread(group, name, ServiceSettings::Load().Messages(), lastId);
        thread->OnDataReady = [&fetched](const QList<TUserMessage> &rows, bool ok) {
            fetched.done = true;
            fetched.ok = ok;
            for (const TUserMessage &m : rows)
                fetched.ids << m.ID;
        };
        thread->start();
        return thread;
    }

    static QString *database;
};
QString *MsgSQLThreadTest::database = nullptr;

} // namespace

TEST_F(MsgSQLThreadTest, FetchesTheGroupsAndTheCommonMessagesAboveTheLastId)
{
    // The last id is an exclusive lower bound: from 125, 120 and 118, a start at 120 leaves only
    // 125. Ids arrive in descending order.
    Fetched all, newer;
    QPointer<TMsgSQLThread> first = Start(*database, 166, 0, all);
    Start(*database, 166, 120, newer);
    ASSERT_EVENTUALLY(all.done && newer.done);
    EXPECT_TRUE(all.ok);
    EXPECT_EQ(all.ids, (QList<int>{125, 120, 118})) << "group 7's message 121 never arrives";
    EXPECT_EQ(newer.ids, (QList<int>{125}));
    ASSERT_EVENTUALLY(first.isNull()) << "the thread frees itself";
}

TEST_F(MsgSQLThreadTest, AFailedFetchHandsOverNothing)
{
    Fetched fetched;
    Start(FirebirdSandbox::Instance().NewPath("missing.fdb"), 166, 0, fetched);
    ASSERT_EVENTUALLY(fetched.done);
    EXPECT_FALSE(fetched.ok);
    EXPECT_TRUE(fetched.ids.isEmpty());
}

TEST_F(MsgSQLThreadTest, ADetachedFetchEndsWithoutHandingOver)
{
    Fetched fetched;
    QPointer<TMsgSQLThread> thread = Start(*database, 166, 0, fetched);
    thread->Detach();
    ASSERT_EVENTUALLY(thread.isNull());
    // Delivers events still queued after the thread has gone, so a late hand-over would show up in
    // the check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(fetched.done);
}
