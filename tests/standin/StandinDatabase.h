#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "tests/support/FirebirdSandbox.h"

#include <gtest/gtest.h>
#include <memory>

// A fresh copy of the stand-in database per test, and connections to it
// with the accounts of the defaults file.
class StandinDatabase : public ::testing::Test {
protected:
    void SetUp() override { path = FirebirdSandbox::Instance().StandinDatabase(); }

    // The workstation's session: the service account with its role.
    std::unique_ptr<DbConnection> Connect(const DbAccount &account, const QString &databaseName = {}) {
        auto connection = std::make_unique<DbConnection>();
        connection->SetDatabaseName(databaseName.isEmpty() ? path : databaseName);
        connection->SetUserName(account.User);
        connection->SetPassword(account.Password);
        connection->SetSQLRole(account.Role);
        connection->Connect();
        return connection;
    }

    ServiceSettings settings = ServiceSettings::Load();
    QString path;
};
