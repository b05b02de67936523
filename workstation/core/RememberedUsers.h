#pragma once

#include <QString>
#include <QStringList>

// The login form's recently used dispatcher names, newest first, kept in
// the registry key \SOFTWARE\Tovrin\Kalvisto\Disp\Users as the values "0" to
// "29", with the state of the form's "Remember" item as "StorePassword".
// Passwords are not kept here (see TPasswordStore).
struct TRememberedUsers {
    static constexpr int Slots = 30;
    static const QString Key;

    QStringList Names; // upper case, each once
    bool StorePassword = true;

    // A missing key gives no names; an unreadable slot is skipped.
    static TRememberedUsers Load();
    // Writes every slot, empty ones as the empty text; false when the key
    // cannot be opened.
    bool Save() const;

    // `user` logs in: he moves to the front and the list keeps at most
    // Slots names, the oldest dropping out.
    void LogIn(const QString &user);
};
