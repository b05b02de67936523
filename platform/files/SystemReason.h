#pragma once

#include <QString>

class QIODevice;

// Why the system refused a file operation, in the program's language. Qt and
// the C library name a reason in English or in the desktop's language,
// whatever the program speaks, so every reason a file gives is told here.
namespace SystemReason {

// The reason of an errno value.
QString OfError(int error);
// The reason a failed file (or other device) gives: the system's error
// behind Qt's words, a folder where a file was asked for, or else Qt's own words.
QString OfFile(const QIODevice &file);

} // namespace SystemReason
