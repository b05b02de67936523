/*
 * Keeps one process-wide set of map settings behind a mutex. The getters and setters lock it for a
 * single access and hand out copies, so a caller never holds a reference into the store. Label
 * texts are looked up among those set by the program first, then among the translated defaults.
 */
#include "platform/mapcontrol/GlobalSettings.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Every field is guarded by `lock`, which is not recursive: code that holds it must not call
// another method of the settings.
struct Store {
    QMutex lock;
    QString bingKey, hereId, hereCode;
    bool reproject = false;
    QHash<int, QString> texts;
};

// Built on first use, which C++ makes safe between threads, so settings can be used during static
// initialisation as well.
Store &Shared() {
    static Store store;
    return store;
}

// Translates on each call, so a language change shows at once. An index without a case, such as 5,
// gives an empty string.
QString DefaultText(int index) {
    switch (index) {
    case TMapGlobalSettings::Hectares:
        return QCoreApplication::translate("TMapGlobalSettings", "ha");
    case TMapGlobalSettings::Metres:
        return QCoreApplication::translate("TMapGlobalSettings", "m");
    case TMapGlobalSettings::Kilometres:
        return QCoreApplication::translate("TMapGlobalSettings", "km");
    case TMapGlobalSettings::SquareKilometres:
        return QCoreApplication::translate("TMapGlobalSettings", "sq. km");
    case TMapGlobalSettings::SquareMetres:
        return QCoreApplication::translate("TMapGlobalSettings", "sq. m");
    case TMapGlobalSettings::Miles:
        return QCoreApplication::translate("TMapGlobalSettings", "Miles");
    case TMapGlobalSettings::Feet:
        return QCoreApplication::translate("TMapGlobalSettings", "Feet");
    case TMapGlobalSettings::LatitudeText:
        return QCoreApplication::translate("TMapGlobalSettings", "Latitude");
    case TMapGlobalSettings::LongitudeText:
        return QCoreApplication::translate("TMapGlobalSettings", "Longitude");
    default:
        return {};
    }
}

} // namespace

QString TMapGlobalSettings::BingApiKey() const {
    QMutexLocker locked(&Shared().lock);
    return Shared().bingKey;
}

void TMapGlobalSettings::SetBingApiKey(const QString &key) {
    QMutexLocker locked(&Shared().lock);
    Shared().bingKey = key;
}

QString TMapGlobalSettings::HereMapsAppId() const {
    QMutexLocker locked(&Shared().lock);
    return Shared().hereId;
}

QString TMapGlobalSettings::HereMapsAppCode() const {
    QMutexLocker locked(&Shared().lock);
    return Shared().hereCode;
}

// Both parts change under one lock, so two callers cannot leave the id of one beside the code of
// the other.
void TMapGlobalSettings::SetHereMapsApiKey(const QString &appId, const QString &appCode) {
    QMutexLocker locked(&Shared().lock);
    Shared().hereId = appId;
    Shared().hereCode = appCode;
}

bool TMapGlobalSettings::ReprojectLayersOnAdding() const {
    QMutexLocker locked(&Shared().lock);
    return Shared().reproject;
}

void TMapGlobalSettings::SetReprojectLayersOnAdding(bool reproject) {
    QMutexLocker locked(&Shared().lock);
    Shared().reproject = reproject;
}

QString TMapGlobalSettings::LocalizedString(int index) const {
    {
        // The inner block ends the lock before DefaultText, so the translation runs without it.
        QMutexLocker locked(&Shared().lock);
        const auto found = Shared().texts.constFind(index);
        // Presence decides, not content: an empty text that was set replaces the default.
        if (found != Shared().texts.constEnd())
            return *found;
    }
    return DefaultText(index);
}

void TMapGlobalSettings::SetLocalizedString(int index, const QString &text) {
    QMutexLocker locked(&Shared().lock);
    Shared().texts.insert(index, text);
}

// Clears the fields directly, since calling the setters under this lock would deadlock.
void TMapGlobalSettings::Reset() {
    QMutexLocker locked(&Shared().lock);
    Shared().bingKey.clear();
    Shared().hereId.clear();
    Shared().hereCode.clear();
    Shared().reproject = false;
    Shared().texts.clear();
}
