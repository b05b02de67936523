/*
 * Feeds parse results to a FixDispatcher under a clock that the tests move by hand, and reads from
 * the process-wide inbox what its callback delivered. Both the wait after the start and the wait
 * between deliveries must be longer than 5000 ms.
 */
#include "gpsfeed/FixDispatcher.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"

#include <gtest/gtest.h>

namespace gpsfeed {
namespace {

using testing::FixInbox;

// Only the time is set; it serves as the label by which the tests tell fixes apart.
RmcParse FixAt(double time) {
    TSendedData fix{};
    fix.time = time;
    return {true, fix};
}

class FixDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { FixInbox::Instance().Clear(); }

    std::vector<double> DeliveredTimes() {
        std::vector<double> times;
        for (const auto &fix : FixInbox::Instance().Fixes()) times.push_back(fix.time);
        return times;
    }

    // Declared before dispatcher_, so the clock already has its value when the dispatcher is
    // constructed.
    std::uint64_t now_ = 1000;
    FixDispatcher dispatcher_{&FixInbox::Callback, [this] { return now_; }};
};

TEST_F(FixDispatcherTest, DeliversNewestFixAtMostOncePerInterval) {
    dispatcher_.Accept(FixAt(1));
    now_ += 5000;
    dispatcher_.Accept(FixAt(2));
    EXPECT_TRUE(DeliveredTimes().empty()) << "nothing during the first 5000 ms";

    // Now 5001 ms have passed: fix 3 goes out, and 1 and 2 are never delivered.
    now_ += 1;
    dispatcher_.Accept(FixAt(3));
    EXPECT_EQ(DeliveredTimes(), std::vector<double>{3});

    // 4999 and then exactly 5000 ms after the delivery are both still too early.
    now_ += 4999;
    dispatcher_.Accept(FixAt(4));
    now_ += 1;
    dispatcher_.Accept(FixAt(5));
    EXPECT_EQ(DeliveredTimes(), std::vector<double>{3});

    now_ += 1;
    dispatcher_.Accept(FixAt(6));
    EXPECT_EQ(DeliveredTimes(), (std::vector<double>{3, 6}));
}

TEST_F(FixDispatcherTest, OnlyRmcSentencesTriggerDelivery) {
    dispatcher_.Accept(FixAt(1));
    now_ += 6000;
    dispatcher_.Accept(RmcParse{});
    EXPECT_TRUE(DeliveredTimes().empty());

    // An RMC sentence whose fields did not convert still delivers the
    // newest good fix.
    dispatcher_.Accept(RmcParse{true, std::nullopt});
    EXPECT_EQ(DeliveredTimes(), std::vector<double>{1});
}

TEST_F(FixDispatcherTest, KeepsTheFiveNewestFixes) {
    // The clock stands still here; the sixth fix pushes out the first, and the rest stay oldest
    // first.
    for (int time = 1; time <= 6; ++time) dispatcher_.Accept(FixAt(time));
    std::vector<double> kept;
    for (const auto &fix : dispatcher_.Fixes()) kept.push_back(fix.time);
    EXPECT_EQ(kept, (std::vector<double>{2, 3, 4, 5, 6}));
}

TEST_F(FixDispatcherTest, WithoutCallbackNothingIsDelivered) {
    FixDispatcher silent(nullptr, [this] { return now_; });
    now_ += 6000;
    silent.Accept(FixAt(1));
    EXPECT_EQ(silent.Fixes().size(), 1u);
    EXPECT_TRUE(DeliveredTimes().empty());
}

} // namespace
} // namespace gpsfeed
