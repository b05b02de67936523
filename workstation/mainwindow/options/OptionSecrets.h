#pragma once

#include <QHash>
#include <QString>

class TPasswordStore;

// Where the options keep what must not lie in the settings store: the proxy
// password and the service keys, in the desktop keyring under an entry per
// value name. Without a keyring they are kept for this run only.
class TOptionSecrets {
public:
    // The keyring service of the options' entries.
    static inline const QString KeyringService = QStringLiteral("Kalvisto Dispatcher Options");

    explicit TOptionSecrets(TPasswordStore &keyring) : keyring_(keyring) {}

    // Whether the keyring answers; without it nothing outlives the run.
    bool Persistent();
    QString Read(const QString &name);
    // An empty value removes the entry.
    void Write(const QString &name, const QString &value);

private:
    TPasswordStore &keyring_;
    QHash<QString, QString> runOnly_;
    // What the keyring holds as far as this run knows (read or written). A
    // value it holds already is not written again: each write waits for the
    // keyring in an event loop, and the program's end without a display may
    // run none.
    QHash<QString, QString> known_;
};
