/*
 * Drives the message form against a sandbox database and a cache file in a temporary folder.
 * Creating a form starts a fetch; its rows are merged into the cache, and the form then refreshes
 * its list, panels and buttons. Tests therefore wait for Fetch to become null before checking
 * fetched rows, then trigger actions and compare both the widgets and the file. They cover first
 * start, read marks, incremental fetching, early closing and an unreachable database.
 */
#include "workstation/mainwindow/messages/MessageForm.h"

#include "platform/localtable/LocalTable.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/mainwindow/messages/MsgSQLThread.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The group whose messages the forms ask for, also the number in the cache file's name. Messages
// of group 0 are fetched along with it.
constexpr int North = 166;

// The cache file as another reader finds it: each message's ID and read mark.
QMap<int, int> ReadMarks(const QString &fileName) {
    TLocalTable table;
    table.LoadFromFile(fileName);
    QMap<int, int> marks;
    for (table.First(); !table.Eof(); table.Next())
        marks[table.AsInteger("ID")] = table.AsInteger("READED");
    return marks;
}

QByteArray FileBytes(const QString &fileName) {
    QFile file(fileName);
    // The fallback text keeps a file that cannot be opened distinct from an empty one in
    // comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// The database is prepared once for the suite, while the folder, cache and owner are new for each
// test, so read marks do not leak between tests.
class MessageFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database = new QString(FirebirdSandbox::Instance().StandinDatabase()); }
    static void TearDownTestSuite() { delete database; }

    // The default name is evaluated at the call, after SetUpTestSuite has set the pointer.
    std::unique_ptr<TMessageForm> NewForm(TMessageCache &on, const QString &name = *database) {
        return std::make_unique<TMessageForm>(&owner, on, North, name, ServiceSettings::Load().Messages());
    }
    static void WaitFetched(TMessageForm &form) { ASSERT_EVENTUALLY(form.Fetch.isNull()); }
    // Panel order, which the tests index by: 0 time, 1 position in the list, 2 total, 3 unread, 4
    // read state of the current message.
    QStringList Panels(const TMessageForm &form) const {
        QStringList texts;
        for (const QLabel *panel : form.StatusBar)
            texts << panel->text();
        return texts;
    }

    static QString *database;
    QTemporaryDir folder;
    QString cacheFile = folder.filePath("Messages/166.msg");
    TMessageCache cache{cacheFile};
    QWidget owner;
};
QString *MessageFormTest::database = nullptr;

} // namespace

TEST_F(MessageFormTest, AFirstStartFetchesTheGroupsMessagesUnreadAndShowsThem) {
    auto form = NewForm(cache);
    // The form stays hidden until the fetch ends and there is something unread to show.
    EXPECT_FALSE(form->isVisible());
    WaitFetched(*form);
    EXPECT_EQ(ReadMarks(cacheFile), (QMap<int, int>{{118, 0}, {120, 0}, {125, 0}})) << "group 7's 121 never comes";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->sPanel2->text(), "У Вас есть непрочитанные сообщения!");
    EXPECT_EQ(Panels(*form).mid(1), (QStringList{"Непрочитанные: 1/3", "Всего: 3", "Непрочитанных: 3", "Не прочитано"}));
    EXPECT_FALSE(Panels(*form)[0].isEmpty()) << "the message's time";
    EXPECT_EQ(form->DBRichEdit1->toPlainText(), "Scheduled service on Friday");
    EXPECT_FALSE(form->ActionPrevious->isEnabled());
    EXPECT_TRUE(form->ActionNext->isEnabled());

    form->ActionToLast->trigger();
    EXPECT_EQ(form->DBRichEdit1->toPlainText(), "A new route");
    EXPECT_FALSE(form->sButton1->isEnabled()) << "no next after the last";
    form->ActionToFirst->trigger();
    EXPECT_EQ(form->Messages.RecNo(), 1);
}

TEST_F(MessageFormTest, ReadMarksSurviveARefetchAndARestartUntilMadeUnread) {
    auto form = NewForm(cache);
    WaitFetched(*form);
    // Only unread messages are listed, so marking 118 drops it from the list: 1/3 becomes 1/2
    // while the total stays 3.
    form->sButton3->click();
    EXPECT_EQ(form->DBRichEdit1->toPlainText(), "The server was updated") << "the next one takes its place";
    EXPECT_EQ(Panels(*form)[1], "Непрочитанные: 1/2");
    EXPECT_EQ(ReadMarks(cacheFile)[118], 1) << "written at once";

    form->ActionReadFromServer->trigger();
    WaitFetched(*form);
    EXPECT_EQ(ReadMarks(cacheFile), (QMap<int, int>{{118, 1}, {120, 0}, {125, 0}}));
    // The first form goes before the file is loaded again, so what the second one shows about 118
    // can only come from the file.
    form.reset();
    TMessageCache restarted(cacheFile);
    restarted.Load();
    form = NewForm(restarted);
    WaitFetched(*form);
    EXPECT_EQ(form->Messages.RecordCount(), 2);

    // Each trigger marks the current message and the next moves up, so two triggers empty the list
    // of two.
    form->ActionRead->trigger();
    form->ActionRead->trigger();
    EXPECT_EQ(Panels(*form).mid(1, 4), (QStringList{"Сообщения: 0/0", "Всего: 3", "Непрочитанных: 0", "Не прочитано"}));
    EXPECT_FALSE(form->ActionRead->isEnabled());

    form->ActionClearReaded->trigger();
    EXPECT_EQ(ReadMarks(cacheFile), (QMap<int, int>{{118, 0}, {120, 0}, {125, 0}}));
    // One message is marked before the cache is cleared, so the final all-zero marks show that
    // clearing drops marks as well as rows.
    form->ActionRead->trigger();
    form->ActionClearCash->trigger();
    EXPECT_TRUE(ReadMarks(cacheFile).isEmpty());
    EXPECT_EQ(Panels(*form)[1], "Сообщения: 0/0");
    // All three ids return, which needs the lower bound of the fetch to have gone back below 118.
    form->ActionReadFromServer->trigger();
    WaitFetched(*form);
    EXPECT_EQ(ReadMarks(cacheFile), (QMap<int, int>{{118, 0}, {120, 0}, {125, 0}})) << "all back, unread";
}

TEST_F(MessageFormTest, ACacheUpToAnIdAsksOnlyAboveIt) {
    cache.Merge({{118, 45355.375, North, 0, "{\\rtf1 old}"}, {120, 45356.35, 0, 0, "{\\rtf1 common}"}});
    // Declared before the form because the trace callback set on it captures both by reference.
    // The mutex guards the list, as the callback may run on the fetching thread.
    QMutex lock;
    QStringList trace;
    auto form = NewForm(cache);
    // Fetch must be examined before waiting, since it becomes null when the fetch ends.
    ASSERT_FALSE(form->Fetch.isNull());
    EXPECT_EQ(form->Fetch->LastId(), 120);
    WaitFetched(*form);
    EXPECT_EQ(ReadMarks(cacheFile).keys(), (QList<int>{118, 120, 125}));
    EXPECT_EQ(form->Total, 3) << "the cached and the new";

    // Set only after the first fetch, so exactly one query is expected in the trace.
    form->FetchTrace = [&](const QString &sql) {
        QMutexLocker locked(&lock);
        trace << sql;
    };
    form->ActionReadFromServer->trigger();
    // The first fetch added 125, so the bound moves up from 120.
    EXPECT_EQ(form->Fetch->LastId(), 125);
    WaitFetched(*form);
    QMutexLocker locked(&lock);
    ASSERT_EQ(trace.size(), 1);
    EXPECT_TRUE(trace[0].contains("where ID>:LAST_ID and (GR_ID=:GR_ID or GR_ID=0)")) << trace[0].toStdString();
}

TEST_F(MessageFormTest, TheTemporaryFormListsReadMessagesGreyedAndAnEarlyCloseChangesNothing) {
    cache.Merge({{118, 45355.375, North, 0, "{\\rtf1 old}"}, {120, 45356.35, 0, 0, "{\\rtf1 common}"}});
    cache.Merge({});
    TLocalTable first;
    first.CloneCursor(cache.Table());
    cache.MarkRead(first);
    const QByteArray before = FileBytes(cacheFile);

    auto early = NewForm(cache);
    // This pointer outlives the form and turns null when the thread object is destroyed. Waiting
    // for that ensures a late write to the file would be noticed below.
    QPointer<TMsgSQLThread> fetch = early->Fetch;
    early.reset();
    ASSERT_EVENTUALLY(fetch.isNull());
    EXPECT_EQ(FileBytes(cacheFile), before) << "the fetch's rows reach no form";
    EXPECT_EQ(cache.Count(), 2);

    auto all = NewForm(cache);
    // Without the filter the read message is listed too, first and in the read colour; the next
    // one is unread and must look different.
    all->SetFiltered(false);
    EXPECT_EQ(all->sPanel2->text(), "Сообщения");
    EXPECT_EQ(all->Messages.RecordCount(), 2);
    EXPECT_EQ(all->DBRichEdit1->palette().color(QPalette::Base), TMessageForm::ReadColor());
    EXPECT_EQ(Panels(*all)[4], "Прочитано");
    all->ActionNext->trigger();
    EXPECT_NE(all->DBRichEdit1->palette().color(QPalette::Base), TMessageForm::ReadColor());
    // The new form's own fetch adds 125 to the two cached rows.
    WaitFetched(*all);
    EXPECT_EQ(all->Messages.RecordCount(), 3);
}

TEST_F(MessageFormTest, AFetchWithTheServerDownReloadsSilently) {
    cache.Merge({{118, 45355.375, North, 0, "{\\rtf1 old}"}});
    const QByteArray before = FileBytes(cacheFile);
    // The path names a database that nothing here creates, so the fetch cannot deliver rows but
    // must still end, leaving the file byte for byte the same.
    auto form = NewForm(cache, FirebirdSandbox::Instance().NewPath("missing.fdb"));
    WaitFetched(*form);
    EXPECT_EQ(FileBytes(cacheFile), before);
    EXPECT_TRUE(form->isVisible()) << "the cached unread message is shown";
    EXPECT_EQ(form->Total, 1);
}
