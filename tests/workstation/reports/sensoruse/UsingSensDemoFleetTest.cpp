// The sensor-use totals over a week of demo objects written into a copy of
// the stand-in database: the rows the server gives for the engine and the
// ignition sensor, prepared as the report prepares them, against the time
// the objects' raw track rows have the ignition on and against the rows
// that print.

#include "workstation/reports/sensoruse/UsingSensPage.h"

#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "platform/report/Report.h"
#include "standin/generator/FleetCatalogue.h"
#include "standin/generator/FleetWriter.h"
#include "workstation/core/ServerSql.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The totals are single-precision sums of the rows' durations.
constexpr TDateTime Slack = 5 * OneSecond;

struct TDemoWeek {
    FleetModel Model;
    std::vector<ObjectTrack> Tracks;
    QString Database;
};

// Six demo objects (trucks, cars, a generator...) over Monday 4 to Sunday 10 March.
const TDemoWeek &DemoWeek() {
    static const TDemoWeek week = [] {
        FleetOptions options;
        options.Objects = 6;
        options.Days = 7;
        options.Seed = 23;
        options.Until = EncodeDate(2024, 3, 11);
        TDemoWeek made{FleetModel::Demo(options), {}, {}};
        made.Database = WriteStandinDatabase(made.Model.Catalogue(), [&made](FleetWriter &writer) {
            for (std::size_t i = 0; i < made.Model.Catalogue().Objects.size(); ++i) {
                made.Tracks.push_back(made.Model.Track(i));
                writer.WriteTrack(made.Model.Catalogue().Objects[i].Id, made.Tracks.back().Rows);
            }
        });
        return made;
    }();
    return week;
}

bool On(const TrackRow &row) { return (row.Switches & IgnitionBit) != 0; }

// The first row at or after `from`.
std::vector<TrackRow>::const_iterator FirstFrom(const std::vector<TrackRow> &rows, TDateTime from) {
    return std::lower_bound(rows.begin(), rows.end(), from,
                            [](const TrackRow &row, TDateTime t) { return row.RegTime < t; });
}

// How long the raw rows have the ignition on over [from, to]: a row's state
// holds until the next row; before the period's first row it is the state of
// the last row before the period, or with none, of that first row.
TDateTime OnTime(const std::vector<TrackRow> &rows, TDateTime from, TDateTime to) {
    auto row = FirstFrom(rows, from);
    bool on = row != rows.begin() ? On(*std::prev(row)) : row != rows.end() && On(*row);
    TDateTime since = from, total = 0;
    for (; row != rows.end() && row->RegTime <= to; ++row) {
        if (on)
            total += row->RegTime - since;
        since = row->RegTime;
        on = On(*row);
    }
    return on ? total + (to - since) : total;
}

// The longest stretch of the rows without a change of the ignition.
std::pair<TDateTime, TDateTime> LongestSteadyStretch(const std::vector<TrackRow> &rows) {
    std::pair<TDateTime, TDateTime> longest{0, 0};
    TDateTime since = rows.front().RegTime;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() && On(rows[i]) == On(rows[i - 1]))
            continue;
        const TDateTime until = rows[i - 1].RegTime;
        if (until - since > longest.second - longest.first)
            longest = {since, until};
        if (i < rows.size())
            since = rows[i].RegTime;
    }
    return longest;
}

class UsingSensDemoFleet : public ::testing::Test {
protected:
    UsingSensDemoFleet() {
        report.LoadTemplate(TUsingSensPage::TemplateFile());
        report.AddDataset(&dataset);
        report.OnBeginDoc = [this] { page.BeginDoc(); };
        report.OnBeginBand = [this](TReportBand &band, bool &visible) {
            page.BeginBand(band, visible);
            if (band.Name == QLatin1String("M") && visible)
                printed.Add(*dataset.Current(), state.OnEventCode);
        };
        page.Places.Lookup = [](double, double) { return QString(); };
        session.SetDatabaseName(DemoWeek().Database);
        session.SetAccount(ServiceSettings::Load().Workstation());
        session.Connect();
        read.Start();
    }

    // The report of the source over the period, prepared from the server's rows.
    void Prepare(quint64 objectId, int sensorId, int onCode, TDateTime from, TDateTime to) {
        DbQuery query(&session, &read);
        query.SetSQL(QString::fromLatin1(ServerSql::SensorUseEvents));
        query.ParamByName(QStringLiteral("DATA_FROM")).SetAsDateTime(from);
        query.ParamByName(QStringLiteral("DATA_TO")).SetAsDateTime(to);
        query.ParamByName(QStringLiteral("OBJ_ID")).SetAsInt64(qint64(objectId));
        query.ParamByName(QStringLiteral("SENS_ID")).SetAsInteger(sensorId);
        state.Rows.clear();
        state.PeriodFrom = from;
        state.PeriodTo = to;
        state.OnEventCode = onCode;
        for (query.Open(); !query.Eof(); query.Next())
            state.Rows.push_back({query.FieldByName(QStringLiteral("O_TIME")).AsDateTime(),
                                  query.FieldByName(QStringLiteral("O_EVENTID")).AsInteger(),
                                  query.FieldByName(QStringLiteral("O_X")).AsFloat(),
                                  query.FieldByName(QStringLiteral("O_Y")).AsFloat(),
                                  query.FieldByName(QStringLiteral("DURATION")).AsFloat()});
        query.Close();
        serverRows = state.Rows.size();
        AddLeadInRow(state);
        printed = {};
        report.PrepareReport();
    }

    // The week, and each day from 09:00 UTC, when vehicles are out.
    static std::vector<std::pair<TDateTime, TDateTime>> Periods() {
        const TDemoWeek &week = DemoWeek();
        std::vector<std::pair<TDateTime, TDateTime>> periods{{week.Model.From(), week.Model.Until()}};
        for (TDateTime day = week.Model.From() + 9 * OneHour; day + 1 <= week.Model.Until(); day += 1)
            periods.emplace_back(day, day + 1);
        return periods;
    }

    // The object's report of each source over each period, prepared in turn.
    void ForEachPeriodAndSource(const FleetObject &object, const std::function<void(TDateTime, TDateTime)> &check) {
        for (const auto &[from, to] : Periods()) {
            SCOPED_TRACE(ToQDateTime(from).toString(Qt::ISODate).toStdString());
            for (const TSource &source : Sources) {
                SCOPED_TRACE(source.sensorId);
                Prepare(object.Id, source.sensorId, source.onCode, from, to);
                check(from, to);
            }
        }
    }

    // The rows that printed, by state; the row of the state at the period's
    // start is no change, so no event.
    struct TPrinted {
        int Rows = 0, OnCount = 0, OffCount = 0;
        double OnDuration = 0, OffDuration = 0;
        void Add(const TSensUseRow &row, int onCode) {
            ++Rows;
            (row.EventId == onCode ? OnCount : OffCount) += row.LeadIn ? 0 : 1;
            (row.EventId == onCode ? OnDuration : OffDuration) += row.Duration;
        }
    };

    struct TSource {
        int sensorId, onCode;
    };
    // The engine and the ignition sensor read the same input.
    static constexpr TSource Sources[] = {{1000, 8}, {1, IgnitionOnReaction}};

    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    TReport report;
    TUsingSensState state;
    TSensUseDataset dataset{state.Rows};
    TUsingSensPage page{state, dataset};
    std::size_t serverRows = 0;
    TPrinted printed;
};

// Before the first change the source is in the other state, so on and off
// cover the period and "on" is the time the rows have the ignition on.
TEST_F(UsingSensDemoFleet, OnAndOffCoverEveryPeriodWithAChange) {
    const TDemoWeek &week = DemoWeek();
    int withLeadIn = 0;
    for (std::size_t i = 0; i < week.Tracks.size(); ++i) {
        const FleetObject &object = week.Model.Catalogue().Objects[i];
        SCOPED_TRACE(object.Name.toStdString());
        ForEachPeriodAndSource(object, [&](TDateTime from, TDateTime to) {
            if (state.Rows.empty())
                return; // a day without a change: the case below
            EXPECT_NEAR(state.OnDuration + state.OffDuration, to - from, Slack);
            EXPECT_NEAR(state.OnDuration, OnTime(week.Tracks[i].Rows, from, to), Slack);
            withLeadIn += state.Rows.size() > serverRows;
        });
    }
    EXPECT_GT(withLeadIn, 20);
}

// Whatever the geofence filter, the totals are those of the rows that print:
// the row of the state at the period's start prints like the others.
TEST_F(UsingSensDemoFleet, TheTotalsAreThePrintedRowsWithAndWithoutAGeofenceFilter) {
    const TDemoWeek &week = DemoWeek();
    int hidden = 0;
    for (std::size_t i = 0; i < week.Tracks.size(); ++i) {
        const FleetObject &object = week.Model.Catalogue().Objects[i];
        SCOPED_TRACE(object.Name.toStdString());
        if (week.Tracks[i].Rows.empty())
            continue;
        const TrackRow &home = week.Tracks[i].Rows.front();
        const TZone around = TripsFixture::Circle(QStringLiteral("Home"), home.Y, home.X, 3000);
        for (const TZoneFilterList &filter :
             {TZoneFilterList{}, TZoneFilterList{{around, TZoneFilter::Inside}},
              TZoneFilterList{{around, TZoneFilter::Outside}}}) {
            state.ZoneFilter = filter;
            ForEachPeriodAndSource(object, [&](TDateTime, TDateTime) {
                EXPECT_EQ(state.OnCount, printed.OnCount);
                EXPECT_EQ(state.OffCount, printed.OffCount);
                EXPECT_NEAR(state.OnDuration, printed.OnDuration, Slack);
                EXPECT_NEAR(state.OffDuration, printed.OffDuration, Slack);
                hidden += int(state.Rows.size()) - printed.Rows;
            });
        }
    }
    state.ZoneFilter.clear();
    EXPECT_GT(hidden, 100) << "the filters hide rows";
}

// With no change in the period the server gives no row, and no row tells
// the report the source's state: it totals no event and no time, rather
// than guess which state the whole period was in.
TEST_F(UsingSensDemoFleet, APeriodWithoutAChangeTotalsNothing) {
    const TDemoWeek &week = DemoWeek();
    for (std::size_t i = 0; i < week.Tracks.size(); ++i) {
        const FleetObject &object = week.Model.Catalogue().Objects[i];
        SCOPED_TRACE(object.Name.toStdString());
        if (week.Tracks[i].Rows.empty())
            continue; // a tracker that never reports
        const auto [steadyFrom, steadyTo] = LongestSteadyStretch(week.Tracks[i].Rows);
        ASSERT_GT(steadyTo - steadyFrom, 2 * OneHour);
        const TDateTime from = steadyFrom + 30 * OneMinute, to = steadyTo - 30 * OneMinute;
        for (const TSource &source : Sources) {
            Prepare(object.Id, source.sensorId, source.onCode, from, to);
            EXPECT_TRUE(state.Rows.empty()) << source.sensorId;
            EXPECT_EQ(state.OnCount + state.OffCount, 0);
            EXPECT_EQ(state.OnDuration, 0);
            EXPECT_EQ(state.OffDuration, 0);
        }
    }
}

} // namespace
