#pragma once

#include <QString>

// The text without the characters an XML file cannot hold (control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF,
// unpaired surrogates), which would make the whole file unreadable.
QString XmlSafeText(const QString &text);
