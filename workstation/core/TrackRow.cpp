/*
 * Turns the current row of the track cursor into a cache record, and fills a point from that
 * record rather than from the row.
 */
#include "workstation/core/TrackRow.h"

#include "platform/db/DbQuery.h"

TTrackCacheRec TrackRowRecord(DbQuery &cursor) {
    // Columns count from 1 and cursor fields from 0, so tcO_X, which is 2, is read from field 1.
    const auto value = [&cursor](TTrackColumn column) -> const DbValue & { return cursor.Field(column - 1); };
    const auto number = [&value](TTrackColumn column) { return float(value(column).AsFloat()); };

    // Zeroes Reserved and the Univ elements that no column fills.
    TTrackCacheRec r{};
    r.REG_TIME = value(tcREG_TIME).AsDateTime();
    r.O_X = number(tcO_X);
    r.O_Y = number(tcO_Y);
    // Must be set before O_VEL, which is kept only when this bit is 1.
    r.NavValid = quint8(value(tcO_NAV).AsInteger() & 1);
    r.O_VEL = r.NavValid ? number(tcO_VEL) : 0.0f;
    r.O_CUR = number(tcO_CUR);
    r.O_POW = number(tcO_POW);
    r.O_POW2 = number(tcO_POW2);
    r.O_FUEL1 = number(tcO_FUEL1);
    r.O_FUEL2 = number(tcO_FUEL2);
    r.O_FUEL1_2 = number(tcO_FUEL1_2);
    r.O_FUEL2_2 = number(tcO_FUEL2_2);
    r.Univ[UnivIn1Element] = number(tcO_UNIV_IN1);
    r.Univ[UnivIn2Element] = number(tcO_UNIV_IN2);
    r.Univ[RashElement] = number(tcO_RASH);
    r.Univ[Rash2Element] = number(tcO_RASH_2);
    r.O_SWITCHS = value(tcO_SWITCHS).AsInteger();
    r.O_PTYPE = qint16(value(tcO_PTYPE).AsInteger());
    r.O_H = number(tcO_H);
    return r;
}

void ReadTrackRow(DbQuery &cursor, TTrackCacheRec &record, TTrackPoint &point) {
    record = TrackRowRecord(cursor);
    RecordToPoint(record, point);
}
