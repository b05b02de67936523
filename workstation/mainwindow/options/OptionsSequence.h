#pragma once

class TOptions;
class TOptionsHost;
struct TInterfaceSettings;
class TLanguageHost;
class QString;

// The "Options" action: shows the dialog and, on OK, puts the new values
// into the running program; any other result only switches the skin back.
void ActionShowOptionsExecute(TOptions &options, TOptionsHost &host);

// Switches the interface language at once. The code is stored in the layout
// values, which reach the registry only when they are saved. Open forms
// re-translate themselves on the language change.
void SwitchLanguage(const QString &code, TInterfaceSettings &settings, TLanguageHost &host);
