/*
 * Reads and writes secrets through the keyring, or through a map lost at exit when none answers;
 * values read fill the cache that later writes are compared with.
 */
#include "workstation/mainwindow/options/OptionSecrets.h"

#include "workstation/core/PasswordStore.h"

bool TOptionSecrets::Persistent() { return keyring_.Available(); }

QString TOptionSecrets::Read(const QString &name) {
    if (!Persistent())
        return runOnly_.value(name);
    const QString value = keyring_.Read(name);
    known_.insert(name, value);
    return value;
}

void TOptionSecrets::Write(const QString &name, const QString &value) {
    if (!Persistent()) {
        runOnly_.insert(name, value);
        return;
    }
    // Only a matching cached value skips the write; a name not yet read is written.
    const auto known = known_.constFind(name);
    if (known != known_.cend() && *known == value)
        return;
    if (value.isEmpty())
        keyring_.Remove(name);
    else
        keyring_.Write(name, value);
    known_.insert(name, value);
}
