// The summary of one object through the reports' hour loop, over a source
// that hands out made-up rows.

#include "tests/workstation/core/ScopedLocalZone.h"

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Rows every minute of every hour asked for, made by `row`.
class TMinuteRows : public TReportHourSource {
public:
    std::function<void(TTrackCacheRec &, int minuteOfPeriod)> Row = [](TTrackCacheRec &, int) {};
    int Fetches = 0;
    int Ends = 0;

    void BeginObject(quint64) override {}
    void FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) override {
        ++Fetches;
        records.clear();
        for (int minute = 0; minute < 60; ++minute) {
            TTrackCacheRec r{};
            r.REG_TIME = HourStartOf(hourIndex) + minute * OneMinute;
            r.O_X = 37.6f;
            r.O_Y = 55.75f;
            r.O_POW = 13;
            r.NavValid = 1;
            Row(r, int(hourIndex - first) * 60 + minute);
            records.push_back(r);
        }
    }
    void EndObject() override { ++Ends; }

    qint64 first = 0;
};

const TDateTime Day = EncodeDate(2024, 3, 5);

class ObjectSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        object.MapText = QStringLiteral("Truck");
        object.Sensors[1001].Id = 1001;
        summary.Hooks.NowUtc = [] { return Day + 10; };
        summary.Hooks.Pump = [this] { ++pumps; };
        summary.Hooks.Status = [this](int code, const QString &text) { statuses.emplace_back(code, text); };
    }

    TObjectSummaryRequest Request(TDateTime from, TDateTime to) {
        TObjectSummaryRequest request;
        request.ObjectId = 7;
        request.From = from;
        request.To = to;
        request.CacheRoot = cache.path();
        source.first = HourIndexOf(from);
        return request;
    }

    TScopedLocalZone zone_{QTimeZone(3 * 3600)};
    QTemporaryDir cache;
    TMinuteRows source;
    TObjectSummary summary{source};
    TSMovePoint object;
    int pumps = 0;
    std::vector<std::pair<int, QString>> statuses;
};

} // namespace

// The period names the object, the day adds each hour's local date (here
// across local midnight), the month its name; the start names the first hour.
TEST_F(ObjectSummaryTest, TheStatusTextsOfThePeriodTheDayAndTheMonth) {
    const QString announced = QStringLiteral("Loading the data of object: 'Truck'");
    const struct {
        TSummaryTexts texts;
        QString first, second;
    } cases[] = {
        {TSummaryTexts::Period, announced, announced},
        {TSummaryTexts::Day, announced + QStringLiteral(" for the day:05.03.24"),
         announced + QStringLiteral(" for the day:06.03.24")},
        {TSummaryTexts::Month, announced + QStringLiteral(" March"), announced + QStringLiteral(" March")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        statuses.clear();
        TObjectSummaryRequest request = Request(Day + EncodeTime(20, 30, 0), Day + EncodeTime(21, 10, 0));
        request.Texts = c.texts;
        request.MonthName = QStringLiteral("March");
        request.NoCache = true;
        summary.LoadObjectSummary(&object, request);
        const std::vector<std::pair<int, QString>> expected{
            {-1, c.first}, {-4, QStringLiteral("2")}, {0, c.first}, {1, c.second}};
        EXPECT_EQ(statuses, expected);
        EXPECT_TRUE(summary.HasRow);
    }
}

// A stop raised during an hour ends the object after that hour: no row.
TEST_F(ObjectSummaryTest, AStopDuringAnHourGivesNoRow) {
    summary.Hooks.Stopped = [this] { return pumps == 2; };
    summary.LoadObjectSummary(&object, Request(Day + 6 * OneHour, Day + 9 * OneHour));
    EXPECT_TRUE(summary.Stopped);
    EXPECT_FALSE(summary.HasRow);
    EXPECT_EQ(source.Fetches, 2);
    EXPECT_EQ(source.Ends, 1);
    EXPECT_EQ(statuses.back().first, 0) << "no status for the stopped hour";
}

// An object the map does not hold, after one with values, gets the zero row
// with every value reset, and the server is not asked.
TEST_F(ObjectSummaryTest, AMissingObjectGetsTheZeroRowAndNoneOfThePreviousValues) {
    source.Row = [](TTrackCacheRec &r, int minute) {
        r.O_X += 0.01f * float(minute);
        r.O_VEL = 40;
        r.O_FUEL1 = 200 - float(minute) * 0.2f;
        r.O_SWITCHS = 1;
    };
    object.Sensors[5] = {};
    object.Sensors[5].SType = 2;
    object.Sensors[5].MappedIn = 1;
    object.FuelVol = 300;
    summary.LoadObjectSummary(&object, Request(Day + 6 * OneHour, Day + 8 * OneHour));
    ASSERT_TRUE(summary.HasRow);
    ASSERT_GT(summary.ResultSet.RUN, 0);
    ASSERT_GT(summary.MaxSpeed, 0);
    ASSERT_GT(summary.Unit1Time, 0);
    ASSERT_GT(summary.StayFuel + summary.MotionFuel, 0);
    const int fetches = source.Fetches;

    summary.LoadObjectSummary(nullptr, Request(Day + 6 * OneHour, Day + 8 * OneHour));
    EXPECT_TRUE(summary.HasRow);
    EXPECT_FALSE(summary.Stopped);
    EXPECT_EQ(summary.ResultSet, TSummaryRow{});
    EXPECT_EQ(summary.MaxSpeed, 0);
    EXPECT_EQ(summary.FirstMoveTime, 0);
    EXPECT_EQ(summary.EngineOnTime, 0);
    EXPECT_EQ(summary.Unit1Time, 0);
    EXPECT_EQ(summary.MotionFuel + summary.StayFuel, 0);
    EXPECT_TRUE(summary.Points.empty());
    EXPECT_EQ(source.Fetches, fetches);
}

// The switch sensors become the points' digital states through their own
// bits, from the server's rows and from the stored hour alike: a unit on
// bit 20 is not read from bit 15.
TEST_F(ObjectSummaryTest, UnitSensorsReadTheirOwnBitsFromTheServerAndTheCache) {
    source.Row = [](TTrackCacheRec &r, int minute) { r.O_SWITCHS = minute < 30 ? 1 << 20 : 1 << 15; };
    object.Sensors[3].SType = 1; // analog: no unit
    object.Sensors[10].SType = 2;
    object.Sensors[10].MappedIn = 21;
    object.Sensors[11].SType = 2;
    object.Sensors[11].MappedIn = 16;
    const TTrackSlots switchSlots = TObjectSummary::SwitchSlots(object);
    ASSERT_EQ(switchSlots.DigitalCount, 2);
    EXPECT_EQ(switchSlots.DigitalBits[0], 20);
    EXPECT_EQ(switchSlots.DigitalBits[1], 15);
    for (const int fetches : {1, 0}) {
        SCOPED_TRACE(fetches);
        source.Fetches = 0;
        summary.LoadObjectSummary(&object, Request(Day + 6 * OneHour, Day + 6 * OneHour + 59 * OneMinute));
        EXPECT_EQ(source.Fetches, fetches);
        EXPECT_NEAR(summary.Unit1Time, 29 * OneMinute, 1e-9) << "minutes 1 to 29";
        EXPECT_NEAR(summary.Unit2Time, 30 * OneMinute, 1e-9) << "minutes 30 to 59";
    }
}

// At most four switch sensors, in ascending identifier; a sensor without a
// mapped input reads bit 0.
TEST_F(ObjectSummaryTest, AtMostFourSwitchSensors) {
    for (const unsigned id : {9u, 2u, 7u, 5u, 4u}) {
        object.Sensors[id].SType = 2;
        object.Sensors[id].MappedIn = int(id) + 1;
    }
    object.Sensors[2].MappedIn = 0;
    const TTrackSlots switchSlots = TObjectSummary::SwitchSlots(object);
    ASSERT_EQ(switchSlots.DigitalCount, 4);
    EXPECT_EQ((std::array<int, 4>{switchSlots.DigitalBits[0], switchSlots.DigitalBits[1], switchSlots.DigitalBits[2],
                                  switchSlots.DigitalBits[3]}),
              (std::array<int, 4>{0, 4, 5, 7}));
}
