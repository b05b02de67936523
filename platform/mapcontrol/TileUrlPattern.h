#pragma once

#include <QString>
#include <functional>
#include <optional>

// A provider's tile address with the variables {zoom}, {x}, {y} and
// {switch:a,b,c} (each request takes the next alternative). Any other
// {name} is a service key, filled in only when the request is made, so that
// no key is ever part of a pattern or of a log line.
namespace TileUrlPattern {

using KeyLookup = std::function<std::optional<QString>(const QString &name)>;

// True for a pattern that asks for http or https (the only schemes fetched).
bool IsWebPattern(const QString &pattern);

// The address of one tile; `turn` picks the switch alternative (modulo their
// count). Key values are percent-encoded; an unknown name stays as written.
QString Expand(const QString &pattern, int zoom, int x, int y, unsigned turn, const KeyLookup &keys);

} // namespace TileUrlPattern
