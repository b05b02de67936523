#pragma once

#include "workstation/core/TrackCacheRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QString>

class DbQuery;

// The current row of a cursor over the 21 track columns, as a zero-filled
// cache record.
TTrackCacheRec TrackRowRecord(DbQuery &cursor);

// The current row as a record and as the point fields the record stores; the
// point comes in zeroed and gets no sensor slot.
void ReadTrackRow(DbQuery &cursor, TTrackCacheRec &record, TTrackPoint &point);
