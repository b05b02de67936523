/*
 * Carries the login form's names between memory and the current user's registry branch. LogIn
 * changes only the list in memory, so a login is remembered only once Save has followed it.
 */
#include "workstation/core/RememberedUsers.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/registry/Registry.h"

const QString TRememberedUsers::Key = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Users");

namespace {

const QString StorePasswordValue = QStringLiteral("StorePassword");

} // namespace

TRememberedUsers TRememberedUsers::Load() {
    TRememberedUsers users;
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(Key))
        return users;
    for (int slot = 0; slot < Slots; ++slot) {
        QString name;
        try {
            // Upper case comes before the duplicate test, so "Anna" and "ANNA" in two slots become
            // one name.
            name = registry.ReadString(QString::number(slot)).toUpper();
        } catch (const ERegistryException &) {
            continue; // a damaged slot costs only itself
        }
        if (!name.isEmpty() && !users.Names.contains(name))
            users.Names << name;
    }
    try {
        users.StorePassword = registry.ReadBool(StorePasswordValue);
    } catch (const ERegistryException &) {
        users.StorePassword = true;
    }
    return users;
}

bool TRememberedUsers::Save() const {
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(Key, true))
        return false;
    try {
        // Past the end of the list value() gives an empty text, which overwrites names left there
        // by a longer list.
        for (int slot = 0; slot < Slots; ++slot)
            registry.WriteString(QString::number(slot), Names.value(slot));
        registry.WriteBool(StorePasswordValue, StorePassword);
        registry.CloseKey();
    } catch (const ERegistryException &error) {
        DebugLog(QStringLiteral("Users: ") + error.Message());
        return false;
    }
    return true;
}

void TRememberedUsers::LogIn(const QString &user) {
    // Removing first keeps the name single. The match is case-sensitive, so `user` must come in
    // upper case like the loaded names.
    Names.removeAll(user);
    Names.prepend(user);
    if (Names.size() > Slots)
        Names.resize(Slots);
}
