#pragma once

#include <QHash>
#include <QString>

// A database login that the programs use on their own behalf.
struct DbAccount {
    QString User;
    QString Password;
    QString Role;
};

// The service accounts and the first-run login. They ship in the defaults
// file beside the programs; a key of the same name in section [Common] of
// the settings file overrides it.
class ServiceSettings {
public:
    // $KALVISTO_DEFAULTS_FILE when set, else kalvisto-defaults.ini beside the program.
    static QString DefaultsFile();

    // A missing file contributes nothing.
    static ServiceSettings Load(const QString &settingsFile = {}, const QString &defaultsFile = DefaultsFile());

    QString Value(const QString &key) const { return values_.value(key.toLower()); }

    DbAccount Workstation() const;   // DbUser, DbPassword, DbRole
    DbAccount Messages() const;      // MessagesDbUser, MessagesDbPassword
    QString FirstRunUser() const { return Value(QStringLiteral("FirstRunUser")); }
    QString FirstRunPassword() const { return Value(QStringLiteral("FirstRunPassword")); }
    // ConnectTimeout: the seconds an attach may wait for the server, also the
    // quiet time after which a link is checked; DefaultConnectTimeout when
    // missing or not a positive number.
    static constexpr int DefaultConnectTimeout = 15;
    int ConnectTimeout() const;
    // StatementTimeout: the seconds one client call of a statement may keep
    // the window waiting before its link is dropped; DefaultStatementTimeout
    // when missing or not a positive number.
    static constexpr int DefaultStatementTimeout = 30;
    int StatementTimeout() const;

private:
    QHash<QString, QString> values_;   // keyed by lower-case key
};
