#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"

#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/FbClient.h"

using namespace Firebird;

DbConnection::DbConnection(QObject *parent) : DbComponent(parent) {}

DbConnection::~DbConnection() {
    Disconnect();
    for (DbTransaction *transaction : transactions_)
        transaction->connection_ = nullptr;
    for (DbQuery *query : queries_)
        query->connection_ = nullptr;
}

QString DbConnection::Server() const {
    const qsizetype colon = databaseName_.indexOf(u':');
    return colon < 0 ? QString() : databaseName_.left(colon);
}

QString DbConnection::Path() const {
    const qsizetype colon = databaseName_.indexOf(u':');
    return colon < 0 ? databaseName_ : databaseName_.mid(colon + 1);
}

void DbConnection::Connect() {
    if (Connected())
        return;
    if (loginPrompt_ && OnLogin) {
        bool abort = false;
        OnLogin(*this, abort);
        if (abort)
            throw EDbError(FbClient::LayerError(tr("The login was cancelled")));
    }
    Attach();
}

void DbConnection::Attach() {
    FbClient::Status status;
    IXpbBuilder *dpb = FbClient::Util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, user_.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, password_.toUtf8().constData());
    if (!role_.isEmpty())
        dpb->insertString(&status, isc_dpb_sql_role_name, role_.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1251");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);

    IProvider *provider = FbClient::Master()->getDispatcher();
    const QByteArray name = databaseName_.toUtf8();
    attachment_ = provider->attachDatabase(&status, name.constData(), dpb->getBufferLength(&status),
                                           dpb->getBuffer(&status));
    provider->release();
    dpb->dispose();
    if (!status.Failed()) {
        if (OnAfterConnect)
            OnAfterConnect(*this);
        return;
    }
    attachment_ = nullptr;

    // A failed login always ends in an exception, whatever the events decide:
    // the error event may log it, the login-failure event may raise its own.
    const DbError error = status.Error();
    bool raise = true;
    if (OnError)
        OnError(*this, error, raise);
    if (OnLoginFailure)
        OnLoginFailure(*this);
    throw EDbError(error);
}

void DbConnection::Disconnect() {
    if (!attachment_)
        return;
    for (DbQuery *query : queries_)
        query->Unprepare();
    for (DbTransaction *transaction : transactions_)
        transaction->Drop();
    FbClient::Status status;
    attachment_->detach(&status);
    if (status.Failed())
        attachment_->release();
    attachment_ = nullptr;
}

void DbConnection::CloseCursorsOf(const DbTransaction *transaction) {
    for (DbQuery *query : queries_)
        if (query->Transaction() == transaction)
            query->Close();
}

void DbConnection::SetAccount(const DbAccount &account) {
    user_ = account.User;
    password_ = account.Password;
    role_ = account.Role;
}
