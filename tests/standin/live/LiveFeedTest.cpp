// The live feed over a copy of the stand-in database: the fill's fleet is
// caught up to now, sent to a raw socket as time goes on, and stored so
// that the workstation's track query returns the live rows.

#include "LinkClient.h"

#include "../StandinDatabase.h"
#include "../TrackQuery.h"

#include "standin/generator/FleetWriter.h"
#include "standin/live/LinkServer.h"
#include "standin/live/LiveFeed.h"
#include "standin/live/LiveStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <set>

namespace {

// A clock that runs 600 times faster than the wall's, so that rows minutes
// apart come within a second.
class FastClock {
public:
    FastClock() : start_(DateTimeToClock(NowUTC())) { wall_.start(); }
    FleetClock Start() const { return start_; }
    FleetClock operator()() const { return start_ + skipped_ + wall_.elapsed() * 600 / 1000; }
    void Skip(qint64 seconds) { skipped_ += seconds; }

private:
    FleetClock start_;
    qint64 skipped_ = 0;
    QElapsedTimer wall_;
};

class LiveFeedTest : public StandinDatabase {
protected:
    void SetUp() override {
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        // The fill ran two hours ago.
        FleetOptions options;
        options.Objects = 6;
        options.Days = 1;
        options.Seed = 5;
        options.Until = ClockToDateTime(clock.Start() - 7200);
        const FleetModel model = FleetModel::Demo(options);
        FleetWriter writer(*session);
        writer.ReplaceCatalogue(model.Catalogue());
        writer.RecordFleet(model);
        for (std::size_t i = 0; i < model.Catalogue().Objects.size(); ++i)
            writer.WriteTrack(model.Catalogue().Objects[i].Id, model.Track(i).Rows);
        writer.Commit();
        fillUntil = options.Until;
    }

    std::vector<TrackRow> Stored(quint64 id, TDateTime from, TDateTime to) {
        DbTransaction read(session.get(), DbIsolation::ReadOnlyReadCommitted);
        return LoaderTrackRows(*session, read, id, from, to);
    }

    FastClock clock;
    std::unique_ptr<DbConnection> session;
    TDateTime fillUntil = 0;
    QStringList log;
};

TEST_F(LiveFeedTest, CatchesUpSendsAtLoginThenAsTimeGoesOnAndStoresWhatItSent) {
    LiveStore store(*session);
    const auto fleets = store.RecordedFleets();
    ASSERT_EQ(fleets.size(), 1u);
    LinkServer link(LinkAccount{"USER", "Gravitol"}, [this](const QString &line) { log << line; });
    ASSERT_TRUE(link.Listen(0));
    LiveFeed feed(store, link, fleets[0], [this] { return clock(); }, [this](const QString &line) { log << line; });
    link.SetFirstFrames([&feed](int group) { return feed.NewestFrames(group); });
    feed.Start(20);
    const LiveFleet &fleet = feed.Fleet();
    const FleetClock started = clock.Start();

    // Caught up: from the fill's first day up to the start, the stored rows
    // are the fleet's rows, without a gap where the fill ended.
    // Rows lie on whole seconds; half a second before the start keeps a row
    // right at the start out of both sides whatever the timestamps' rounding.
    const TDateTime caughtUpTo = ClockToDateTime(started) - 0.5 / 86400;
    for (std::size_t i = 0; i < fleet.Size(); ++i) {
        const auto stored = Stored(fleet.Object(i).Id, fleet.Model().From(), caughtUpTo);
        auto expected = fleet.RowsBetween(i, DateTimeToClock(fleet.Model().From()) - 1, started);
        std::erase_if(expected, [caughtUpTo](const TrackRow &row) { return row.RegTime > caughtUpTo; });
        ASSERT_EQ(stored.size(), expected.size()) << "object " << i;
        for (std::size_t r = 0; r < stored.size(); ++r)
            ASSERT_EQ(DateTimeToClock(stored[r].RegTime), DateTimeToClock(expected[r].RegTime)) << i << " row " << r;
        if (!expected.empty() && fleet.Object(i).Kind != Behaviour::Stationary) {
            EXPECT_GT(expected.back().RegTime, fillUntil) << "rows after the fill's end, object " << i;
        }
    }

    LinkClient client(link.Port());
    client.Write(LinkClient::Login(1));
    std::size_t reporting = 0;
    for (std::size_t i = 0; i < fleet.Size(); ++i)
        reporting += fleet.RowsBetween(i, 0, started).empty() ? 0 : 1;
    ASSERT_TRUE(client.ReadAtLeast(16 * int(reporting)));
    // Frames on: read until positions from past the login have come.
    std::set<quint64> objects;
    std::map<quint64, double> last;
    std::vector<WireFrame> later;
    QElapsedTimer waited;
    waited.start();
    std::set<quint16> unknownTypes;
    while ((later.size() < 8 || unknownTypes.empty()) && waited.elapsed() < 60000) {
        for (const WireFrame &f : client.Frames()) {
            if (f.Type() == 2 || f.Type() == 5 || f.Type() == 9)
                unknownTypes.insert(f.Type());
            if (!QList<quint16>{dtPosition, dtPositionExt, dtPositionExt2, dtPositionExt3}.contains(f.Type()))
                continue;   // events, and frames of unknown types
            EXPECT_GE(f.F64(14), last[f.Object()]) << "time rises per object";
            last[f.Object()] = f.F64(14);
            if (objects.insert(f.Object()).second)
                continue;   // the newest position sent at login
            later.push_back(f);
        }
        client.ReadAtLeast(int(client.received.size()) + 16);
    }
    ASSERT_GE(later.size(), 8u);
    EXPECT_FALSE(unknownTypes.empty()) << "now and then a frame the workstation must skip";
    EXPECT_EQ(objects.size(), reporting);

    // What was sent was stored: the track query returns the live rows.
    for (const WireFrame &f : later) {
        const auto rows = Stored(f.Object(), f.F64(14) - 0.4 / 86400, f.F64(14) + 0.4 / 86400);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_FLOAT_EQ(float(rows[0].X), f.F32(22));
        EXPECT_FLOAT_EQ(float(rows[0].Y), f.F32(26));
    }
    EXPECT_TRUE(log.join('\n').contains("caught up:")) << log.join('\n').toStdString();

    // Near the end of the made tracks the fleet is made again and goes on.
    clock.Skip(LiveFeed::HorizonS - LiveFeed::RemakeBeforeS);
    const FleetClock skippedTo = clock();
    waited.restart();
    while (!log.join('\n').contains("fleet made again") && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(log.join('\n').contains("fleet made again"));
    EXPECT_GT(feed.Fleet().Horizon(), skippedTo + LiveFeed::HorizonS - 60);
    LiveStore reader(*session);
    const LiveFleet &remade = feed.Fleet();
    for (std::size_t i = 0; i < remade.Size(); ++i) {
        if (remade.Object(i).Kind == Behaviour::Silent || remade.Object(i).Kind == Behaviour::Stationary)
            continue;
        EXPECT_GT(reader.LastStored(remade.Object(i).Id), skippedTo - 3 * 3600) << "rows stored on, object " << i;
    }
}

} // namespace
