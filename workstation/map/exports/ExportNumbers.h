#pragma once

#include <QString>

namespace TrackExport {

// `value` with exactly `decimals` digits after the point, the last rounded.
inline QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

} // namespace TrackExport
