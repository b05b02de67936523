#pragma once

#include "dbchooser/ConnectionCheck.h"
#include "platform/db/ServiceSettings.h"

// The connection test's login through the Firebird client, with the service
// account that the workstation uses.
class FirebirdLogin : public DatabaseLogin {
public:
    explicit FirebirdLogin(DbAccount account) : account_(std::move(account)) {}
    LoginOutcome TryLogin(const QString &databaseName) const override;

private:
    DbAccount account_;
};
