/*
 * Looks up the live-data port in the options store and falls back to `Usual` when the key does not
 * open or the value is unusable.
 */
#include "dbchooser/LivePortSetting.h"

#include "platform/registry/Registry.h"

#include <stdexcept>

namespace {

const QString OptionsKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp");

} // namespace

quint16 LivePortSetting::Read() {
    try {
        TRegistry store(TRegistry::ReadingRoot(OptionsKey + QStringLiteral("\\Interface")));
        if (!store.OpenKeyReadOnly(OptionsKey + QStringLiteral("\\Link")))
            return Usual;
        const qint32 port = store.ReadInteger(QStringLiteral("LinkPort"));
        // The range is checked before narrowing: 70000 gives 1090, whereas a bare cast would give
        // 4464.
        return port > 0 && port <= 0xFFFF ? quint16(port) : Usual;
    } catch (const std::exception &) {
        // A missing value or an unreadable store: the usual port.
        return Usual;
    }
}
