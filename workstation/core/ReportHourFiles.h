#pragma once

#include "workstation/core/TrackCacheRecord.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <span>

class THourFileWriter;

// The hours a report stored in one object's cache folder, as runs of
// consecutive hours: a year of them is a run or a few.
class TStoredHours {
public:
    void Add(qint64 hour);
    bool Holds(qint64 hour) const;

private:
    std::map<qint64, qint64> runs_; // first hour -> last hour
};

// An object's hour files as one report may take them. With the cache, any
// file HourFileUsable takes. With the cache ignored, only the files the
// report stored itself: those it knows from memory, so that neither another
// writer's file nor the clock that stamps files decides, and no file is
// looked at to tell; outside a report, none.
class TReportHourFiles {
public:
    // stored: the report's hours of the folder; none outside a report.
    TReportHourFiles(QString objectFolder, bool ignoreCache, TStoredHours *stored);

    const QString &Folder() const { return folder_; }
    QString Path(qint64 hour) const;
    // Whether the hour's file may be read for the report.
    bool MayRead(qint64 hour) const { return !ignoreCache_ || Own(hour); }
    // Whether the hour's file may stand for its hour, told without reading it.
    bool Serves(qint64 hour) const;
    // Stores the hour (StoreHourFile), through the folder's writer when
    // given; once written it is the report's own.
    void Store(qint64 hour, std::span<const TTrackCacheRec> rows, THourFileWriter *writer = nullptr);

private:
    bool Own(qint64 hour) const { return stored_ && stored_->Holds(hour); }

    QString folder_;
    bool ignoreCache_;
    TStoredHours *stored_;
};
