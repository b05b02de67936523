#pragma once

// The fleet of the scale benchmarks: KALVISTO_SCALE_OBJECTS (500) demo
// objects over KALVISTO_SCALE_DAYS (31) days up to two hours ago, so every
// hour has ended, written into a fresh stand-in database; a session with the
// reports' track query through the loopback server; and the user folder
// whose hour cache (RoutesCash6) the reports fill and read.

#include "bench/support/Measures.h"
#include "bench/workstation/reports/ServedFleet.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "standin/generator/FleetModel.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

struct TServedFleet {
    FleetModel model;
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    std::vector<std::pair<quint64, TSMovePoint>> objects;
    TDateTime from = 0, to = 0;
    std::array<YearPeriod::TMonth, 12> months{};

    TServedFleet();

    // One query per object over the period: what the reports' hours from
    // the server are measured against.
    qint64 FetchOncePerObject();

    // The clock of the computations: two hours after the fleet's end, so
    // every hour of its period has ended over an hour ago and is stored.
    TDateTime Now() const { return to + 2 * OneHour; }
    // The hooks of the computations: that clock, no status, no pump.
    TReportHourHooks QuietHooks() const;

    // The user folder and its hour cache.
    QString UserFolder() const { return user_->path(); }
    QString CacheRoot() const { return UserFolder() + QStringLiteral("/RoutesCash6"); }
    // A fresh user folder, its cache empty.
    void EmptyCache();
    // What a report reads: the fleet's period, or the whole year around it.
    enum class TSpan { Period, Year };
    // A run from the server has filled the cache with the span's hours.
    void Filled(TSpan span) { filled_.insert(span); }
    // Fills the cache with the span's hours from the server unless a run
    // did so already, so that a run from the cache may be measured alone.
    void EnsureCached(TSpan span);
    // Every hour file written to the disk and dropped from the page cache,
    // so that the next read comes from the disk; the number of files.
    int DropCacheFromMemory() const;

private:
    std::unique_ptr<QTemporaryDir> user_;
    std::set<TSpan> filled_;
};

// The source of the runs from the cache. An hour that ended over an hour
// ago, which a run from the server stored, is a fault when asked; a later
// one, which no run stores, has no rows, as the fleet has none there.
class TCacheOnly : public TReportHourSource {
public:
    explicit TCacheOnly(TDateTime storedBefore) : storedBefore_(storedBefore) {}
    int Requests = 0;
    void BeginObject(quint64) override {}
    void FetchHour(qint64 hour, std::vector<TTrackCacheRec> &records) override {
        if (HourStartOf(hour) < storedBefore_)
            ++Requests;
        records.clear();
    }
    void EndObject() override {}

private:
    TDateTime storedBefore_;
};

// The fleet, written when first asked for; released before the program ends.
TServedFleet &Fleet();
void ReleaseFleet();
