#include "platform/i18n/Translation.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/debuglog/DebugLog.h"
#include "platform/i18n/GettextCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

std::unique_ptr<GettextTranslator> installed;
std::unique_ptr<QTranslator> qtInstalled;
QString currentLanguage = QStringLiteral("en");

// Qt's own texts (file and print dialogs, the buttons of message boxes) in
// the language, from Qt's catalogue; none for English or when it is missing.
std::unique_ptr<QTranslator> QtCatalogue(const QString &code) {
    if (code == QLatin1String("en"))
        return nullptr;
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        DebugLog(QStringLiteral("Qt's own texts in %1 not found").arg(code));
        return nullptr;
    }
    return catalogue;
}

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
    const QString file = QDir(CatalogueFolder()).filePath(code + QStringLiteral(".mo"));
    // The ids are English; an English catalogue only names the few ids
    // written in another language and the stored ids it rewords, and
    // English works without it.
    const bool english = code == QLatin1String("en");
    if (!english || QFileInfo::exists(file)) {
        GettextCatalog catalog;
        if (catalog.load(file)) {
            next = std::make_unique<GettextTranslator>(std::move(catalog));
        } else {
            DebugLog(QStringLiteral("language %1 not loaded: %2").arg(code, catalog.errorString()));
            if (!english)
                return false;
        }
    }
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    if (qtInstalled)
        QCoreApplication::removeTranslator(qtInstalled.get());
    // The last installed is asked first: the program's texts before Qt's.
    qtInstalled = QtCatalogue(code);
    if (qtInstalled)
        QCoreApplication::installTranslator(qtInstalled.get());
    installed = std::move(next);
    if (installed)
        QCoreApplication::installTranslator(installed.get());
    currentLanguage = code;
    // Russian pages keep the desktop's separator, as they always had.
    SetLanguageDecimalSeparator(english ? QChar(u'.') : QChar());
    return true;
}

QString Language() { return currentLanguage; }

} // namespace Translation
