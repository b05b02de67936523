/*
 * Turns the answers a login can get into numbers, exceptions and texts. The functions are
 * independent of each other and keep no state: VersionAge compares two dates,
 * CheckRegistrationResult either returns quietly or throws, and LoginFailureMessage only builds a
 * text, leaving it to its caller what to do with it.
 */
#include "workstation/core/Registration.h"

#include "platform/db/DbError.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/WorkstationErrors.h"

#include <QCoreApplication>
#include <cmath>

int VersionAge(TDateTime clientDate, TDateTime programFileDate) {
    // The fraction is dropped on both sides of zero: 2.9 days give 2, and -0.5 gives 0, where
    // rounding down would give -1.
    return int(std::trunc(clientDate - programFileDate));
}

void CheckRegistrationResult(qint32 result, const QString &dispatcherId, TMessenger &messenger) {
    switch (result) {
    case RegistrationResult::WrongPassword:
        throw EWorkstationError(QCoreApplication::translate("TDM", "Invalid password!"));
    case RegistrationResult::NotRegistered:
        // The box has to come before the throw, which ends the function. It names the user, while
        // the exception carries only the short reason.
        messenger.ShowError(
            QCoreApplication::translate("TDM", "User: '") + dispatcherId +
            QCoreApplication::translate("TDM", "' has no corresponding rights to work on this workplace!"));
        throw EWorkstationError(
            QCoreApplication::translate("TDM", "The user is not registered on the server!"));
    case RegistrationResult::Blocked:
        messenger.ShowError(QCoreApplication::translate("TDM", "User: '") + dispatcherId +
                            QCoreApplication::translate(
                                "TDM",
                                "' is temporarily switched off!\nAsk the administration of your server "
                                "why the user was blocked."));
        throw EWorkstationError(QCoreApplication::translate("TDM", "This user is blocked!"));
    // A code without a case above, 3 for instance, passes as a success, so a new refusing code
    // needs its own case here.
    default:
        return;
    }
}

QString LoginFailureMessage(qint32 errorCode, const QString &server, const QString &path) {
    switch (errorCode) {
    case 1:
        return QString();
    // Both codes mean that the database was not found, so the text names the path; the network
    // case below names the server instead.
    case DbErrorCodes::UnavailableDatabase:
    case DbErrorCodes::IoError: // how Firebird 3 reports a database file it cannot find
        return QCoreApplication::translate("TDM", "On the server could not find the database: ") + path;
    case DbErrorCodes::NetworkError:
        return QCoreApplication::translate("TDM", "\nServer: '") + server +
               QCoreApplication::translate(
                   "TDM",
                   "' is not currently available! Check the Internet connection on your computer\n"
                   "(for example, opening a couple of pages in the Internet-browser). If You have with an "
                   "Internet connection is all in\norder, perhaps, on the server the ongoing technical work, "
                   "and he has been temporarily disabled. Please wait for a\nwhile, and try again to "
                   "register. "
                   "If you log into the program still fails, the information when the server is available\n"
                   "again, can be obtained from the administration server.");
    default:
        return QCoreApplication::translate("TDM", "It was not possible to be registered!");
    }
}
