#pragma once

#include <QString>
#include <functional>

// The program's one diagnostic output: every line is "MAROB:" followed
// directly by the text. It goes to stderr unless a sink is installed.
void DebugLog(const QString &text);

using DebugLogSink = std::function<void(const QString &line)>;

// Replaces the output; an empty sink restores stderr. Returns the previous sink.
DebugLogSink SetDebugLogSink(DebugLogSink sink);
