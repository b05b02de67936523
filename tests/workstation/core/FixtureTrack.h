#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/ServiceSettings.h"
#include "standin/generator/FleetModel.h"
#include "workstation/core/ReportHourLoader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TReportHourSource;

// An object whose few rows sit at set times of 5 March 2024 (UTC).
struct TMarkRows {
    static constexpr quint64 Id = 4242;
    // 10:15:00, 10:20, 10:40:00, 10:55, 11:10, 11:59:30, 12:00:00, 12:00:30, 12:30;
    // row n has the height 100 + n.
    static std::vector<TrackRow> Rows();
};

// An object that loses its fix on 5 March 2024 (UTC): fixes at 07:30
// (moving at 40 km/h) and 07:50, none at 08:10, 09:20, 10:05, 10:40, fixes
// at 11:30 and 11:45 (moving at 40 km/h); without a fix again on 6 March at
// 13:00. Row n lies 0.001 degree east of row n - 1.
struct TLostFixRows {
    static constexpr quint64 Id = 4243;
    static std::vector<TrackRow> Rows();
};

// An object whose receiver gives no fix from 1 to 5 March 2024 (UTC): a
// row every ten minutes, from 00:05 to 23:55 of each day.
struct TDeadAntennaRows {
    static constexpr quint64 Id = 4244;
    static std::vector<TrackRow> Rows();
};

// An amendment whose track procedure fails at the mark row of 11:59:30,
// after the one of 11:10, as a server that goes away in the middle of an hour.
QString TrackLostAt1159();

class FleetWriter;

// Copies the stand-in database and writes into it the catalogue and what
// `write` adds, committed; `amend` may change the copy first.
QString WriteStandinDatabase(const FleetCatalogue &catalogue, const std::function<void(FleetWriter &)> &write,
                             const QString &amend = {});

// Copies the stand-in database and writes into it the fixture fleet's tracks
// and the mark rows; `amend` may change the copy first.
QString WriteFixtureDatabase(const QString &amend = {});

// The database written once for the test program; each test has its own
// session over it, its own hour cache and a trace of the track statements.
class FixtureTrack : public ::testing::Test {
public:
    static const FleetModel &Model();
    static const FleetObject &Truck();

protected:
    void SetUp() override { Open(SharedDatabase()); }
    void Open(const QString &database);

    struct Run {
        TReportHourResult result;
        std::vector<std::pair<int, QString>> statuses;
        std::vector<int> fetchingCodes; // the status codes sent while the track's rows arrived
        int trackStatements = 0;
    };
    struct Options {
        bool ignoreCache = false;
        bool fixesAround = false;
        TDateTime now = EncodeDate(2024, 3, 6); // every hour of the fixture has ended
        TReportHourTexts texts = THourStatusTexts::Trips;
        int stopAtPump = -1; // the stop is raised by this pump, counted from 1
        // The report's source, shared by its loads; else one for the load.
        TReportHourSource *source = nullptr;
    };
    Run Load(quint64 objectId, TDateTime from, TDateTime to, const Options &options);
    Run Load(quint64 objectId, TDateTime from, TDateTime to) { return Load(objectId, from, to, Options{}); }

    QString HourFile(quint64 objectId, TDateTime hourStart) const;

    QTemporaryDir cache;
    std::unique_ptr<DbConnection> session;
    std::unique_ptr<DbTransaction> read;
    std::unique_ptr<DbQuery> trackQuery;
    int trackStatements = 0;

private:
    static QString SharedDatabase();
};

// The fields a point gets from a row, compared one by one.
void ExpectSamePoints(const TTrackPointSet &a, const TTrackPointSet &b);
