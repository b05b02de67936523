#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/HourFolder.h"
#include "workstation/core/TrackCacheRecord.h"
#include "workstation/core/TrackRecords.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <span>
#include <vector>

class THourFileWriter;

// The hour cache: <cache root>/<object id>/dd_mm_yy_hh, one file per object
// and UTC hour, holding the server's rows of that hour as TTrackCacheRec
// records with no header. An empty file records an hour without data.
// Paths, track loaders, the pre-loader and the reports all go through the one
// reader and the one writer below.

// UTC hours counted from the TDateTime epoch. Whole numbers keep an hour
// start from falling a hair short of its hour.
qint64 HourIndexOf(TDateTime utc); // the hour that contains utc
TDateTime HourStartOf(qint64 hourIndex);

// "dd_mm_yy_hh" of the hour's UTC start, e.g. 05_03_24_14.
QString HourFileName(qint64 hourIndex);
// The same as the bytes of a file name, ended by a zero.
std::array<char, 16> HourFileNameBytes(qint64 hourIndex);
// <cache root>/<object id in decimal>
QString HourCacheFolder(const QString &cacheRoot, quint64 objectId);
QString HourFilePath(const QString &objectFolder, qint64 hourIndex);

// An empty hour file stands for an hour without data while it is younger
// than six whole days; after that the hour is asked again, since the server
// may have received late rows for it.
constexpr int EmptyHourTrustDays = 6;
bool EmptyHourFileTrusted(qint64 ageMsecs);

// Reads a whole hour file in one call. False when it is missing or
// unreadable, is stale (TStaleCopies::HourCache), or is empty and no longer
// trusted: the hour must then come from the server. A trailing part of a record is not taken.
bool ReadHourFile(const QString &path, std::vector<TTrackCacheRec> &records);
// Whether ReadHourFile would take the file and it holds whole records only,
// told from the file's size and age alone.
bool HourFileUsable(const QString &path);

// Writes a complete hour so that no reader ever sees part of it (see
// THourFileWriter). On failure no file is left, and an existing file stays as
// it was. The file is not synced: the cache may lose
// its latest hours in a system crash, and a file cut by one is not taken
// (see TPathPointsBuilder::ReadCachedHour).
bool WriteHourFile(const QString &path, std::span<const TTrackCacheRec> records);
// WriteHourFile for the loaders: a failure gets a debug line naming the file.
bool StoreHourFile(const QString &path, std::span<const TTrackCacheRec> records);
// The same through the writer of the file's folder, for the many hours of a run.
bool StoreHourFile(THourFileWriter &writer, const QString &path, std::span<const TTrackCacheRec> records);

// The points of one path load, gathered hour by hour from hour files or from
// the server's rows, clipped to the requested period (UTC, both ends
// included). Room is reserved as the hours so far suggest, so a long path is
// not copied over and over while it grows.
class TPathPointsBuilder {
public:
    TPathPointsBuilder(TDateTime periodFrom, TDateTime periodTo, const TTrackSlots &pathSlots, int hourCount);

    // Takes the hour from its file when the file may be trusted; false when
    // the hour must come from the server, also for a file that is not whole
    // records, which only a cut write leaves.
    bool ReadCachedHour(const QString &path, qint64 hourIndex);
    // The same for the hour's file in the folder.
    bool ReadCachedHour(const THourFolder &folder, qint64 hourIndex);
    // Adds the rows of an hour fetched from the server.
    void AddHour(std::span<const TTrackCacheRec> records, qint64 hourIndex);

    const TTrackPointSet &Points() const { return points_; }
    TTrackPointSet TakePoints() { return std::move(points_); }

private:
    // Takes the records read from the hour's file (`path` names it in the
    // debug lines).
    bool TakeCachedHour(bool read, bool whole, std::span<const TTrackCacheRec> records, qint64 hourIndex,
                        const std::function<QString()> &path);

    TDateTime periodFrom_;
    TDateTime periodTo_;
    TTrackSlots slots_;
    int hourCount_;
    int hoursDone_ = 0;
    TTrackPointSet points_;
};
