#pragma once

#include <QString>

// The User-Agent of the map's web requests (address lookups, parkings' and
// zones' addresses): the services answer what they take for a browser.
inline QString BrowserAgent() {
    return QStringLiteral("Mozilla/5.0 (Windows NT 5.1; rv:26.0) Gecko/20100101 Firefox/26.0");
}
