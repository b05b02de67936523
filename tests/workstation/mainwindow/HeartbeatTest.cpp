/*
 * Drives a heartbeat's two timer handlers by hand and checks which host calls come out on which
 * tick. A fake host answers the heartbeat's questions from plain fields and logs the actions it is
 * told to take, while the clock and the millisecond counter are fixture variables, so no real time
 * passes. A typical test sets the fields, clears the log, fires one tick and reads the log. Tick
 * numbers count from the heartbeat's construction, so a test that needs a fresh count builds its
 * own host and heartbeat.
 */
#include "workstation/mainwindow/Heartbeat.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

// TDateTime counts in days, so a minute is 1/1440 of one.
constexpr TDateTime Minute = 1.0 / (24 * 60);

// Records every action the heartbeat takes, by name.
class FakeHost : public THeartbeatHost {
public:
    int age = 0;
    bool answer = false;
    bool hold = false;
    quint32 redrawStamp = 0;
    bool hasTarget = false;
    bool dbLost = false;
    bool kml = false;
    bool linkActive = true;
    int portOption = 4600;
    TDateTime lastReception = 0;
    bool groupsChanged = false;
    // The two hooks run inside the host call, while the heartbeat is still in the middle of its
    // tick; tests use them to fire a nested tick or to throw.
    std::function<void()> onAsk;
    std::function<void()> onRedraw;
    // Names in call order. ClearVersionAge and SetLastReceptionTime leave no entry: they only
    // change their fields, so exact comparisons of this list do not see them.
    QStringList calls;

    int VersionAge() const override { return age; }
    void ClearVersionAge() override { age = 0; }
    bool AskForUpdate() override {
        // Logged before the hook runs, so a count taken inside the hook already includes the outer
        // question.
        calls << QStringLiteral("ask");
        if (onAsk)
            onAsk();
        return answer;
    }
    void RunUpdate() override { calls << QStringLiteral("update"); }
    bool HoldInView() const override { return hold; }
    quint32 MapRedrawStamp() const override { return redrawStamp; }
    void RedrawMap() override {
        calls << QStringLiteral("redraw");
        if (onRedraw)
            onRedraw();
    }
    bool FollowTarget(quint64 &objectId) const override {
        // The id is filled in even when there is no target, so a heartbeat that ignored the result
        // would be caught following 77.
        objectId = 77;
        return hasTarget;
    }
    void FollowObject(quint64 objectId) override { calls << QStringLiteral("follow %1").arg(objectId); }
    bool DatabaseLost() const override { return dbLost; }
    void ReconnectDatabase() override { calls << QStringLiteral("reconnect"); }
    void ProbeDatabase() override { calls << QStringLiteral("probe"); }
    bool KmlExportOn() const override { return kml; }
    void ExportObjectsToKML() override { calls << QStringLiteral("kml"); }
    void UpdateStateIcons() override { calls << QStringLiteral("icons"); }
    bool LinkActive() const override { return linkActive; }
    void CloseLink() override { calls << QStringLiteral("close"); }
    int LinkPortOption() const override { return portOption; }
    void SetLinkSocketPort(int port) override { calls << QStringLiteral("port %1").arg(port); }
    void ConnectServerLink() override { calls << QStringLiteral("connect"); }
    void SendKeepAlive() override { calls << QStringLiteral("keepalive"); }
    TDateTime LastReceptionTime() const override { return lastReception; }
    void SetLastReceptionTime(TDateTime time) override { lastReception = time; }
    bool GroupsChanged() const override { return groupsChanged; }
    void SaveGroups() override { calls << QStringLiteral("groups"); }
    // Fails on each call, after logging it, so that any tick that saves also exercises the failure
    // path.
    void SaveObjectStateFile() override {
        calls << QStringLiteral("objstate");
        throw std::runtime_error("disk full");
    }
    void CountDownPanels() override { calls << QStringLiteral("panels"); }
    void PlayEventSound() override { calls << QStringLiteral("sound"); }
};

class HeartbeatTest : public ::testing::Test {
protected:
    HeartbeatTest() {
        // Last reception equals the present moment, so the silence rule stays quiet until a test
        // moves the clock.
        host.lastReception = 100.0;
        now = 100.0;
    }
    // The ticks (1-based) on which the heartbeat made the call.
    std::vector<int> TicksWith(const QString &call, int ticks) {
        // The log is emptied before each tick, so afterwards it holds the calls of the last tick
        // only. Ticks are numbered from this call, not from the heartbeat's first tick.
        std::vector<int> seen;
        for (int tick = 1; tick <= ticks; ++tick) {
            host.calls.clear();
            heartbeat.Timer3Timer();
            if (host.calls.contains(call))
                seen.push_back(tick);
        }
        return seen;
    }

    FakeHost host;
    TDateTime now;
    quint32 tickMs = 100000;
    // Both lambdas read the fixture's members when called, so a test that assigns now or tickMs
    // changes what the next tick sees. The members they use are declared above, and so are
    // initialised first.
    THeartbeat heartbeat{host, {[this] { return now; }, [this] { return tickMs; }}};
};

} // namespace

TEST_F(HeartbeatTest, IconsAndLinkReopenEverySeventhTickAndKeepAliveEveryFifth) {
    host.linkActive = false;
    EXPECT_EQ(TicksWith(QStringLiteral("icons"), 15), (std::vector<int>{1, 8, 15}));
    // The first tick already re-opened the link with the stored port.
    FakeHost reopen;
    reopen.linkActive = false;
    reopen.lastReception = now;
    THeartbeat first{reopen, {[this] { return now; }, [this] { return tickMs; }}};
    first.Timer3Timer();
    // The whole list is compared, so the order counts: the old link is closed and the port set
    // before connecting.
    EXPECT_EQ(reopen.calls, (QStringList{"probe", "icons", "close", "port 4600", "connect"}));

    // With an active link the same ticks must send keep-alives and never reconnect; a new
    // heartbeat starts the count at one again.
    FakeHost active;
    active.lastReception = now;
    THeartbeat beats{active, {[this] { return now; }, [this] { return tickMs; }}};
    std::vector<int> keepAlives;
    for (int tick = 1; tick <= 10; ++tick) {
        active.calls.clear();
        beats.Timer3Timer();
        if (active.calls.contains(QStringLiteral("keepalive")))
            keepAlives.push_back(tick);
        EXPECT_FALSE(active.calls.contains(QStringLiteral("connect"))) << tick;
    }
    EXPECT_EQ(keepAlives, (std::vector<int>{5, 10}));
}

TEST_F(HeartbeatTest, SavesOnTick602And1204AndAFailedSaveDoesNotStopTheTick) {
    // SaveGroups in the fake does not reset this, so the groups are still due for saving at the
    // second save.
    host.groupsChanged = true;
    std::vector<int> saves;
    std::vector<int> keepAlives;
    for (int tick = 1; tick <= 1204; ++tick) {
        host.calls.clear();
        // An exception leaving this call would end the test, so getting past tick 602 shows that
        // the failed save was contained.
        heartbeat.Timer3Timer();
        if (host.calls.contains(QStringLiteral("groups")) && host.calls.contains(QStringLiteral("objstate")))
            saves.push_back(tick);
        if (host.calls.contains(QStringLiteral("keepalive")))
            keepAlives.push_back(tick);
    }
    EXPECT_EQ(saves, (std::vector<int>{602, 1204}));
    // Tick 1204 is a fifth tick too: the throwing object-state save did not end it.
    EXPECT_EQ(keepAlives.back(), 1200);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("probe")));
}

TEST_F(HeartbeatTest, HoldInViewRedrawsFourTimesPastTheGapThenCentres) {
    host.hold = true;
    host.hasTarget = true;
    // The gap must be more than 300 ms: exactly 300 does not redraw, 301 does.
    host.redrawStamp = tickMs - 300; // not yet past the gap
    heartbeat.Timer3Timer();
    EXPECT_FALSE(host.calls.contains(QStringLiteral("redraw")));
    // The tick count wraps: the gap is the unsigned difference.
    tickMs = 45; // 301 ms past the stamp
    // This stamp is 256 below the wrap, and 256 + 45 = 301. A signed or widened subtraction would
    // give a negative gap and no redraw.
    host.redrawStamp = 0xFFFFFF00u;
    host.calls.clear();
    heartbeat.Timer3Timer();
    EXPECT_TRUE(host.calls.contains(QStringLiteral("redraw")));
    host.redrawStamp = tickMs - 301;
    QStringList follow;
    for (int tick = 3; tick <= 11; ++tick) {
        host.calls.clear();
        heartbeat.Timer3Timer();
        // One entry per tick; a tick that did both would show up as the two names run together.
        follow << host.calls.filter(QStringLiteral("redraw")).join(QString()) +
                      host.calls.filter(QStringLiteral("follow")).join(QString());
    }
    // The list covers ticks 3 to 11. Tick 2 has already redrawn, so two more redraws come before
    // the centring on tick 5, then four before the one on tick 10. The fake never moves its stamp,
    // so the gap stays open throughout.
    EXPECT_EQ(follow, (QStringList{"redraw", "redraw", "follow 77", "redraw", "redraw", "redraw", "redraw",
                                   "follow 77", "redraw"}));
    host.hasTarget = false; // nothing selected, or the playback form on show
    const std::vector<int> none;
    // Ten ticks span two rounds of five, so a centring would have had its turn.
    EXPECT_EQ(TicksWith(QStringLiteral("follow 77"), 10), none);
}

TEST_F(HeartbeatTest, UpdateOfferByAge) {
    struct Case {
        int age;
        bool answer;
        QStringList calls;
    };
    // The cases sit on the limits: 9 is too young, 10 to 30 asks first, and 31 updates without
    // asking, even though the answer is set to no.
    const Case cases[] = {{9, true, {}},
                          {10, false, {"ask"}},
                          {10, true, {"ask", "update"}},
                          {30, true, {"ask", "update"}},
                          {31, false, {"update"}}};
    for (const Case &c : cases) {
        host.age = c.age;
        host.answer = c.answer;
        host.calls.clear();
        heartbeat.Timer3Timer();
        EXPECT_EQ(host.calls.filter(QRegularExpression(QStringLiteral("ask|update"))), c.calls) << c.age;
        // The age is cleared whatever the outcome, also when it was too low to offer anything.
        EXPECT_EQ(host.age, 0) << c.age;
    }
}

TEST_F(HeartbeatTest, ATickWhileTheQuestionIsOpenOffersNothing) {
    host.age = 20;
    // Starts at -1 so that the test fails if the question is never asked and the hook never runs.
    int nestedAsks = -1;
    host.onAsk = [&] {
        const qsizetype before = host.calls.count(QStringLiteral("ask"));
        heartbeat.Timer3Timer();
        nestedAsks = static_cast<int>(host.calls.count(QStringLiteral("ask")) - before);
    };
    heartbeat.Timer3Timer();
    EXPECT_EQ(nestedAsks, 0);
}

TEST_F(HeartbeatTest, ATickInsideAStepDoesNothing) {
    host.hold = true;
    // With the counter at 100000 the gap is far beyond 300 ms, so the first tick redraws and
    // reaches the hook.
    host.redrawStamp = 0;
    int nested = 0;
    host.onRedraw = [&] {
        host.onRedraw = nullptr;
        const QStringList before = host.calls;
        heartbeat.Timer3Timer();
        nested = static_cast<int>(host.calls.size() - before.size());
    };
    heartbeat.Timer3Timer();
    EXPECT_EQ(nested, 0);
}

TEST_F(HeartbeatTest, AfterAStepThrowsTheNextTickRuns) {
    host.hold = true;
    host.onRedraw = [] { throw std::runtime_error("map gone"); };
    // Unlike a failed object-state save, a failed redraw does leave the tick. Whatever bars nested
    // ticks must be released on the way out, or the next tick would do nothing and the probe below
    // would be absent.
    EXPECT_THROW(heartbeat.Timer3Timer(), std::runtime_error);
    host.onRedraw = nullptr;
    host.calls.clear();
    heartbeat.Timer3Timer();
    EXPECT_TRUE(host.calls.contains(QStringLiteral("probe")));
}

TEST_F(HeartbeatTest, ReconnectsTheDatabaseOnEveryTickWhileLost) {
    host.dbLost = true;
    EXPECT_EQ(TicksWith(QStringLiteral("reconnect"), 3), (std::vector<int>{1, 2, 3}));
    // Looks at the third tick only, since the log was cleared before it: a lost database is
    // reconnected instead of probed.
    EXPECT_FALSE(host.calls.contains(QStringLiteral("probe")));
}

TEST_F(HeartbeatTest, SilenceRuleAfterTenMinutesThenEveryNine) {
    constexpr TDateTime Second = Minute / 60;
    std::vector<int> fired; // seconds since the last reception
    // Time moves three seconds a tick. The link stays active, so a close with a connect comes from
    // the silence rule and not from the reopening of an inactive link.
    for (int t = 1; t <= 1200; t += 3) {
        now = 100.0 + t * Second;
        host.calls.clear();
        heartbeat.Timer3Timer();
        if (host.calls.contains(QStringLiteral("close")) && host.calls.contains(QStringLiteral("connect")))
            fired.push_back(t);
    }
    // 601 is the first sampled second past 600. Nine minutes later is 1141, which is sampled too
    // but is not yet past the limit, so the second firing falls on 1144.
    EXPECT_EQ(fired, (std::vector<int>{601, 1144}));
}

TEST_F(HeartbeatTest, SoundEverySeventhPanelTick) {
    std::vector<int> sounds;
    for (int tick = 1; tick <= 14; ++tick) {
        host.calls.clear();
        heartbeat.Timer2Timer();
        EXPECT_EQ(host.calls.first(), QStringLiteral("panels"));
        if (host.calls.contains(QStringLiteral("sound")))
            sounds.push_back(tick);
    }
    // The sound waits for the seventh tick, whereas the icons already come on the first.
    EXPECT_EQ(sounds, (std::vector<int>{7, 14}));
}
