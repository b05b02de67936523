#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/db/DbComponent.h"
#include "workstation/core/DataLists.h"
#include "workstation/core/LoginLoop.h"
#include "workstation/core/Registration.h"
#include "workstation/core/Splash.h"

#include <QObject>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>

class DbConnection;
class DbQuery;
class DbStoredProc;
class DbTransaction;
class TMessenger;
class TPasswordStore;
class QTimer;
class TCacheSweeper;

// The data module: the workstation's one database session, used on the main
// thread only. It reads the database name from the settings file, logs the
// dispatcher in (login form, connect, registration), keeps what the
// registration answered, turns network errors into the link-lost state and
// re-opens the link silently, and unregisters the dispatcher at the end.
class TDM : public QObject, protected TLoginSteps {
    Q_OBJECT

public:
    TDM(const QString &settingsPath, const QString &userFolder, TMessenger &messenger,
        TPasswordStore &passwords, QObject *parent = nullptr);
    ~TDM() override;

    // Opens the database, or enters offline mode. False when the program has
    // to end: the reason has been shown, except after a cancelled login.
    bool DataModuleCreate();

    DbConnection *HesperBase;
    DbTransaction *ReadTransaction;
    DbTransaction *WriteTransaction;
    DbQuery *RegisterDisp;
    DbStoredProc *UnregisterDisp;
    DbQuery *GetTrackQuery; // one object's points: GR_ID, FROMTIME, TOTIME (UTC)
    DbQuery *GetSmensList;  // shifts: OBJ_ID, FROMTIME, TOTIME, GR_ID
    DbQuery *GetOdo;
    DbQuery *RegisterTrouble;
    // The object list, sensors, commands, maintenance, reactions and drivers
    // with their caches; the registration points them at the dispatcher's.
    const std::unique_ptr<TDataLists> Lists;

    QString SettingsPath;
    bool Offline = false;
    QString DispatcherLogin; // as typed at the last login
    QString DispatcherPwd;
    qint32 LastErrorCode = 0;
    QString MapCachePath;

    // Kept from the registration for the whole run.
    qint32 GroupId = 0;
    int Rights = 0;
    QString GroupName;
    QString DispatcherName; // the display name, trimmed
    int VersionAge = 0;
    std::array<int, 3> ShiftStarts{};
    std::array<int, 3> ShiftEnds{};
    int ReactChangeId = 0;
    int ObjChangeId = 0;
    TDateTime PassToDate = 0;
    // Event sounds waiting to play: sound number -> play counter.
    std::map<int, int> SoundQueue;

    // The lists at start, by the change counters the options keep (nothing
    // offline); returns the counters to keep.
    TChangeCounters LoadListsAtStart(bool reloadAtEveryStart, TChangeCounters stored);

    // Registers the dispatcher with REGISTER_159 and keeps the answer;
    // returns its result code (0 when the call failed).
    qint32 RegisterDispatcher();
    void UnregisterDispatcher();

    // Red in the main window: the link to the database is lost.
    bool LinkLost() const { return linkLost_; }
    void SetLinkLost();
    // Re-opens the connection without the login form and without a second
    // registration, in the background: the window never waits for it.
    // OnConnect turns the link state back. Does nothing offline, before the
    // first registration and while a re-open is under way.
    void Reconnect(DbConnection *connection);
    // Asks the server for nothing but an answer, in the background, so that
    // a link that died while the program was idle is noticed: a failure, or
    // no answer within the connect time-out, marks the link lost.
    void CheckLink();
    // How long an attach and a statement may wait for the server, and the
    // ping for its answer; the settings file's bounds at the start.
    void SetBounds(int connectSeconds, int statementSeconds);

    // The largest odometer correction of the object up to `date`; 0 when
    // there is none, nothing when the query failed (then the link counts as
    // lost).
    std::optional<qint64> GetOdometerCorrection(quint64 objectId, TDateTime date);
    // Stores one problem report; false when it could not be stored.
    bool SendProblemReport(int category, const QString &description, int importance, quint64 objectId);
    // Deletes old copies of the user folder in the background; it stops
    // when the module goes.
    TCacheSweeper &CacheSweeper();

    // The message of the first database error since it was last emptied, for
    // the window's boxes (an action empties it before it starts).
    QString FirstErrorText;
    // The error event of every database component of the main thread.
    void HesperBase4Error(DbComponent &sender, const DbError &error, bool &raise);

signals:
    // The link-lost state changed (ConnLabel red or lime).
    void LinkStateChanged(bool lost);
    // An object list arrived, from the server or from the caches.
    void ObjectsLoaded();

protected:
    // The steps of the login loop.
    bool AskLogin(bool repeat) override;
    void Connect() override;
    void Register() override;
    void Disconnect() override;
    qint32 ErrorCode() const override { return LastErrorCode; }
    QString LoginName() const override { return DispatcherLogin; }
    void ResetProgress() override;
    void AdvanceProgress() override;

private:
    bool OpenDatabase();
    void HesperBase4LoginFailure(DbConnection &connection);
    void OnConnect(DbConnection &connection);
    void SetUpSessionQueries();
    void KeepRegistration(DbQuery &answer);
    DbQuery *NewQuery(DbTransaction *transaction, const char *sql);
    void BindErrorEvent(DbComponent *component);
    void ReconnectFinished(bool connected);
    void ProbeUnanswered();

    QString userFolder_;
    TMessenger &messenger_;
    TPasswordStore &passwords_;
    TFirstRunLogin firstRun_;
    QString sentDispatcherId_;
    bool registered_ = false;
    bool linkLost_ = false;
    bool reopening_ = false;
    QTimer *probeWatch_;
    std::unique_ptr<TCacheSweeper> cacheSweeper_; // another database's caches going
};

// The one data module; null when there is none.
inline TDM *DM = nullptr;
