#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The 68-byte record a workstation sends first on the link.
struct LinkLogin {
    static constexpr int Size = 68;

    qint32 Connection = 0;
    quint8 Version[4] = {0, 0, 0, 0};
    qint16 Group = 0;

    QString VersionText() const;
    // The record as a workstation writes it; for tests and scripts.
    static QByteArray Encode(const QByteArray &user, const QByteArray &password, qint32 connection,
                             const quint8 (&version)[4], qint16 group);
};

// The fixed user and password the link accepts (LinkUser, LinkPassword of
// the defaults file).
struct LinkAccount {
    QByteArray User;
    QByteArray Password;
};

// Checks the markers, the user and the password of a whole record; empty
// when any of them is wrong, with the reason in `refusal`.
std::optional<LinkLogin> CheckLogin(const QByteArray &record, const LinkAccount &account, QString *refusal);
