#include "workstation/core/Registration.h"

#include "workstation/core/Messenger.h"
#include "workstation/core/WorkstationErrors.h"

#include <QCoreApplication>
#include <cmath>

int VersionAge(TDateTime clientDate, TDateTime programFileDate) {
    return int(std::trunc(clientDate - programFileDate));
}

void CheckRegistrationResult(qint32 result, const QString &dispatcherId, TMessenger &messenger) {
    switch (result) {
    case RegistrationResult::WrongPassword:
        throw EWorkstationError(QCoreApplication::translate("TDM", "Invalid password!"));
    case RegistrationResult::NotRegistered:
        messenger.ShowError(QCoreApplication::translate("TDM", "User: '") + dispatcherId +
                            QCoreApplication::translate(
                                "TDM", "' has no corresponding rights to work on this workplace!"));
        throw EWorkstationError(QCoreApplication::translate("TDM", "The user is not registered on the server!"));
    case RegistrationResult::Blocked:
        messenger.ShowError(QCoreApplication::translate("TDM", "User: '") + dispatcherId +
                            QCoreApplication::translate(
                                "TDM", "' is temporarily switched off!\nAsk the administration of your server "
                                       "why the user was blocked."));
        throw EWorkstationError(QCoreApplication::translate("TDM", "This user is blocked!"));
    default:
        return;
    }
}
