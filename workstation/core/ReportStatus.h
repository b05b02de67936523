#pragma once

#include <QString>

#include <functional>

// The status texts a report shows while it works, with a progress bar:
// one of the codes below, or a step (0 and above) with its text.
using TStatusCallback = std::function<void(int code, const QString &text)>;
enum TStatusCode {
    scStart = -1,     // show the panel with the text
    scFinishing = -2, // show the text, the bar full
    scEnd = -3,       // show the text, then hide the panel
    scMaximum = -4,   // the bar's maximum is the number the text holds
};
