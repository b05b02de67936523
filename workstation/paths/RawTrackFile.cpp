/*
 * Converts track points to fixed-size cache records and writes them as raw bytes in pieces, with a
 * callback between pieces so the caller can stay responsive. The target is replaced by the final
 * commit, so each failure before it returns early with the file's error text.
 */
#include "workstation/paths/RawTrackFile.h"

#include "platform/files/AtomicFile.h"

#include <vector>

#include <cstring>

namespace RawTrackFile {

TTrackCacheRec Record(const TTrackPoint &point) {
    TTrackCacheRec record;
    // The record is written byte for byte, so fields not set below, and any padding, must hold
    // zeros rather than leftover memory.
    std::memset(&record, 0, sizeof record);
    record.REG_TIME = point.REG_TIME;
    record.O_X = point.O_X;
    record.O_Y = point.O_Y;
    record.O_VEL = point.O_VEL;
    record.O_CUR = point.O_CUR;
    record.O_POW = point.O_POW;
    record.O_POW2 = point.O_POW2;
    record.O_FUEL1 = point.O_FUEL1;
    record.O_FUEL2 = point.O_FUEL2;
    record.O_FUEL1_2 = point.O_FUEL1_2;
    record.O_FUEL2_2 = point.O_FUEL2_2;
    record.Univ[RashElement] = point.O_RASH;
    record.Univ[Rash2Element] = point.O_RASH_2;
    record.NavValid = (point.Flags & tpNavValid) ? 1 : 0;
    record.O_PTYPE = point.O_PTYPE;
    record.O_H = point.O_H;
    return record;
}

bool Write(const QString &fileName, const TTrackPointSet &points, const std::function<void()> &pump,
           QString &error) {
    // The records go to a new file beside the target in pieces of a
    // thousand, which replaces the previous file only when whole.
    TAtomicFile file(fileName);
    std::vector<TTrackCacheRec> piece;
    piece.reserve(PumpEvery);
    const auto written = [&] {
        const bool done =
            file.Append(QByteArrayView(reinterpret_cast<const char *>(piece.data()), qsizetype(piece.size() * sizeof(TTrackCacheRec))));
        // Clearing keeps the reserved capacity, so the next piece needs no new allocation.
        piece.clear();
        return done;
    };
    if (!file.Open()) {
        error = file.ErrorString();
        return false;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        // Also true at index 0, where an empty piece is appended before the first pump. For 2500
        // points the loop writes at 1000 and 2000, and the last 500 records are left for the call
        // after it.
        if (i % PumpEvery == 0) {
            if (!written()) {
                error = file.ErrorString();
                return false;
            }
            if (pump)
                pump();
        }
        piece.push_back(Record(points[i]));
    }
    // Writes the remainder before the commit; with no points, the loop is skipped and an empty
    // piece is committed.
    if (!written() || !file.Commit()) {
        error = file.ErrorString();
        return false;
    }
    return true;
}

} // namespace RawTrackFile
