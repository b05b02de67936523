#pragma once

#include "platform/db/DbComponent.h"

#include <QList>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IAttachment;
}
namespace FbClient {
class Status;
}
class DbCallThread;
class DbTurn;
class DbTransaction;
class DbQuery;
struct DbAccount;

// One attachment to a Firebird database, always with the character set
// WIN1251 and SQL dialect 3. The database name is "server:path"; a name
// without a server part opens the database file with the embedded engine.
class DbConnection : public DbComponent {
    Q_OBJECT
public:
    // Connect() calls OnLogin once when LoginPrompt is on; setting `abort`
    // cancels the connect. A failed attach fires OnError and then
    // OnLoginFailure; when neither raises, Connect() raises the attach error.
    std::function<void(DbConnection &connection, bool &abort)> OnLogin;
    std::function<void(DbConnection &connection)> OnLoginFailure;
    std::function<void(DbConnection &connection)> OnAfterConnect;
    // Called with the text of every statement just before it runs: a trace
    // of what the program asks the server.
    std::function<void(const QString &sql)> OnStatement;

    explicit DbConnection(QObject *parent = nullptr);
    ~DbConnection() override;

    void SetDatabaseName(const QString &name) { databaseName_ = name; }
    QString DatabaseName() const { return databaseName_; }
    QString Server() const;   // the part before the first colon, empty without one
    QString Path() const;     // the part after it, or the whole name

    void SetUserName(const QString &user) { user_ = user; }
    QString UserName() const { return user_; }
    void SetPassword(const QString &password) { password_ = password; }
    QString Password() const { return password_; }
    void SetSQLRole(const QString &role) { role_ = role; }
    QString SQLRole() const { return role_; }
    // User, password and role of a service account, in one step.
    void SetAccount(const DbAccount &account);
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }
    bool LoginPrompt() const { return loginPrompt_; }
    // Bounds, in seconds, how long an attach waits for the server's answer
    // (0: the client's own, about three minutes) and how long an attached
    // link may stay quiet before the client checks it. A new connection
    // takes the process-wide default, which the program sets from its
    // settings once (ServiceSettings::ConnectTimeout).
    void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    int ConnectTimeout() const { return connectTimeout_; }
    static void SetDefaultConnectTimeout(int seconds);

    // Bounds, in milliseconds, how long a client call of a statement
    // (prepare, run, fetch, a transaction's start and end) may take when it
    // is made on the connection's own thread: there it runs on a thread of
    // its own while the event loop goes on, and once the bound has passed
    // the link is dropped (the client's abort), so that the call fails with
    // a network error that names the bound. 0: no bound, the call runs where
    // it is made. The call gets the attachment the bound pinned, which stays
    // valid while it runs. One attachment never has two threads inside the
    // client at once: bounded calls and the heartbeat's ping take turns, so
    // the abort at the bound meets at most one of them there.
    // Without `runEvents` the thread waits without running its events (for
    // the end of the program, when nothing is to run any more).
    void SetStatementTimeout(int ms, bool runEvents = true) {
        statementTimeoutMs_ = ms;
        runEventsWhileWaiting_ = runEvents;
    }
    int StatementTimeout() const { return statementTimeoutMs_; }
    // A call that never got its turn before the bound fails in `status`
    // without having run.
    void RunBounded(FbClient::Status &status, const std::function<void(Firebird::IAttachment *)> &call);
    // A bounded call is under way: the connection is not to be let go or
    // re-opened until it has returned.
    bool InBoundedCall() const { return boundedCalls_ > 0; }
    // A failure of a call that the bound ended, told as such; a later
    // failure on the link the bound cut tells that silence too, until a new
    // attachment is made.
    DbError Explained(DbError error);
    // The refusal of a statement or transaction that finds no attachment:
    // the silence that cut the link, while that is why there is none.
    static DbError NotConnected(const DbConnection *connection, const QString &sql = QString());

    // Throws EDbError when the login is cancelled or the attach fails.
    void Connect();
    // Rolls back what is still active and detaches, on purpose: a refusal
    // then names no silence. A lost link does not stop it, and a ping a
    // frozen server keeps holds it up only a moment (ReleaseWaitMs): then the
    // ping is aborted and the handles are released after it on a thread of
    // their own, as Abandon() releases them.
    void Disconnect();
    bool Connected() const { return attachment_ != nullptr; }

    // Attaches on a thread of its own, so that this thread stays free, and
    // takes the attachment over here: OnAfterConnect, then
    // ConnectFinished(true). A failed attach fires OnError (the raise flag
    // is not used), then ConnectFinished(false); LastConnectError() tells
    // why. Neither the login event nor the login-failure event fires.
    void BeginConnect();
    bool Connecting() const { return attaching_ != nullptr; }
    // Stops waiting for the attach under way; an attachment that still
    // arrives is let go without this thread waiting for it.
    void CancelConnect();
    const DbError &LastConnectError() const { return lastConnectError_; }

    // Asks the server for an answer on a thread of its own; PingFinished
    // tells the outcome, after OnError for a failure. While it waits, this
    // thread stays free.
    void BeginPing();
    bool Pinging() const { return pinging_ != nullptr; }

    // Lets go of the attachment without waiting for the server: the
    // transactions, cursors and statements end here at once and their
    // handles are released on a thread of their own, after a ping under way,
    // which is aborted. For a link that may be dead or hung, where
    // Disconnect() could wait for minutes; a silence that cut it stays named.
    void Abandon();

    // The transactions of this connection, in the order they were created.
    const QList<DbTransaction *> &Transactions() const { return transactions_; }

    Firebird::IAttachment *Handle() const { return attachment_; }

signals:
    void ConnectFinished(bool connected);
    void PingFinished(bool answered);

public:
    struct Waiter; // what a background call reports to

private:
    friend class DbTransaction;
    friend class DbQuery;
    QByteArray ParameterBlock() const;
    void Attach();
    void TakeOver(Firebird::IAttachment *attachment);
    void FinishConnect(const Waiter *waiter, Firebird::IAttachment *attachment, const DbError &error);
    void FinishPing(const Waiter *waiter, const std::optional<DbError> &failure);
    void CloseCursorsOf(const DbTransaction *transaction);
    // The server's silence that cut the link: as it happened, or as the
    // reason the link is still gone.
    QString SilenceText(bool justNow) const;
    // Runs a release of a client handle once no other thread is inside the
    // client on the attachment, or, while the attachment is being let go,
    // keeps it to run with the others.
    void Dispose(std::function<void()> release);
    // Ends the transactions, cursors and statements and lets the attachment
    // go, waiting at most `waitMs` for a call under way.
    void LetGoOfAttachment(int waitMs);
    // Takes the turn on the attachment within `waitMs` (0: only when it is
    // free), unless releases sent to the background still wait for it.
    bool TakeTurnBehindBackground(int waitMs);
    // Runs the releases in order on a thread of their own, once the turn and
    // the releases sent there before have come.
    void ReleaseInBackground(std::vector<std::function<void()>> releases);

    QString databaseName_;
    QString user_;
    QString password_;
    QString role_;
    bool loginPrompt_ = false;
    int connectTimeout_;
    int statementTimeoutMs_ = 0;
    bool runEventsWhileWaiting_ = true;
    bool timedOut_ = false;
    // The bound after which the server's silence cut the link; 0 while none did.
    int silentAfterMs_ = 0;
    int boundedCalls_ = 0;
    std::unique_ptr<DbCallThread> callThread_;
    // Taken by every thread that enters the client on the attachment; a new
    // attachment gets a new one, so that it never waits behind a call on a
    // link that was let go.
    std::shared_ptr<DbTurn> turn_;
    // Calls that return within this never let the events run.
    static constexpr int QuickCallMs = 50;
    // How long a release waits for a ping under way before it leaves the
    // handle to the background.
    static constexpr int ReleaseWaitMs = 1000;
    Firebird::IAttachment *attachment_ = nullptr;
    std::shared_ptr<Waiter> attaching_;
    std::shared_ptr<Waiter> pinging_;
    DbError lastConnectError_;
    std::vector<std::function<void()>> *orphans_ = nullptr;
    // Ready once the releases sent to the background for this attachment
    // have run: later ones go after them.
    std::shared_future<void> backgroundReleases_;
    QList<DbTransaction *> transactions_;
    QList<DbQuery *> queries_;
};
