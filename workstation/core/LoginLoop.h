#pragma once

#include "workstation/core/WorkstationErrors.h"

#include <QString>

class TMessenger;

// The steps of one login pass, as the data module performs them over its
// connection and a test performs them from a script.
class TLoginSteps {
public:
    virtual ~TLoginSteps() = default;
    // Shows the login form and waits for the dispatcher; false when he
    // cancelled. With `repeat` the last name and password go again unasked.
    virtual bool AskLogin(bool repeat) = 0;
    // Attaches to the database; throws EWorkstationError with the text for
    // the dispatcher. ErrorCode() then tells the database's error code.
    // ELoginCancelled when the dispatcher cancelled the wait.
    virtual void Connect() = 0;
    // Registers the dispatcher; throws EWorkstationError when the server refuses.
    virtual void Register() = 0;
    virtual void Disconnect() = 0;
    virtual qint32 ErrorCode() const = 0;
    // The name typed at the last login, for the attempt message.
    virtual QString LoginName() const = 0;
    // The start-up gauge of the login form.
    virtual void ResetProgress() = 0;
    virtual void AdvanceProgress() = 0;
};

// Raised by a step when the dispatcher cancels while it waits.
class ELoginCancelled : public EAbort {};

// How the connect-and-register loop ended.
enum class TLoginOutcome {
    Connected, // the database is open and the dispatcher registered
    Cancelled, // the dispatcher cancelled the login form
    Refused,   // the server refused every attempt
};

// Connects and registers until it succeeds, the dispatcher cancels, or the
// server has refused three times. A connection that cannot be made costs no
// attempt: the form comes back after the message.
class TLoginLoop {
public:
    static constexpr int Attempts = 3;
    // Error code 1 makes the loop go again at once with the same login, at
    // most this many times in a row.
    static constexpr int SilentRetries = 3;

    TLoginLoop(TLoginSteps &steps, TMessenger &messenger) : steps_(steps), messenger_(messenger) {}

    TLoginOutcome Run();

    // The message after a failed pass, with the attempts still left.
    static QString AttemptMessage(const QString &login, int attemptsLeft, const QString &error);

private:
    TLoginSteps &steps_;
    TMessenger &messenger_;
};
