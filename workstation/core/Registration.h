#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

class TMessenger;

// The rights bits of a registered dispatcher.
namespace DispatcherRights {
constexpr int Monitoring = 1; // the map, charts, object panel and their menus
constexpr int Editing = 2;    // adding, changing and moving groups and objects
constexpr int Commands = 4;   // commands to objects
constexpr int Reports = 8;    // the reports
} // namespace DispatcherRights

// The registration answer's result codes that refuse the dispatcher; every
// other code lets him work.
namespace RegistrationResult {
constexpr qint32 WrongPassword = -1;
constexpr qint32 NotRegistered = 0;
constexpr qint32 Blocked = 5;
} // namespace RegistrationResult

// Whole days (cut towards zero) by which the server's newest client release
// is later than the program file.
int VersionAge(TDateTime clientDate, TDateTime programFileDate);

// Lets a registered dispatcher through; for a refusal shows the result code's
// own box (if it has one) and throws EWorkstationError with the refusal.
// `dispatcherId` is the name as it was sent.
void CheckRegistrationResult(qint32 result, const QString &dispatcherId, TMessenger &messenger);

// The message of a failed attach, by the database's error code: empty for
// code 1, which the login retries silently.
QString LoginFailureMessage(qint32 errorCode, const QString &server, const QString &path);
