#pragma once

// The report benchmarks against the stand-in server: a fleet written into
// its database, and what a report's hours from the server are measured
// against, one query per object over the whole period.

#include "platform/datetime/DateTime.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/FleetModel.h"
#include "standin/generator/FleetWriter.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TrackRow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// The demo fleet of `objects` objects over `days` days up to two hours ago:
// every hour ended over an hour ago, so a report on the real clock stores
// them all and asks the server for none once cached.
inline FleetOptions EndedDemoFleet(int objects, int days) {
    FleetOptions options;
    options.Objects = objects;
    options.Days = days;
    options.Until = HourStartOf(HourIndexOf(NowUTC()) - 2);
    return options;
}

// Writes the model's catalogue and every object's track into the database
// at `path`, handing each object's index and track to `written`; `spoil`,
// when given, changes each row first.
inline void WriteServedFleet(const FleetModel &model, const QString &path,
                             const std::function<void(std::size_t, const ObjectTrack &)> &written,
                             const std::function<void(TrackRow &)> &spoil = {}) {
    DbConnection writing;
    writing.SetDatabaseName(path);
    writing.SetAccount(ServiceSettings::Load().Workstation());
    writing.Connect();
    FleetWriter writer(writing);
    writer.ReplaceCatalogue(model.Catalogue());
    for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i) {
        ObjectTrack track = model.Track(i);
        if (spoil)
            std::for_each(track.Rows.begin(), track.Rows.end(), spoil);
        writer.WriteTrack(model.Catalogue().Objects[i].Id, track.Rows);
        written(i, track);
    }
    writer.Commit();
}

// The session of the reports' track query on the database `name`.
inline void ConnectTrackQuery(DbConnection &session, DbQuery &trackQuery, const QString &name) {
    session.SetDatabaseName(name);
    session.SetAccount(ServiceSettings::Load().Workstation());
    session.Connect();
    trackQuery.SetSQL(QString::fromLatin1(ServerSql::TrackOfReports));
}

// One query per object over the period, its rows as cache records.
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
