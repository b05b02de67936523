#include "workstation/mainwindow/options/OptionSecrets.h"

#include "workstation/core/PasswordStore.h"

bool TOptionSecrets::Persistent() { return keyring_.Available(); }

QString TOptionSecrets::Read(const QString &name) {
    return Persistent() ? keyring_.Read(name) : runOnly_.value(name);
}

void TOptionSecrets::Write(const QString &name, const QString &value) {
    if (!Persistent()) {
        runOnly_.insert(name, value);
        return;
    }
    if (value.isEmpty())
        keyring_.Remove(name);
    else
        keyring_.Write(name, value);
}
