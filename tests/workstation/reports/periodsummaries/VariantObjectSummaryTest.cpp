// The variant summaries' computation of one object: the pass over synthetic
// points and the hours through the reports' hour loop over a source of
// made-up rows.

#include "tests/workstation/core/FuelEventCases.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/framework/SyntheticTrack.h"

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using synthetic::At;

TSMovePoint Object() {
    TSMovePoint object = synthetic::Object();
    object.MapText = QStringLiteral("Truck");
    object.FuelVol = 400;
    object.Voltage = 12;
    object.WorkKoeff = 7.5f;
    object.Sensors[1001].Id = 1001;
    return object;
}

TVariantPassOptions Whole(const TTrackPointSet &points, TVariantMode mode = TVariantMode::Haulage) {
    TVariantPassOptions options;
    options.From = points.front().REG_TIME;
    options.To = points.back().REG_TIME;
    options.Mode = mode;
    return options;
}

TVariantRow Pass(const TSMovePoint &object, TTrackPointSet points, TVariantMode mode = TVariantMode::Haulage) {
    return RunVariantPass(object, points, Whole(points, mode));
}

// The server's rows: one per `minutes` of every hour asked for, made by `row`.
class TRows : public TReportHourSource {
public:
    std::function<void(TTrackCacheRec &)> Row = [](TTrackCacheRec &) {};
    int Minutes = 1;
    std::vector<qint64> Asked;

    void BeginObject(quint64) override {}
    void FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) override {
        Asked.push_back(hourIndex);
        records.clear();
        for (int minute = 0; minute < 60; minute += Minutes) {
            TTrackCacheRec r{};
            r.REG_TIME = HourStartOf(hourIndex) + minute * OneMinute;
            r.O_X = 37.6f;
            r.O_Y = 55.75f;
            r.O_POW = 13;
            r.NavValid = 1;
            Row(r);
            records.push_back(r);
        }
    }
    void EndObject() override {}
};

class VariantObjectSummaryTest : public ::testing::Test {
protected:
    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
};

class VariantLoadTest : public VariantObjectSummaryTest {
protected:
    void SetUp() override {
        summary.Hooks.NowUtc = [] { return EncodeDate(2024, 4, 1); };
        summary.Hooks.Pump = [] {};
        summary.Hooks.Status = [this](int code, const QString &text) { statuses.emplace_back(code, text); };
        summary.Odometer = [this](quint64 id, TDateTime localDate) -> std::optional<qint64> {
            asked.emplace_back(id, localDate);
            return 12340;
        };
    }
    TVariantRequest Request(TDateTime from, TDateTime to) {
        TVariantRequest request;
        request.ObjectId = 7;
        request.From = from;
        request.To = to;
        request.CacheRoot = cache.path();
        return request;
    }

    QTemporaryDir cache;
    TRows source;
    TVariantObjectSummary summary{source};
    TSMovePoint object = Object();
    std::vector<std::pair<int, QString>> statuses;
    std::vector<std::pair<quint64, TDateTime>> asked;
};

} // namespace

// One point gives the zero row with the volume, the low-speed mark and, for
// a period from a month's first day, the odometer; no norm.
TEST_F(VariantLoadTest, OnePointGivesTheZeroRow) {
    object.Options = ooLowSpeedMotion;
    source.Minutes = 60; // one row an hour
    const TDateTime from = LocalToUTC(EncodeDate(2024, 3, 1));
    summary.LoadObjectSummary(&object, Request(from, from + 30 * OneMinute));
    ASSERT_TRUE(summary.HasRow);
    ASSERT_EQ(summary.Points.size(), 1u);
    TVariantRow expected;
    expected.FUELVOL = 400;
    expected.LAZY_CAR = 1;
    expected.ODO_START = 12340;
    expected.ODO_END = 12340;
    EXPECT_EQ(summary.Row, expected);
    EXPECT_FALSE(summary.Row.CALC_RASH.has_value());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 7u);
    EXPECT_NEAR(asked[0].second, EncodeDate(2024, 3, 1), 1e-9) << "asked at the local start";

    // An object the map does not know: the zero row, nothing asked.
    asked.clear();
    source.Asked.clear();
    summary.LoadObjectSummary(nullptr, Request(from, from + 30 * OneMinute));
    EXPECT_TRUE(summary.HasRow);
    EXPECT_EQ(summary.Row, TVariantRow{});
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(source.Asked.empty());
}

// 10:30 to 12:15 asks the hours 10, 11 and 12 only, naming the object
// before the hours and at each; a stop ends after the hour with no row.
TEST_F(VariantLoadTest, TheHoursOfThePeriodAndTheStop) {
    const TDateTime day = EncodeDate(2024, 3, 5);
    summary.LoadObjectSummary(&object, Request(day + EncodeTime(10, 30, 0, 0), day + EncodeTime(12, 15, 0, 0)));
    ASSERT_EQ(source.Asked.size(), 3u);
    EXPECT_EQ(source.Asked.front(), HourIndexOf(day + 10 * OneHour));
    EXPECT_EQ(source.Asked.back(), HourIndexOf(day + 12 * OneHour));
    const QString text = QStringLiteral("Loading the data of object: 'Truck'");
    const std::vector<std::pair<int, QString>> expected{{-1, text}, {-4, "3"}, {0, text}, {1, text}, {2, text}};
    EXPECT_EQ(statuses, expected);
    EXPECT_DOUBLE_EQ(summary.Points.front().REG_TIME, day + EncodeTime(10, 30, 0, 0));
    EXPECT_DOUBLE_EQ(summary.Points.back().REG_TIME, day + EncodeTime(12, 15, 0, 0));
    EXPECT_TRUE(asked.empty()) << "not a month's first day";
    EXPECT_FALSE(summary.Row.ODO_START.has_value());

    int hours = 0;
    source.Asked.clear();
    summary.Hooks.Stopped = [&hours] { return ++hours == 2; };
    TVariantRequest again = Request(day + EncodeTime(10, 30, 0, 0), day + EncodeTime(12, 15, 0, 0));
    again.NoCache = true; // the first load stored the hours
    summary.LoadObjectSummary(&object, again);
    EXPECT_EQ(source.Asked.size(), 2u);
    EXPECT_TRUE(summary.Stopped);
    EXPECT_FALSE(summary.HasRow);
}

// The odometer at the end is the start plus the run, halves to even; a
// period from the second of a month has neither.
TEST_F(VariantObjectSummaryTest, TheOdometerFields) {
    const TDateTime first = LocalToUTC(EncodeDate(2024, 3, 1));
    for (const auto &[start, run, end] : {std::tuple{12340, 7.5, 12348}, {12340, 6.5, 12346}, {0, 0.4, 0}}) {
        TVariantRow row;
        row.RUN = run;
        SetVariantOdometer(row, 7, first, [odometer = start](quint64, TDateTime) { return qint64(odometer); });
        EXPECT_EQ(row.ODO_START, start);
        EXPECT_EQ(row.ODO_END, end) << run;
    }
    TVariantRow failed;
    failed.RUN = 3;
    SetVariantOdometer(failed, 7, first, [](quint64, TDateTime) { return std::optional<qint64>(); });
    EXPECT_EQ(failed.ODO_START, 0) << "a failed lookup reads 0";
    EXPECT_EQ(failed.ODO_END, 3);
    TVariantRow second;
    bool askedSecond = false;
    SetVariantOdometer(second, 7, LocalToUTC(EncodeDate(2024, 3, 2)), [&](quint64, TDateTime) {
        askedSecond = true;
        return qint64(1);
    });
    EXPECT_FALSE(second.ODO_START.has_value());
    EXPECT_FALSE(second.ODO_END.has_value());
    EXPECT_FALSE(askedSecond);
}

// The row of a drive: run, movement time, the norm by mode, the rates;
// exactly 5 km gives no rate per 100 km.
TEST_F(VariantObjectSummaryTest, TheRowOfADriveByMode) {
    synthetic::TTrack track;
    track.Stand(100).Move(600).Stand(200);
    for (std::size_t i = 0; i < track.Points.size(); ++i)
        track.Points[i].FUEL = 300 - 0.05f * float(i);
    const TSMovePoint object = Object();
    const TVariantRow haulage = Pass(object, track.Points);
    EXPECT_EQ(haulage.FTYPE, 1);
    EXPECT_NEAR(haulage.RUN * 1000, track.MovingMetres, 1);
    EXPECT_NEAR(haulage.USED, 0.05 * double(track.Points.size() - 1), 1e-3);
    EXPECT_NEAR(haulage.MOTORRUNTIME, 590 * OneSecond, 1e-6) << "from the first moving point to the stop's start";
    EXPECT_NEAR(*haulage.CALC_RASH, 100.0 * NormForMonth(object, 3, false), 1e-6);
    EXPECT_FALSE(haulage.MOVETIME_PROC.has_value());
    EXPECT_FALSE(haulage.OFFTIME_PROC.has_value());
    EXPECT_FALSE(haulage.RASHONRUN.has_value());
    EXPECT_FALSE(haulage.RASHONSTAY.has_value());
    EXPECT_NEAR(haulage.ONTIME_PROC, 890 * OneSecond * 24, 1e-4) << "engine hours: 13 V all along";
    EXPECT_NEAR(haulage.RASH_ON_MH, haulage.USED / haulage.ONTIME_PROC, 1e-9);
    const TVariantRow technology = Pass(object, track.Points, TVariantMode::Technology);
    EXPECT_FLOAT_EQ(float(*technology.CALC_RASH), 7.5f);

    for (const auto &[km, rated] : {std::pair{4.999, false}, {5.001, true}}) {
        TSMovePoint scaled = object;
        scaled.OdoCoeff = float(km * 1000 / (haulage.RUN * 1000));
        const TVariantRow row = Pass(scaled, track.Points);
        ASSERT_NEAR(row.RUN, km, 1e-4);
        if (rated)
            EXPECT_NEAR(row.RASH_ON100, row.USED * 100 / row.RUN, 1e-9);
        else
            EXPECT_EQ(row.RASH_ON100, 0);
    }
}

// The engine is on above 0.8 x VOLTAGE whatever the voltage check says;
// steps longer than four minutes count four.
TEST_F(VariantObjectSummaryTest, EngineHoursAndTheirCap) {
    synthetic::TTrack track;
    track.Stand(60);
    for (TTrackPoint &p : track.Points)
        p.O_POW = 9.6f; // exactly 0.8 x 12: never above
    TSMovePoint object = Object();
    track.Points.back().FUEL = 90;
    TVariantRow row = Pass(object, track.Points);
    EXPECT_EQ(row.ONTIME_PROC, 0);
    EXPECT_EQ(row.RASH_ON_MH, 0);
    EXPECT_GT(row.USED, 0);

    TTrackPointSet apart(4);
    for (std::size_t i = 0; i < apart.size(); ++i) {
        apart[i].REG_TIME = At(600.0 * double(i));
        apart[i].O_POW = 13;
        apart[i].Flags = tpNavValid;
    }
    object.Options = ooCheckVoltage;
    row = Pass(object, apart);
    EXPECT_NEAR(row.ONTIME_PROC, 3 * 4 / 60.0, 1e-5) << "three steps of 10 minutes, 4 minutes each";

    // Three months of a running engine, a point every minute: the steps add
    // up without the drift of single precision.
    TTrackPointSet quarter(93 * 1440 + 1);
    for (std::size_t i = 0; i < quarter.size(); ++i) {
        quarter[i].REG_TIME = At(60.0 * double(i));
        quarter[i].O_POW = 13;
        quarter[i].Flags = tpNavValid;
    }
    EXPECT_NEAR(Pass(Object(), quarter).ONTIME_PROC, 93 * 24, 1e-4);
}

// The first counter reading adds nothing; a counter that drops adds its new reading.
TEST_F(VariantObjectSummaryTest, TheCounter) {
    synthetic::TTrack track;
    track.Stand(40);
    const float readings[] = {100, 150, 20, 30};
    for (std::size_t i = 0; i < 4; ++i)
        track.Points[i].O_RASH = readings[i];
    EXPECT_DOUBLE_EQ(Pass(Object(), track.Points).USED2, 50 + 20 + 10);
}

// A fall of 40 l over 45 minutes counts as drained only within 5 km; what
// it drained ends at the level that ended it.
TEST_F(VariantObjectSummaryTest, TheFallRule) {
    const auto fall = [](double km) {
        const double metres = km * 1000 / 90; // the fall's start to its end: 90 steps of 30 s
        std::vector<FuelEventCases::Point> points{{0, 240}};
        FuelEventCases::Repeat(points, 19, 240, metres);
        points.push_back({30, 200, metres});
        FuelEventCases::Repeat(points, 88, 200, metres);
        points.push_back({30, 201, metres});
        FuelEventCases::Repeat(points, 3, 201, metres);
        return FuelEventCases::Points({"fall", points, {}});
    };
    TSMovePoint object = FuelEventCases::Object();
    object.DeltaFuelMinus = 30;
    for (const auto &[km, drained] : {std::pair{12.0, 0.0f}, {3.0, 39.0f}}) {
        const TVariantRow row = Pass(object, fall(km));
        EXPECT_FLOAT_EQ(float(row.SPENTF), drained) << km;
        EXPECT_EQ(row.CHARGED, 0);
    }
}

// A movement still a candidate when the track ends adds no run; a confirmed
// one still under way adds its distance.
TEST_F(VariantObjectSummaryTest, AMovementAtTheEnd) {
    synthetic::TTrack candidate;
    candidate.Stand(100).Move(50); // MIN_RUN is about 60 s
    EXPECT_EQ(Pass(Object(), candidate.Points).RUN, 0);
    synthetic::TTrack confirmed;
    confirmed.Stand(100).Move(300);
    const TVariantRow row = Pass(Object(), confirmed.Points);
    EXPECT_NEAR(row.RUN * 1000, confirmed.MovingMetres, 1);
    EXPECT_NEAR(row.MOTORRUNTIME, 290 * OneSecond, 1e-6);

    // Under way when the period begins: the first point stands.
    synthetic::TTrack underWay;
    underWay.Move(300).Stand(300);
    EXPECT_NEAR(Pass(Object(), underWay.Points).MOTORRUNTIME, 280 * OneSecond, 1e-6);
}

// Without smoothing the levels stay raw. With it, the pass smooths them
// once over the track, as the fleet summary does: a confirmed stay smooths
// the movement's points no more.
TEST_F(VariantObjectSummaryTest, LevelsSmoothedOnceOverTheTrack) {
    synthetic::TTrack track;
    track.Stand(10).Move(30).Stand(30); // points at 0 s, 10-30 s moving, 40-60 s
    const float raw[] = {100, 90, 80, 70, 70, 70, 70};
    ASSERT_EQ(track.Points.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i)
        track.Points[i].FUEL = raw[i];
    TSMovePoint object = Object();
    object.MinRun = float(15 * OneSecond);
    object.MinStay = float(15 * OneSecond);

    TTrackPointSet points = track.Points;
    RunVariantPass(object, points, Whole(points));
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(points[i].FUEL, raw[i]);

    object.Options = ooLevelSmoothing;
    points = track.Points;
    const TVariantRow row = RunVariantPass(object, points, Whole(points));
    // The pass: 0.2 of each level while moving (above 4 km/h), 0.89 standing.
    const float s0 = 100;
    const float s1 = 0.8f * s0 + 0.2f * 90;       // 98
    const float s2 = 0.8f * s1 + 0.2f * 80;       // 94.4
    const float s3 = 0.8f * s2 + 0.2f * 70;       // 89.52
    const float s4 = 0.11f * s3 + 0.89f * 70;     // 72.1472
    const float s5 = 0.11f * s4 + 0.89f * 70;
    const float s6 = 0.11f * s5 + 0.89f * 70;
    // The movement ran from 10 s (B) to 30 s (A), its stop confirmed at 50 s.
    const float expected[] = {s0, s1, s2, s3, s4, s5, s6};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(points[i].FUEL, expected[i], 1e-3) << i;
    EXPECT_NEAR(row.FROMLEV, s0, 1e-3);
    EXPECT_NEAR(row.TOLEV, s6, 1e-3);
    EXPECT_NEAR(row.MOTORRUNTIME, 20 * OneSecond, 1e-9);
}
