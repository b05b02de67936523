#pragma once

#include "workstation/core/TrackCacheRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QString>

#include <functional>

// The raw track file of "Save to file": one 140-byte hour-cache record per
// point, no header. A point keeps no raw inputs or switches, so those stay 0.
namespace RawTrackFile {

constexpr int PumpEvery = 1000;

TTrackCacheRec Record(const TTrackPoint &point);

// Writes the points anew, calling pump at the 1st, 1001st, 2001st ... point.
// The file is replaced only when written whole; false with the system's
// reason when it cannot be, and the previous file stays as it was.
bool Write(const QString &fileName, const TTrackPointSet &points, const std::function<void()> &pump,
           QString &error);

} // namespace RawTrackFile
