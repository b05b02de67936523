/*
 * Turns QtKeychain's asynchronous jobs into calls that wait for their answer. Read, Write and
 * Remove first ask Available, which probes the keyring on first use, and then hand one job to Run.
 * Run spins a local event loop until the job finishes or the time is up, and records in available_
 * whether the keyring answered. Once that is false no further job starts, so the later calls
 * return at once.
 */
#include "workstation/core/PasswordStore.h"

#include "platform/debuglog/DebugLog.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

const QString TKeyringPasswordStore::Service = QStringLiteral("Kalvisto Dispatcher");

namespace {

// Errors that say there is no keyring to talk to, as opposed to a missing entry.
bool MeansNoKeyring(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    case QKeychain::CouldNotDeleteEntry:
        return false;
    // A refused unlock lands here too, so the user is not asked again in this run.
    default:
        return true;
    }
}

} // namespace

std::optional<QString> TKeyringPasswordStore::Run(QKeychain::Job *job) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    std::optional<QString> text;
    bool finished = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        finished = true;
        if (MeansNoKeyring(done->error())) {
            DebugLog(QStringLiteral("Keyring: ") + done->errorString());
            available_ = false;
        } else {
            available_ = true;
            const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done);
            // An answered write, delete or missing entry gives an empty string, so that nullopt is
            // left to mean a keyring that failed or kept silent.
            text = read && done->error() == QKeychain::NoError ? read->textData() : QString();
        }
        loop.quit();
    });
    QTimer::singleShot(timeoutMs_, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); the quit() it sent came before exec() and would be lost,
    // leaving the loop to wait for the timer.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // A late answer finds the loop gone and with it the connection.
        DebugLog(QStringLiteral("Keyring: no answer"));
        available_ = false;
    }
    return text;
}

bool TKeyringPasswordStore::Available() {
    if (!available_.has_value()) {
        // The entry need not exist, since EntryNotFound also proves that a keyring answers.
        auto *probe = new QKeychain::ReadPasswordJob(service_);
        probe->setKey(QStringLiteral("-"));
        Run(probe);
    }
    return available_.value_or(false);
}

QString TKeyringPasswordStore::Read(const QString &user) {
    if (!Available())
        return QString();
    auto *job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(user);
    return Run(job).value_or(QString());
}

void TKeyringPasswordStore::Write(const QString &user, const QString &password) {
    if (!Available())
        return;
    auto *job = new QKeychain::WritePasswordJob(service_);
    job->setKey(user);
    job->setTextData(password);
    Run(job);
}

void TKeyringPasswordStore::Remove(const QString &user) {
    if (!Available())
        return;
    auto *job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(user);
    Run(job);
}
