/*
 * Carries one database session from login to farewell. DataModuleCreate reads the settings and
 * runs the login loop, which calls back into AskLogin, Connect and Register; the registration's
 * answer then points the lists and cache paths at the dispatcher's group. Database errors are
 * collected in HesperBase4Error rather than thrown, so callers must look at results, and a network
 * error sets linkLost_. Once registered, the session looks after its link in the background:
 * CheckLink pings and Reconnect attaches anew, with registered_ and reopening_ deciding when they
 * may act.
 */
#include "workstation/core/DispDM.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbStoredProc.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "platform/debuglog/DebugLog.h"
#include "platform/inifile/IniFile.h"
#include "platform/settingsfile/ConnectionText.h"
#include "platform/settingsfile/SettingsFile.h"
#include "workstation/core/CacheSweeper.h"
#include "workstation/core/DatabaseCaches.h"
#include "workstation/core/ExeVersion.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/WorkstationErrors.h"

#include <QApplication>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// A link that dies under an attachment is reported as a failed read or
// write, a lost connection or a shut-down attachment (a server that stops
// in order), not as the network error of a failed connect; all of them mean
// the link is lost.
const qint32 LinkLostCodes[] = {
    DbErrorCodes::NetworkError,
    335544648, // connection lost
    335544726, // error reading data from the connection
    335544727, // error writing data to the connection
    335544741, // connection lost to the database
    335544856, // connection shutdown
};

// Milliseconds, unlike the seconds SetBounds takes; it replaces the settings' statement bound for
// the last call of the session.
constexpr int UnregisterTimeoutMs = 3000;

bool IsNetworkError(const DbError &error) {
    return std::any_of(std::begin(LinkLostCodes), std::end(LinkLostCodes),
                       [&error](qint32 code) { return error.HasCode(code); });
}

// The hourglass while the database works.
class TBusyCursor {
public:
    // Override cursors stack in Qt, so each push needs its pop. The destructor gives it even when
    // Connect leaves by an exception.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Opens nothing yet; it only creates and wires the components. Members are initialised in the
// order the header declares them, so HesperBase and ReadTransaction must stay declared before
// Lists, which is built from them.
TDM::TDM(const QString &settingsPath, const QString &userFolder, TMessenger &messenger,
         TPasswordStore &passwords, QObject *parent)
    : QObject(parent), HesperBase(new DbConnection(this)),
      ReadTransaction(new DbTransaction(HesperBase, DbIsolation::ReadOnlyReadCommitted, this)),
      WriteTransaction(new DbTransaction(HesperBase, DbIsolation::ReadWriteSnapshot, this)),
      Lists(std::make_unique<TDataLists>(HesperBase, ReadTransaction,
                                         [this](DbComponent &sender, const DbError &error, bool &raise) {
                                             HesperBase4Error(sender, error, raise);
                                         })),
      SettingsPath(settingsPath), MapCachePath(QStringLiteral("/tmp/QuvMap.tmp")), userFolder_(userFolder),
      messenger_(messenger), passwords_(passwords), probeWatch_(new QTimer(this)) {
    BindErrorEvent(HesperBase);
    BindErrorEvent(ReadTransaction);
    BindErrorEvent(WriteTransaction);
    HesperBase->OnLoginFailure = [this](DbConnection &connection) { HesperBase4LoginFailure(connection); };
    HesperBase->OnAfterConnect = [this](DbConnection &connection) { OnConnect(connection); };
    connect(HesperBase, &DbConnection::ConnectFinished, this, &TDM::ReconnectFinished);
    connect(HesperBase, &DbConnection::PingFinished, probeWatch_, &QTimer::stop);
    probeWatch_->setSingleShot(true);
    connect(probeWatch_, &QTimer::timeout, this, &TDM::ProbeUnanswered);

    RegisterDisp = NewQuery(WriteTransaction, ServerSql::RegisterDispatcher);
    UnregisterDisp = new DbStoredProc(HesperBase, WriteTransaction, this);
    UnregisterDisp->SetStoredProcName(QString::fromLatin1(ServerSql::UnregisterDispatcherProc));
    BindErrorEvent(UnregisterDisp);
    Lists->OnObjectsLoaded = [this] { emit ObjectsLoaded(); };
    // A failed list load counts as a lost link, whatever its text says.
    Lists->OnLoadFailed = [this](const QString &) { SetLinkLost(); };
    GetTrackQuery = NewQuery(ReadTransaction, ServerSql::TrackOfReports);
    GetSmensList = NewQuery(ReadTransaction, ServerSql::Shifts);
    GetOdo = NewQuery(ReadTransaction, ServerSql::OdometerCorrection);
    RegisterTrouble = NewQuery(WriteTransaction, ServerSql::ProblemReport);

    // Long fetches let the window breathe; the track's, five times a second,
    // also move the reports' progress bar.
    for (DbQuery *cursor : {GetTrackQuery, GetSmensList, GetOdo})
        cursor->OnCallback = [](DbQuery &) { QCoreApplication::processEvents(); };
    GetTrackQuery->SetCallbackTiming(200, 200, 100);
}

// The body runs before QObject deletes its children, so the connection and the queries still exist
// for the farewell. DM is cleared only when it points here, which leaves another module's pointer
// alone.
TDM::~TDM() {
    UnregisterDispatcher();
    if (DM == this)
        DM = nullptr;
}

void TDM::BindErrorEvent(DbComponent *component) {
    component->OnError = [this](DbComponent &sender, const DbError &error, bool &raise) {
        HesperBase4Error(sender, error, raise);
    };
}

DbQuery *TDM::NewQuery(DbTransaction *transaction, const char *sql) {
    auto *query = new DbQuery(HesperBase, transaction, this);
    query->SetSQL(QString::fromUtf8(sql));
    BindErrorEvent(query);
    return query;
}

// The offline branch returns before an account or a database name is set. registered_ then stays
// false, which keeps Reconnect, CheckLink and UnregisterDispatcher idle for the whole run.
bool TDM::DataModuleCreate() {
    QString baseName;
    try {
        baseName = SettingsFile(SettingsPath).BaseName().trimmed();
    } catch (const std::exception &error) {
        // Only logged: the name stays empty, and the check below reports an unreadable file just
        // like a missing name.
        DebugLog(QStringLiteral("Settings: ") + QString::fromUtf8(error.what()));
    }
    if (baseName.isEmpty()) {
        messenger_.ShowError(tr("Ini file:") + QStringLiteral(" \n'") + SettingsPath + QStringLiteral("'\n") +
                             tr("is absent or it is damaged!") + u'\n' + tr("Application will be closed!"));
        return false;
    }
    if (baseName == QStringView(OfflineBaseName)) {
        Offline = true;
        Rights = DispatcherRights::Monitoring;
        return true;
    }

    const ServiceSettings service = ServiceSettings::Load(SettingsPath);
    const DbAccount account = service.Workstation();
    HesperBase->SetDatabaseName(baseName);
    HesperBase->SetAccount(account);
    SetBounds(service.ConnectTimeout(), service.StatementTimeout());
    // Must be set before OpenDatabase, because AskLogin hands it to the login form when it creates
    // it.
    firstRun_ = {service.FirstRunUser(), service.FirstRunPassword()};
    return OpenDatabase();
}

void TDM::SetBounds(int connectSeconds, int statementSeconds) {
    // The track loaders' own connections are bounded alike.
    DbConnection::SetDefaultConnectTimeout(connectSeconds);
    HesperBase->SetConnectTimeout(connectSeconds);
    // The window's statements never hold it longer than this.
    HesperBase->SetStatementTimeout(statementSeconds * 1000);
    // The timer counts in milliseconds: a bound of 10 seconds gives a ping 10000 ms to be
    // answered.
    probeWatch_->setInterval(connectSeconds * 1000);
}

// The outcome alone is not enough: Register returns normally after it has disconnected because the
// farewell procedure could not be prepared. Connected() catches that case. A cancelled login ends
// without a message, since the user chose it.
bool TDM::OpenDatabase() {
    const TLoginOutcome outcome = TLoginLoop(*this, messenger_).Run();
    if (outcome == TLoginOutcome::Connected && HesperBase->Connected())
        return true;
    if (outcome != TLoginOutcome::Cancelled)
        messenger_.ShowError(tr("Unfortunately, it was not possible to be connected to base of objects! "
                                "The program is compelled to finish work..."));
    return false;
}

// With `repeat` the form is only put back into its login state and nobody is asked, so the next
// attempt uses the login and password of the last answer. False means the user gave up.
bool TDM::AskLogin(bool repeat) {
    if (!SplForm) {
        SplForm = new TSplForm(passwords_, messenger_, firstRun_);
        SplForm->show();
    }
    SplForm->BeginLogin(HesperBase->Server(), HesperBase->DatabaseName());
    if (repeat)
        return true;
    if (!SplForm->WaitForAnswer())
        return false;
    DispatcherPwd = SplForm->PasswordText();
    DispatcherLogin = SplForm->UserNameText();
    return true;
}

// The attach runs beside the window: it keeps painting, and Cancel on the
// login form stops the wait.
void TDM::Connect() {
    // Cleared so that the code HesperBase4LoginFailure looks at belongs to this attempt and not to
    // an earlier error.
    LastErrorCode = 0;
    const TBusyCursor busy;
    HesperBase->BeginConnect();
    // An attempt that has already ended has sent its ConnectFinished; waiting for it then would
    // never end.
    if (HesperBase->Connecting()) {
        QEventLoop wait;
        connect(HesperBase, &DbConnection::ConnectFinished, &wait, &QEventLoop::quit);
        if (SplForm)
            connect(SplForm, &TSplForm::Answered, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // Still connecting after the wait means that the form's answer ended the loop, not the
    // connection. The attempt has to be cancelled before the exception leaves, or it would go on
    // behind the login loop.
    if (HesperBase->Connecting()) {
        HesperBase->CancelConnect();
        throw ELoginCancelled();
    }
    // HesperBase4LoginFailure throws when it has a text for the error code; only without one is
    // the connection's own message used.
    if (!HesperBase->Connected()) {
        HesperBase4LoginFailure(*HesperBase);
        throw EWorkstationError(HesperBase->LastConnectError().Message());
    }
}

// Serves both as the connection's login-failure event and as a direct call from Connect. It relies
// on HesperBase4Error having stored LastErrorCode, and returns quietly when there is no message
// for that code.
void TDM::HesperBase4LoginFailure(DbConnection &connection) {
    const QString message = LoginFailureMessage(LastErrorCode, connection.Server(), connection.Path());
    if (!message.isEmpty())
        throw EWorkstationError(message);
}

TCacheSweeper &TDM::CacheSweeper() {
    if (!cacheSweeper_)
        cacheSweeper_ = std::make_unique<TCacheSweeper>(userFolder_);
    return *cacheSweeper_;
}

void TDM::Disconnect() {
    HesperBase->Disconnect();
}

void TDM::ResetProgress() {
    if (SplForm)
        SplForm->SetProgress(0);
}

void TDM::AdvanceProgress() {
    if (SplForm)
        SplForm->AdvanceProgress();
}

// The inner block takes the hourglass away before CheckRegistrationResult, which is given the
// messenger, can show anything.
void TDM::Register() {
    qint32 result;
    {
        const TBusyCursor busy;
        result = RegisterDispatcher();
    }
    LastErrorCode = 0;
    CheckRegistrationResult(result, sentDispatcherId_, messenger_);
    // Set only once the check has returned. From here on Reconnect and CheckLink may act and the
    // destructor has a dispatcher to sign off.
    registered_ = true;
    if (SplForm)
        SplForm->RememberLogin();

    MapCachePath = userFolder_ + QStringLiteral("/QuvMap.tmp");
    // Before any cache is read: those of another database would pass the
    // change counters' test as this database's.
    // What was set aside or left in place, now or by a run that ended before
    // it was gone, goes in the background once the window's loop runs.
    CacheSweeper().Add(DatabaseCaches::Claim(userFolder_, HesperBase->DatabaseName()));
    QTimer::singleShot(0, cacheSweeper_.get(), &TCacheSweeper::Start);
    // GroupId and DispatcherName come from KeepRegistration, so the paths can be built only after
    // RegisterDispatcher has succeeded.
    Lists->CachePaths = TCachePaths::ForGroup(userFolder_, GroupId);
    Lists->GroupsFile = GroupsFilePath(userFolder_, DispatcherName);
    Lists->DispatcherName = DispatcherName;
    Lists->GroupId = GroupId;
    // Prepared now so that a failure shows at login rather than at the end of the run.
    // Disconnecting is the signal to OpenDatabase, which then returns false.
    if (!UnregisterDisp->Prepare()) {
        messenger_.ShowMessage(tr("It was not possible to initialize base of objects! The program is "
                                  "compelled to finish the work."));
        HesperBase->Disconnect();
    }
    AdvanceProgress();
}

// Needs a finished registration, whose counters are handed over with the stored ones. Offline
// there are none from a server, so the stored ones go back unchanged.
TChangeCounters TDM::LoadListsAtStart(bool reloadAtEveryStart, TChangeCounters stored) {
    if (Offline)
        return stored;
    return Lists->LoadAtStart(reloadAtEveryStart, stored, {ReactChangeId, ObjChangeId});
}

// Gives 0 when there is no connection or no transaction, and NotRegistered when the query cannot
// be prepared, returns no row or has a null REZ. Rights are dropped first, so a failed attempt
// does not keep those of an earlier one.
qint32 TDM::RegisterDispatcher() {
    Rights = 0;
    if (!HesperBase->Connected())
        return 0;
    // " ivanov " is sent as "IVANOV". The sent form is kept because UnregisterDispatcher must name
    // the same dispatcher, while DispatcherLogin stays as typed.
    sentDispatcherId_ = DispatcherLogin.toUpper().trimmed();
    if (!WriteTransaction->Start())
        return 0;
    qint32 result = RegistrationResult::NotRegistered;
    GroupId = 0;
    if (!RegisterDisp->Prepare()) {
        messenger_.ShowMessage(
            tr("You may be using an older version of the server that is incompatible with "
               "this program! Try to use the client to version 1.5.7. Inform the server."));
    } else {
        RegisterDisp->ParamByName(QStringLiteral("DISP_ID")).SetAsString(sentDispatcherId_);
        RegisterDisp->ParamByName(QStringLiteral("PSSWORD")).SetAsString(DispatcherPwd);
        RegisterDisp->ParamByName(QStringLiteral("VERSION"))
            .SetAsString(GetExeVersion());
        if (RegisterDisp->Open() && !RegisterDisp->Eof() &&
            !RegisterDisp->FieldByName(QStringLiteral("REZ")).IsNull()) {
            result = RegisterDisp->FieldByName(QStringLiteral("REZ")).AsInteger();
            // Runs for any non-null result, a refusal too; the caller judges the code afterwards.
            KeepRegistration(*RegisterDisp);
        }
    }
    RegisterDisp->Close();
    // Committed whatever the result, so that the write transaction is not left open for the
    // statements that share it later.
    if (WriteTransaction->Active())
        WriteTransaction->Commit();
    return result;
}

// Must be called while the query is open on its row, before RegisterDispatcher closes it.
void TDM::KeepRegistration(DbQuery &answer) {
    auto field = [&answer](const char *name) -> const DbValue & {
        return answer.FieldByName(QString::fromLatin1(name));
    };
    GroupId = field("G_ID").AsInteger();
    DispatcherName = field("DNAME").AsString().trimmed();
    GroupName = field("GNAME").AsString();
    Rights = field("URIGHTS").AsInteger();
    // The program's date is the modification time of its file on disk, so replacing the file
    // changes the age worked out below.
    const TDateTime programDate =
        FromQDateTime(QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
    // The leading :: is needed: inside the class the plain name means the member, which hides the
    // function.
    VersionAge = ::VersionAge(field("CDATE").AsDateTime(), programDate);
    ReactChangeId = field("REACT_CHID").AsInteger();
    ObjChangeId = field("OBJ_CHID").AsInteger();
    ShiftStarts = {field("OSMEN1").AsInteger(), field("OSMEN2").AsInteger(), field("OSMEN3").AsInteger()};
    ShiftEnds = {field("OSMEN1E").AsInteger(), field("OSMEN2E").AsInteger(), field("OSMEN3E").AsInteger()};
    PassToDate = field("PASS_TO_DATE").AsDateTime();
}

// The program is ending: the server gets a short while and the window's
// events no longer run.
void TDM::UnregisterDispatcher() {
    // A second call does nothing, so calling this before the destructor does is harmless.
    if (!registered_ || !HesperBase->Connected())
        return;
    // The session ends here: a failure re-opens nothing.
    registered_ = false;
    HesperBase->SetStatementTimeout(UnregisterTimeoutMs, false);
    WriteTransaction->Start();
    // Register prepared it, but Reconnect may have replaced the attachment since then.
    if (!UnregisterDisp->Prepared())
        UnregisterDisp->Prepare();
    UnregisterDisp->ParamByName(QStringLiteral("DISP_ID")).SetAsString(sentDispatcherId_);
    UnregisterDisp->Execute();
    if (WriteTransaction->Active())
        WriteTransaction->Commit();
}

// Clearing `raise` keeps the error from being thrown, so the failing call reports through its
// result. LastErrorCode follows the latest error, while FirstErrorText keeps the first until
// someone empties it.
void TDM::HesperBase4Error(DbComponent &sender, const DbError &error, bool &raise) {
    raise = false;
    DebugLog(QStringLiteral("Ошибка:") + error.Message());
    LastErrorCode = error.ErrorCode;
    if (FirstErrorText.isEmpty())
        FirstErrorText = error.Message();
    if (!IsNetworkError(error))
        return;
    if (!linkLost_)
        SetLinkLost();
    // Only an error sent by the connection itself starts a re-open here; one from a query or a
    // transaction just marks the link lost.
    if (&sender == HesperBase)
        Reconnect(HesperBase);
}

void TDM::SetLinkLost() {
    if (linkLost_)
        return;
    linkLost_ = true;
    emit LinkStateChanged(true);
}

// Runs after every successful attach, the first login included, so listeners can receive false
// without a true before it.
void TDM::OnConnect(DbConnection &) {
    linkLost_ = false;
    emit LinkStateChanged(false);
}

// Nothing here waits for the network: the old attachment, which may hang,
// is let go in the background, and the new one is made there too.
void TDM::Reconnect(DbConnection *connection) {
    if (Offline || !registered_ || reopening_ || connection->InBoundedCall())
        return;
    // Set before the attempt starts: an error it raises comes back through HesperBase4Error and
    // would otherwise start another one.
    reopening_ = true;
    DebugLog(QStringLiteral("Восстанавливаем подключение"));
    // The ping belonged to the attachment being dropped, so its deadline no longer means anything.
    probeWatch_->stop();
    connection->Abandon();
    DebugLog(QStringLiteral("Восстанавливаем..."));
    connection->SetLoginPrompt(false);
    connection->BeginConnect();
}

// A failed re-open leaves the link lost; the heartbeat tries again.
void TDM::ReconnectFinished(bool connected) {
    // The login's own attempts send the same signal; reopening_ tells them apart from a silent
    // re-open.
    if (!reopening_)
        return;
    reopening_ = false;
    if (connected)
        DebugLog(QStringLiteral("Восстановили!"));
}

// One ping at a time: a second would restart the timer and push back the deadline of the first.
// Nothing is asked while the link is already known to be lost.
void TDM::CheckLink() {
    if (Offline || !registered_ || linkLost_ || reopening_ || HesperBase->Pinging() || HesperBase->InBoundedCall())
        return;
    HesperBase->BeginPing();
    probeWatch_->start();
}

// A server that takes this long to answer a ping is as good as gone.
void TDM::ProbeUnanswered() {
    // The timer may run out although the ping has ended, for instance if it finished before the
    // timer was started.
    if (!HesperBase->Pinging())
        return;
    DebugLog(QStringLiteral("Сервер не отвечает"));
    SetLinkLost();
}

std::optional<qint64> TDM::GetOdometerCorrection(quint64 objectId, TDateTime date) {
    // Remembers whether the transaction was already running. One that a caller opened is left open
    // for it; only one started here is committed.
    const bool started = !ReadTransaction->Active();
    std::optional<qint64> result;
    GetOdo->ParamByName(QStringLiteral("GOBJ_ID")).SetAsInt64(qint64(objectId));
    GetOdo->ParamByName(QStringLiteral("GRDATE")).SetAsDateTime(date);
    // No row means no correction and gives 0, whereas a failed start or open leaves the result
    // empty. Fractions are cut towards zero: 12.9 gives 12 and -12.9 gives -12.
    if (ReadTransaction->Start() && GetOdo->Open())
        result =
            GetOdo->Eof() ? 0 : qint64(std::trunc(GetOdo->FieldByName(QStringLiteral("COUNTER")).AsFloat()));
    else
        SetLinkLost();
    GetOdo->Close();
    if (started && ReadTransaction->Active())
        ReadTransaction->Commit();
    return result;
}

// Group and dispatcher name come from the registration, not from the caller.
bool TDM::SendProblemReport(int category, const QString &description, int importance, quint64 objectId) {
    RegisterTrouble->ParamByName(QStringLiteral("OBJ_ID")).SetAsInt64(qint64(objectId));
    RegisterTrouble->ParamByName(QStringLiteral("GR_ID")).SetAsInteger(GroupId);
    RegisterTrouble->ParamByName(QStringLiteral("CATEGORY")).SetAsInteger(category);
    RegisterTrouble->ParamByName(QStringLiteral("IMPORTANCE")).SetAsInteger(importance);
    RegisterTrouble->ParamByName(QStringLiteral("DESCRIPTION")).SetAsString(description);
    RegisterTrouble->ParamByName(QStringLiteral("DISP")).SetAsString(DispatcherName);
    // The chain stops at the first failure, and the report counts as stored only after the commit.
    const bool stored = WriteTransaction->Start() && RegisterTrouble->Execute() && WriteTransaction->Commit();
    if (!stored) {
        SetLinkLost();
        // Without the rollback a failed insert or commit could leave the shared write transaction
        // open for the next statement.
        if (WriteTransaction->Active())
            WriteTransaction->Rollback();
    }
    RegisterTrouble->Close();
    return stored;
}
