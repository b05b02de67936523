#pragma once

#include <QString>

// The desktop file of the application the desktop opens files of this type
// with ("xdg-mime query default"); empty when there is none.
QString DefaultApplicationFor(const QString &mimeType);

// Hands the file to the desktop's application for its type ("xdg-open"),
// without waiting for it. False when the opener cannot be started.
bool OpenWithDefaultApplication(const QString &file);
