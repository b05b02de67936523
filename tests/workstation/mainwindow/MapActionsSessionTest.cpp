/*
 * Checks which lists the reload actions read from a database, and in what order. The fixture
 * points the settings at the sandbox's database, the test records each SQL statement through
 * OnStatement, and Lists turns that record into names. F3 must give reactions, objects and
 * drivers, while the reactions action gives only the first.
 */
#include "MainWindowFixture.h"
#include "platform/db/DbConnection.h"
#include "tests/support/Eventually.h"
#include "tests/support/FirebirdSandbox.h"
#include "workstation/core/ServerSql.h"
#include "workstation/mainwindow/messages/MessageForm.h"

#include <QAction>
#include <QTest>

namespace {

class MapActionsSession : public MainWindowTest {
protected:
    MapActionsSession() : database(FirebirdSandbox::Instance().StandinDatabase()) {
        WriteSettings(FirebirdSandbox::Instance().ThroughServer(database));
    }
    QString database;
};

// Which list each statement reads, in the order they ran.
QStringList Lists(const QStringList &statements) {
    const std::pair<const char *, const char *> lists[] = {
        {ServerSql::Reactions, "reactions"}, {ServerSql::ObjectList, "objects"}, {ServerSql::Drivers, "drivers"}};
    QStringList read;
    for (const QString &sql : statements)
        for (const auto &[text, name] : lists)
            if (sql.simplified().startsWith(QString::fromLatin1(text).simplified().left(40)) &&
                (read.isEmpty() || read.last() != QLatin1String(name)))
                read << QString::fromLatin1(name);
    return read;
}

TEST_F(MapActionsSession, F3ReloadsTheReactionsTheObjectsAndTheDriversFromTheServer) {
    auto window = Start({North});
    ASSERT_TRUE(window->Started()) << messenger.messages.join('|').toStdString();
    window->FormCreate();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QStringList statements;
    // The hook holds a reference to the local list, so it is removed at the end of the test before
    // the list goes away.
    dm->HesperBase->OnStatement = [&statements](const QString &sql) { statements << sql; };
    // Brings the action's enabled state up to date; a disabled action would ignore F3.
    window->ActionUpdateObjectsListUpdate();
    ASSERT_TRUE(window->ActionUpdateObjectsList->isEnabled());
    // The messages form shows itself once its fetch finds unread messages;
    // the dispatcher closes it.
    ASSERT_EVENTUALLY(window->MessageForm->Fetch.isNull());
    window->MessageForm->close();
    // The messages form may have taken the activation, and the key's shortcut needs the main
    // window to be active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(Lists(statements), QStringList({"reactions", "objects", "drivers"}));
    EXPECT_FALSE(window->MapWindow->Objects.empty());

    // Forgets what F3 read, so the next check sees only the statements of the reactions action.
    statements.clear();
    window->ActionUpdateReactions->trigger();
    EXPECT_EQ(Lists(statements), QStringList({"reactions"}));
    dm->HesperBase->OnStatement = nullptr;
}

} // namespace
