#pragma once

#include <QUrl>
#include <functional>

// Opens an address or a folder the way the desktop does; tests replace it.
std::function<void(const QUrl &)> &ShellOpener();
