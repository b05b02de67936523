/*
 * Tries a login by connecting with the stored account and disconnecting at once. Exceptions end
 * here as a failed LoginOutcome: a database error keeps its code and message, another standard
 * exception gets code 0.
 */
#include "dbchooser/FirebirdLogin.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"

LoginOutcome FirebirdLogin::TryLogin(const QString &databaseName) const {
    DbConnection connection;
    connection.SetDatabaseName(databaseName);
    connection.SetUserName(account_.User);
    connection.SetPassword(account_.Password);
    try {
        connection.Connect();
        connection.Disconnect();
        return {true, 0, {}};
    } catch (const EDbError &e) {
        return {false, e.Error().ErrorCode, e.Error().Message()};
    } catch (const std::exception &e) {
        return {false, 0, QString::fromLocal8Bit(e.what())};
    }
}
