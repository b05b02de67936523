#pragma once

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"

#include <QDir>

#include <algorithm>
#include <vector>

// Writes an object's records (in time order) as the hour files of the
// hours from the one holding `from` to the one holding `to`.
inline void WriteHourFiles(const QString &cacheRoot, quint64 objectId, const std::vector<TTrackCacheRec> &records,
                           TDateTime from, TDateTime to) {
    const QString folder = HourCacheFolder(cacheRoot, objectId);
    QDir().mkpath(folder);
    const qint64 firstHour = HourIndexOf(from);
    const int hours = TReportHourLoader::HourCount(from, to);
    auto row = records.begin();
    for (int h = 0; h < hours; ++h) {
        const auto end = std::find_if(row, records.end(), [h, firstHour](const TTrackCacheRec &r) {
            return HourIndexOf(r.REG_TIME) > firstHour + h;
        });
        WriteHourFile(HourFilePath(folder, firstHour + h), std::span(row, end));
        row = end;
    }
}

// Every hour is cached: a request is a fault of the benchmark.
class TNoServer : public TReportHourSource {
public:
    int Requests = 0;
    void BeginObject(quint64) override {}
    void FetchHour(qint64, std::vector<TTrackCacheRec> &records) override {
        ++Requests;
        records.clear();
    }
    void EndObject() override {}
};
