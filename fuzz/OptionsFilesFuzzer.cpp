// The options and start-up files read from outside: the first byte chooses
// the options store (every value read as each type), settings.ini, the
// defaults file, a message catalogue or the vehicle picture list; the rest
// is the file. Each gives its values or its own error, never anything else.

#include "fuzz/FuzzInput.h"
#include "platform/db/ServiceSettings.h"
#include "platform/i18n/GettextCatalog.h"
#include "platform/inifile/IniFile.h"
#include "platform/registry/Registry.h"
#include "platform/settingsfile/ConnectionText.h"
#include "platform/settingsfile/SettingsFile.h"
#include "workstation/map/overlay/CarImagesFile.h"

#include <cstdlib>

namespace {

// Every value of a key as each type, then the same for its subkeys.
void ReadKey(TRegistry &store, const QString &path, int depth) {
    if (depth > 4 || !store.OpenKeyReadOnly(u'\\' + path))
        return;
    for (const QString &name : store.GetValueNames()) {
        const auto readAs = [&](auto read) {
            try {
                read(name);
            } catch (const ERegistryException &) {
            }
        };
        readAs([&](const QString &n) { return store.ReadString(n); });
        readAs([&](const QString &n) { return store.ReadInteger(n); });
        readAs([&](const QString &n) { return store.ReadBool(n); });
        readAs([&](const QString &n) { return store.ReadFloat(n); });
        readAs([&](const QString &n) { return store.ReadBinaryData(n); });
    }
    const QStringList subkeys = store.GetKeyNames();
    for (const QString &subkey : subkeys)
        ReadKey(store, path.isEmpty() ? subkey : path + u'\\' + subkey, depth + 1);
}

void ReadStore(const std::uint8_t *data, std::size_t size) {
    QDir().mkpath(FuzzInput::Folder() + QStringLiteral("/Tovrin/Kalvisto"));
    FuzzInput::AsFile(data, size, QStringLiteral("Tovrin/Kalvisto/registry.ini"));
    TRegistry store(HKEY_CURRENT_USER);
    ReadKey(store, QString(), 0);
}

void ReadSettings(const QString &path) {
    const SettingsFile settings(path);
    try {
        for (const QString &text : {settings.BaseName(), settings.BaseName2(), settings.BaseName3()}) {
            ConnectionText::Split(text);
            ConnectionText::SplitForWorkstation(text);
        }
    } catch (const EIniFileException &) {
    }
}

void ReadDefaults(const QString &path) {
    // The same text as the defaults and as settings.ini over them.
    const ServiceSettings settings = ServiceSettings::Load(path, path);
    settings.ConnectTimeout();
    settings.StatementTimeout();
    settings.Messages();
}

void ReadCatalogue(const QByteArray &bytes) {
    GettextCatalog catalogue;
    if (catalogue.loadFromData(bytes)) {
        catalogue.lookup("Context", "Cancel");
        catalogue.lookup(nullptr, "");
    } else {
        FuzzInput::Require(catalogue.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The options store lives below the configuration folder.
    setenv("XDG_CONFIG_HOME", FuzzInput::Folder().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", (FuzzInput::Folder() + QStringLiteral("/machine")).toLocal8Bit().constData(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1)
        return 0;
    const int which = data[0] % 5;
    if (which == 0) {
        ReadStore(data + 1, size - 1);
        return 0;
    }
    const QString path = FuzzInput::AsFile(data + 1, size - 1, QStringLiteral("input.options"));
    switch (which) {
    case 1:
        ReadSettings(path);
        break;
    case 2:
        ReadDefaults(path);
        break;
    case 3:
        ReadCatalogue(FuzzInput::Bytes(data + 1, size - 1));
        break;
    default:
        if (const std::optional<QList<QImage>> pictures = CarImagesFile::Load(path))
            for (const QImage &picture : *pictures)
                FuzzInput::Require(!picture.isNull());
        break;
    }
    return 0;
}
