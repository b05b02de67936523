#include "platform/i18n/Translation.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/i18n/GettextCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace {

std::unique_ptr<GettextTranslator> installed;
QString currentLanguage = QStringLiteral("en");

} // namespace

namespace Translation {

QString CatalogueFolder() {
    const QString fromEnvironment = qEnvironmentVariable("KALVISTO_LOCALE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("locale"));
}

bool SetLanguage(const QString &code) {
    std::unique_ptr<GettextTranslator> next;
    if (code != QLatin1String("en")) {
        GettextCatalog catalog;
        if (!catalog.load(QDir(CatalogueFolder()).filePath(code + QStringLiteral(".mo")))) {
            DebugLog(QStringLiteral("language %1 not loaded: %2").arg(code, catalog.errorString()));
            return false;
        }
        next = std::make_unique<GettextTranslator>(std::move(catalog));
    }
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed = std::move(next);
    if (installed)
        QCoreApplication::installTranslator(installed.get());
    currentLanguage = code;
    return true;
}

QString Language() { return currentLanguage; }

} // namespace Translation
