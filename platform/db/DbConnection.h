#pragma once

#include "platform/db/DbComponent.h"

#include <QList>
#include <QString>

namespace Firebird {
class IAttachment;
}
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

    // Throws EDbError when the login is cancelled or the attach fails.
    void Connect();
    // Rolls back what is still active and detaches; a lost link does not stop it.
    void Disconnect();
    bool Connected() const { return attachment_ != nullptr; }

    // The transactions of this connection, in the order they were created.
    const QList<DbTransaction *> &Transactions() const { return transactions_; }

    Firebird::IAttachment *Handle() const { return attachment_; }

private:
    friend class DbTransaction;
    friend class DbQuery;
    void Attach();
    void CloseCursorsOf(const DbTransaction *transaction);

    QString databaseName_;
    QString user_;
    QString password_;
    QString role_;
    bool loginPrompt_ = false;
    Firebird::IAttachment *attachment_ = nullptr;
    QList<DbTransaction *> transactions_;
    QList<DbQuery *> queries_;
};
