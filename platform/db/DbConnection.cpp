#include "platform/db/DbConnection.h"
#include "platform/db/ServiceSettings.h"

#include "platform/db/DbBackground.h"
#include "platform/db/DbCallThread.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/DbTurn.h"
#include "platform/db/FbClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

using namespace Firebird;

// The connection a background call reports to; forgotten when the
// connection stops waiting for the call or goes.
struct DbConnection::Waiter {
    explicit Waiter(DbConnection *waiting) : connection(waiting) {}

    // Runs `fn` on the connection's thread while it still waits; false when
    // it no longer does.
    bool Post(std::function<void(DbConnection &)> fn) {
        const std::lock_guard lock(mutex);
        if (!connection)
            return false;
        DbConnection *target = connection;
        QMetaObject::invokeMethod(target, [target, fn = std::move(fn)] { fn(*target); }, Qt::QueuedConnection);
        return true;
    }
    void Forget() {
        const std::lock_guard lock(mutex);
        connection = nullptr;
    }

    std::mutex mutex;
    DbConnection *connection;
};

namespace {

void LetGo(IAttachment *attachment) {
    FbClient::Status status;
    attachment->detach(&status);
    if (status.Failed())
        attachment->release();
}

IAttachment *AttachTo(const QByteArray &name, const QByteArray &parameters, DbError &error) {
    FbClient::Status status;
    IProvider *provider = FbClient::Master()->getDispatcher();
    IAttachment *attachment =
        provider->attachDatabase(&status, name.constData(), unsigned(parameters.size()),
                                 reinterpret_cast<const unsigned char *>(parameters.constData()));
    provider->release();
    if (!status.Failed())
        return attachment;
    error = status.Error();
    return nullptr;
}

void ForgetWaiter(std::shared_ptr<DbConnection::Waiter> &waiter) {
    if (waiter)
        waiter->Forget();
    waiter.reset();
}

} // namespace

namespace {
std::atomic<int> defaultConnectTimeout{ServiceSettings::DefaultConnectTimeout};
} // namespace

DbConnection::DbConnection(QObject *parent) : DbComponent(parent), connectTimeout_(defaultConnectTimeout) {}

void DbConnection::SetDefaultConnectTimeout(int seconds) { defaultConnectTimeout = seconds; }

DbConnection::~DbConnection() {
    ForgetWaiter(attaching_);
    ForgetWaiter(pinging_);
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

QByteArray DbConnection::ParameterBlock() const {
    FbClient::Status status;
    IXpbBuilder *dpb = FbClient::Util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, user_.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, password_.toUtf8().constData());
    if (!role_.isEmpty())
        dpb->insertString(&status, isc_dpb_sql_role_name, role_.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1251");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    if (connectTimeout_ > 0) {
        dpb->insertInt(&status, isc_dpb_connect_timeout, connectTimeout_);
        dpb->insertInt(&status, isc_dpb_dummy_packet_interval, connectTimeout_);
    }
    const QByteArray block(reinterpret_cast<const char *>(dpb->getBuffer(&status)),
                           qsizetype(dpb->getBufferLength(&status)));
    dpb->dispose();
    return block;
}

void DbConnection::TakeOver(IAttachment *attachment) {
    attachment_ = attachment;
    timedOut_ = false;
    silentAfterMs_ = 0;
    turn_ = std::make_shared<DbTurn>();
    backgroundReleases_ = {};
    if (OnAfterConnect)
        OnAfterConnect(*this);
}

void DbConnection::Attach() {
    CancelConnect();
    DbError error;
    if (IAttachment *attachment = AttachTo(databaseName_.toUtf8(), ParameterBlock(), error)) {
        TakeOver(attachment);
        return;
    }

    // A failed login always ends in an exception, whatever the events decide:
    // the error event may log it, the login-failure event may raise its own.
    bool raise = true;
    if (OnError)
        OnError(*this, error, raise);
    if (OnLoginFailure)
        OnLoginFailure(*this);
    throw EDbError(error);
}

void DbConnection::BeginConnect() {
    if (Connected() || Connecting())
        return;
    auto waiter = std::make_shared<Waiter>(this);
    attaching_ = waiter;
    DbBackground::Run([waiter, name = databaseName_.toUtf8(), parameters = ParameterBlock()] {
        DbError error;
        IAttachment *attachment = AttachTo(name, parameters, error);
        const bool taken = waiter->Post([waiter, attachment, error](DbConnection &connection) {
            connection.FinishConnect(waiter.get(), attachment, error);
        });
        if (!taken && attachment)
            LetGo(attachment);
    });
}

void DbConnection::FinishConnect(const Waiter *waiter, IAttachment *attachment, const DbError &error) {
    if (attaching_.get() != waiter || Connected()) {
        if (attachment)
            DbBackground::Run([attachment] { LetGo(attachment); });
        return;
    }
    attaching_.reset();
    if (attachment) {
        TakeOver(attachment);
        emit ConnectFinished(true);
        return;
    }
    lastConnectError_ = error;
    bool raise = false;
    if (OnError)
        OnError(*this, error, raise);
    emit ConnectFinished(false);
}

void DbConnection::CancelConnect() {
    ForgetWaiter(attaching_);
}

void DbConnection::BeginPing() {
    if (!Connected() || Pinging())
        return;
    auto waiter = std::make_shared<Waiter>(this);
    pinging_ = waiter;
    IAttachment *attachment = attachment_;
    attachment->addRef(); // outlives an abandon while the ping waits
    DbBackground::Run([waiter, attachment, turn = turn_] {
        std::optional<DbError> failure;
        {
            const DbInTurn inside(*turn);
            FbClient::Status status;
            attachment->ping(&status);
            if (status.Failed())
                failure = status.Error();
        }
        attachment->release();
        waiter->Post([waiter, failure](DbConnection &connection) { connection.FinishPing(waiter.get(), failure); });
    });
}

void DbConnection::FinishPing(const Waiter *waiter, const std::optional<DbError> &failure) {
    if (pinging_.get() != waiter)
        return;
    pinging_.reset();
    if (failure) {
        bool raise = false;
        if (OnError)
            OnError(*this, *failure, raise);
    }
    emit PingFinished(!failure);
}

void DbConnection::Disconnect() {
    LetGoOfAttachment(ReleaseWaitMs);
    silentAfterMs_ = 0;
}

void DbConnection::Abandon() { LetGoOfAttachment(0); }

void DbConnection::LetGoOfAttachment(int waitMs) {
    ForgetWaiter(pinging_);
    if (!attachment_)
        return;
    std::vector<std::function<void()>> releases;
    orphans_ = &releases;
    for (DbQuery *query : queries_)
        query->Unprepare();
    for (DbTransaction *transaction : transactions_)
        transaction->Drop();
    orphans_ = nullptr;
    IAttachment *attachment = attachment_;
    attachment_ = nullptr;
    releases.push_back([attachment] { LetGo(attachment); });
    // A ping may still be inside the client on the attachment: the releases
    // wait for it to come out rather than free what it uses, but only a
    // while, since a frozen server may keep it for good. Then the ping is
    // aborted, as a statement is at its bound, and they follow it on a
    // thread of their own.
    const bool free = TakeTurnBehindBackground(waitMs);
    if (free && waitMs > 0) {
        for (const auto &release : releases)
            release();
        turn_->Release();
        return;
    }
    if (free) {
        turn_->Release();
    } else {
        FbClient::Status cancelled;
        attachment->cancelOperation(&cancelled, fb_cancel_abort);
    }
    ReleaseInBackground(std::move(releases));
}

void DbConnection::Dispose(std::function<void()> release) {
    if (orphans_) {
        orphans_->push_back(std::move(release));
        return;
    }
    // A ping under way that does not come out soon is let be: the release
    // follows it in the background.
    if (!TakeTurnBehindBackground(ReleaseWaitMs)) {
        ReleaseInBackground({std::move(release)});
        return;
    }
    release();
    turn_->Release();
}

bool DbConnection::TakeTurnBehindBackground(int waitMs) {
    const bool behind = backgroundReleases_.valid() &&
                        backgroundReleases_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    return !behind && turn_->Take(waitMs);
}

void DbConnection::ReleaseInBackground(std::vector<std::function<void()>> releases) {
    auto done = std::make_shared<std::promise<void>>();
    DbBackground::Run([releases = std::move(releases), turn = turn_, before = backgroundReleases_, done] {
        if (before.valid())
            before.wait();
        {
            const DbInTurn inside(*turn);
            for (const auto &release : releases)
                release();
        }
        done->set_value();
    });
    backgroundReleases_ = done->get_future().share();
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

void DbConnection::RunBounded(FbClient::Status &status, const std::function<void(IAttachment *)> &call) {
    // The attachment the call runs on is the one aborted, and it stays
    // valid while the call runs.
    IAttachment *attachment = attachment_;
    if (!attachment) {
        call(nullptr);
        return;
    }
    const std::shared_ptr<DbTurn> turn = turn_;
    std::atomic<bool> givenUp{false};
    const auto inTurn = [&call, &givenUp, &status, attachment, turn] {
        if (!turn->Take(givenUp)) {
            status.SetNetworkError();
            return;
        }
        call(attachment);
        turn->Release();
    };
    if (statementTimeoutMs_ <= 0 || !QCoreApplication::instance() || QThread::currentThread() != thread()) {
        inTurn();
        return;
    }
    attachment->addRef();
    ++boundedCalls_;
    // A call made from the events that run while another one waits gets a
    // thread of its own.
    if (!callThread_)
        callThread_ = std::make_unique<DbCallThread>();
    std::unique_ptr<DbCallThread> nested;
    DbCallThread *runner = callThread_.get();
    if (runner->Busy()) {
        nested = std::make_unique<DbCallThread>();
        runner = nested.get();
    }
    runner->Start(inTurn);
    bool timedOut = false;
    // Cancelling is the one client call made for another thread's call; the
    // turn keeps that other thread alone inside the client: our call, or the
    // one before it, which fails at once too.
    const auto abort = [attachment, runner, turn, &givenUp, &timedOut] {
        if (!runner->Busy())
            return;
        timedOut = true;
        FbClient::Status cancelled;
        attachment->cancelOperation(&cancelled, fb_cancel_abort);
        // A call still waiting for its turn does not wait on.
        givenUp = true;
        turn->Wake();
    };
    // Most calls return at once; only a call that waits on the server lets the events run.
    if (!runner->Wait(QuickCallMs)) {
        if (!runEventsWhileWaiting_) {
            if (!runner->Wait(statementTimeoutMs_ - QuickCallMs))
                abort();
        } else {
            QEventLoop loop;
            if (runner->NotifyWhenEnded([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); })) {
                QTimer bound;
                bound.setSingleShot(true);
                connect(&bound, &QTimer::timeout, &loop, abort);
                bound.start(std::max(statementTimeoutMs_ - QuickCallMs, 0));
                while (runner->Busy())
                    loop.exec();
            }
        }
        runner->Wait(-1);
    }
    --boundedCalls_;
    attachment->release();
    if (timedOut) {
        timedOut_ = true;
        silentAfterMs_ = statementTimeoutMs_;
    }
}

DbError DbConnection::NotConnected(const DbConnection *connection, const QString &sql) {
    if (connection && connection->silentAfterMs_ > 0)
        return FbClient::LayerError(connection->SilenceText(false), sql);
    return FbClient::LayerError(tr("The database is not connected"), sql);
}

QString DbConnection::SilenceText(bool justNow) const {
    const QString silence = tr("The database server did not answer within %1 s").arg(silentAfterMs_ / 1000.0);
    return justNow ? silence : tr("%1, and the connection has not been restored since").arg(silence);
}

// The client's lines only echo the request the bound cut short, in the
// client's language; a call given up before its turn names no host. A later
// call fails on the link the bound cut, for the same reason.
DbError DbConnection::Explained(DbError error) {
    if (silentAfterMs_ == 0)
        return error;
    error.ErrorMessage = QStringList{SilenceText(std::exchange(timedOut_, false))};
    if (!error.HasCode(DbErrorCodes::NetworkError))
        error.ErrorCodes.append(DbErrorCodes::NetworkError);
    return error;
}
