/*
 * Checks how speeding episodes are cut out of a track, first on bare points and then through the
 * hourly fetch. The scan tests build a synthetic track, spoil single points and pass it to
 * ScanOverSpeed with a limit of 60 km/h. The hour tests put the same kind of track behind
 * TTrackServer, which hands it out hour by hour and notes what was asked, while
 * TOverSpeedEpisodes::Compute runs with a clock, a pump and a stop condition set by the test.
 * Those hooks must be in place before Compute is called.
 */
#include "workstation/reports/safety/OverSpeedEpisodes.h"

#include "tests/workstation/reports/framework/SyntheticTrack.h"
#include "tests/workstation/reports/framework/TripsParamsFixture.h"

#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace synthetic;

struct TExpected {
    // The end is the point that closes the episode, not the last one above the limit: speeds 50,
    // 70, 60 give start 1 and end 2.
    int start, end; // point indexes
    float top;
    int topAt; // the point whose position is the top's
};

// Speeds at 60 km/h and a supply of 12 V checked (9.6 V the least).
struct TCase {
    const char *name;
    std::vector<float> speeds;
    std::vector<int> lowVoltage;
    std::vector<int> noFix;
    std::vector<TExpected> rows;
};

// Appends the speeds to the caller's track and then changes points by index, so the track must
// come in empty. It stays changed afterwards.
TOverSpeedRows Scan(const TCase &c, TTrack &track, const TZoneFilterList &zones = {}) {
    for (float v : c.speeds)
        track.Speeds({v});
    // 9.5 V lies just under the least allowed 9.6 V.
    for (int i : c.lowVoltage)
        track.Points[std::size_t(i)].O_POW = 9.5f;
    // Clears the fix bit and leaves the other flags of the point alone.
    for (int i : c.noFix)
        track.Points[std::size_t(i)].Flags &= ~tpNavValid;
    TSMovePoint object = Object();
    object.Options |= ooCheckVoltage;
    object.Voltage = 12;
    return ScanOverSpeed(track.Points, object, 60.0f, zones);
}

TEST(OverSpeedEpisodes, EpisodesRunStrictlyAboveTheLimitUntilAPointAtOrBelowIt) {
    // In the power case point 1 counts as standing despite its 80 km/h, so it closes the first row
    // with a top of 70, and point 2 opens a second one. In the case without a fix the top speed is
    // still 90 from point 2, but the place is that of point 1. With two tops of 80, at points 1
    // and 3, the place stays at point 1.
    const TCase cases[] = {
        {"a speed at the limit ends the episode", {50, 70, 60, 50}, {}, {}, {{1, 2, 70, 1}}},
        {"one point above, then one at the limit", {70, 60}, {}, {}, {{0, 1, 70, 0}}},
        {"the limit itself opens nothing", {60, 60, 50}, {}, {}, {}},
        {"an equal top keeps the earlier place", {70, 80, 75, 80, 50}, {}, {}, {{0, 4, 80, 1}}},
        {"an episode open at the last point gives no row", {70, 50, 80, 90}, {}, {}, {{0, 1, 70, 0}}},
        {"a point without power stands and ends the episode", {70, 80, 90, 50}, {1}, {}, {{0, 1, 70, 0}, {2, 3, 90, 2}}},
        {"a top without fix takes the last position", {50, 70, 90, 50}, {}, {2}, {{1, 3, 90, 1}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTrack track;
        // Scan alters its own track, so the expected times and places come from a second one,
        // built by the same calls and left as it was.
        const TTrackPointSet original = [&] {
            TTrack copy;
            for (float v : c.speeds)
                copy.Speeds({v});
            return copy.Points;
        }();
        const TOverSpeedRows rows = Scan(c, track);
        // The loop indexes the expected rows by the actual count, so a surplus row must stop the
        // test here.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TExpected &e = c.rows[i];
            EXPECT_EQ(rows[i].STARTTIME, original[std::size_t(e.start)].REG_TIME) << i;
            EXPECT_EQ(rows[i].ENDTIME, original[std::size_t(e.end)].REG_TIME) << i;
            EXPECT_EQ(rows[i].MAX_VEL, e.top) << i;
            EXPECT_EQ(rows[i].DELTA, e.top - 60.0f) << i;
            EXPECT_EQ(rows[i].X, original[std::size_t(e.topAt)].O_X) << i;
            EXPECT_EQ(rows[i].Y, original[std::size_t(e.topAt)].O_Y) << i;
        }
    }
}

// The filter sees the episode's top point: a top inside a geofence marked
// "inside" keeps it, a top in none of them drops it.
TEST(OverSpeedEpisodes, TheGeofenceFilterTestsTheTopPoint) {
    const TCase episode{"", {50, 70, 90, 70, 50}, {}, {}, {}};
    // Built from the same speeds as the episode, so its points lie where those of each case's
    // track will lie.
    TTrack probe;
    probe.Speeds({50, 70, 90, 70, 50});
    const TTrackPoint &top = probe.Points[2];
    const TZone around = TripsFixture::Circle("Top", top.O_Y, top.O_X, 20);
    // Stands on point 1, which belongs to the episode but is not its top. Its radius must not
    // reach point 2, or the third case would find a row.
    const TZone start = TripsFixture::Circle("Start", probe.Points[1].O_Y, probe.Points[1].O_X, 20);
    // Wanted geofences are alternatives: in the second case the top lies outside Start, and being
    // inside Top is enough.
    const struct {
        const char *name;
        TZoneFilterList zones;
        std::size_t rows;
    } cases[] = {
        {"no filter", {}, 1},
        {"top inside a wanted geofence", {{start, TZoneFilter::Inside}, {around, TZoneFilter::Inside}}, 1},
        {"top in no wanted geofence", {{start, TZoneFilter::Inside}}, 0},
        {"top outside an unwanted geofence", {{start, TZoneFilter::Outside}}, 1},
        {"top inside an unwanted geofence", {{around, TZoneFilter::Outside}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTrack track;
        EXPECT_EQ(Scan(episode, track, c.zones).size(), c.rows);
    }
}

// The hours of a synthetic track as the server would give them.
class TTrackServer : public TReportHourSource {
public:
    // Sorts the points into hours by their time. Within an hour they keep the order of the track.
    explicit TTrackServer(const TTrackPointSet &points) {
        for (const TTrackPoint &p : points) {
            TTrackCacheRec record{};
            record.REG_TIME = p.REG_TIME;
            record.O_X = p.O_X;
            record.O_Y = p.O_Y;
            record.O_VEL = p.O_VEL;
            record.O_POW = p.O_POW;
            record.NavValid = 1;
            hours_[HourIndexOf(p.REG_TIME)].push_back(record);
        }
    }
    // Hour indexes in the order they were requested, repeats included.
    std::vector<qint64> Asked;
    void BeginObject(quint64) override {}
    void FetchHour(qint64 hourIndex, std::vector<TTrackCacheRec> &records) override {
        Asked.push_back(hourIndex);
        // An hour without points gives an empty list, and whatever the caller had in records is
        // replaced.
        records = hours_[hourIndex];
    }
    void EndObject() override {}

private:
    std::map<qint64, std::vector<TTrackCacheRec>> hours_;
};

class OverSpeedHours : public ::testing::Test {
protected:
    // An episode in each of the first two hours.
    static TTrack TwoHours() {
        TTrack track;
        // The starts are in seconds: 1200 falls into the first hour, 4800 into the second. Each
        // group ends at 50 km/h, so its episode closes within the same hour.
        track.StartAt(20 * 60).Speeds({50, 80, 50}).StartAt(80 * 60).Speeds({50, 90, 50});
        return track;
    }
    TReportHourRequest Request(TDateTime to) const {
        // The 7 must match the one in HourFiles, otherwise the check for an empty cache would look
        // into another folder and prove nothing.
        return {7, QStringLiteral("Truck"), T0, to, false, cache.path()};
    }
    QStringList HourFiles() const {
        return QDir(HourCacheFolder(cache.path(), 7)).entryList(QDir::Files);
    }

    // The order of these members matters: the server is built from the track's points, and the
    // episodes from the server.
    TTrack track = TwoHours();
    TTrackServer server{track.Points};
    TOverSpeedEpisodes episodes{server, 60.0f, {}};
    // Each test gets a new folder, so no hour file from another test can stand in for a request.
    QTemporaryDir cache;
};

// Half an hour into the period's first hour: the second hour (starting
// within the next hour) is asked, the third is not, and neither running
// hour is kept in the cache.
TEST_F(OverSpeedHours, APeriodEndingInTheFutureAsksNoLaterHourAndKeepsNoRunningHour) {
    episodes.Hooks.NowUtc = [] { return T0 + 30 * OneMinute; };
    episodes.Hooks.Pump = [] {};
    // The period covers three hours. At half past the first, the second begins in 30 minutes and
    // the third in 90.
    const std::optional<TOverSpeedRows> rows = episodes.Compute(Object(), Request(T0 + 3 * OneHour - OneSecond));
    ASSERT_TRUE(rows);
    EXPECT_EQ(server.Asked, (std::vector<qint64>{HourIndexOf(T0), HourIndexOf(T0) + 1}));
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_TRUE(HourFiles().isEmpty()) << HourFiles().join(' ').toStdString();
}

TEST_F(OverSpeedHours, AStopAfterAnHourGivesNoRows) {
    episodes.Hooks.NowUtc = [] { return T0 + 1; };
    int pumps = 0;
    episodes.Hooks.Pump = [&pumps] { ++pumps; };
    // False until the first pump, so the first hour is still fetched; after it the stop leaves the
    // second hour unasked and the result without a value.
    episodes.Hooks.Stopped = [&pumps] { return pumps >= 1; };
    EXPECT_FALSE(episodes.Compute(Object(), Request(T0 + 2 * OneHour - OneSecond)));
    EXPECT_EQ(server.Asked.size(), 1u);
}

} // namespace
