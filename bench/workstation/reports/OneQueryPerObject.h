#pragma once

// What a report's hours from the server are measured against: one query
// per object over the whole period, its rows as cache records.

#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "workstation/core/TrackRow.h"

#include <benchmark/benchmark.h>

#include <vector>

inline qint64 FetchOncePerObject(DbQuery &trackQuery, DbTransaction &read, const std::vector<quint64> &ids,
                                 TDateTime from, TDateTime to) {
    qint64 rows = 0;
    std::vector<TTrackCacheRec> records;
    read.Start();
    for (const quint64 id : ids) {
        records.clear();
        trackQuery.ParamByName(QStringLiteral("GR_ID")).SetAsInt64(qint64(id));
        trackQuery.ParamByName(QStringLiteral("FROMTIME")).SetAsDateTime(from);
        trackQuery.ParamByName(QStringLiteral("TOTIME")).SetAsDateTime(to);
        trackQuery.Open();
        for (; !trackQuery.Eof(); trackQuery.Next())
            records.push_back(TrackRowRecord(trackQuery));
        trackQuery.Close();
        rows += qint64(records.size());
        benchmark::DoNotOptimize(records.data());
    }
    read.Commit();
    return rows;
}
