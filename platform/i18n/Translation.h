#pragma once

#include <QString>

// The program's language. Texts are English message ids translated at run
// time; Russian is the default. Switching installs the new catalogue into the
// application, and Qt then sends QEvent::LanguageChange to every widget: each
// form re-translates itself from its changeEvent().
namespace Translation {

// Where the compiled catalogues <code>.mo are: $KALVISTO_LOCALE_DIR when set,
// else the folder "locale" beside the program.
QString CatalogueFolder();

// Switches to "ru" or "en" (English needs no catalogue), Qt's own texts
// with the program's. Returns false and keeps the current language when the
// program's catalogue cannot be loaded.
bool SetLanguage(const QString &code);

QString Language();

} // namespace Translation
