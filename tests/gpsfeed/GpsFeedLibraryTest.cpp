// The library as the workstation uses it: loaded with dlopen, bound by name.
#include "gpsfeed/GpsFeed.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace gpsfeed {
namespace {

using namespace std::chrono_literals;
using FixInbox = testing::FixInbox;

class GpsFeedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        FixInbox::Instance().Clear();
        library_ = dlopen(GPSFEED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        create_ = reinterpret_cast<TCreateDLLFunction>(dlsym(library_, "_CreateDLL"));
        destroy_ = reinterpret_cast<TDestroyFunction>(dlsym(library_, "_Destroy"));
        ASSERT_NE(create_, nullptr);
        ASSERT_NE(destroy_, nullptr);
    }
    void TearDown() override {
        if (destroy_) destroy_();
        if (library_) dlclose(library_);
    }

    void *library_ = nullptr;
    TCreateDLLFunction create_ = nullptr;
    TDestroyFunction destroy_ = nullptr;
};

// A host that ends the feed from inside its own callback.
TDestroyFunction destroyFromCallback = nullptr;
std::atomic<bool> callbackReturned{false};

void DestroyingCallback(TSendedData fix) {
    FixInbox::Callback(fix);
    destroyFromCallback();
    callbackReturned = true;
}

TEST_F(GpsFeedLibraryTest, DestroyInsideTheCallbackReturnsAndTheLibraryOpensAgain) {
    testing::PseudoTerminal pty;
    destroyFromCallback = destroy_;
    ASSERT_EQ(create_(&DestroyingCallback, pty.SlavePath().c_str(), 4800), 0);
    // A 4 Hz receiver until the first fix is delivered (5 s after the start).
    const auto sentence = testing::Sentence("GNRMC,093000.00,A,5530.125,N,03737.500,E,004.0,350.0,010326,,,A");
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!callbackReturned && std::chrono::steady_clock::now() < giveUp) {
        pty.Write(sentence);
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(callbackReturned);
    // The library, and the host with it, lives on; the same port opens again.
    ASSERT_EQ(create_(&FixInbox::Callback, pty.SlavePath().c_str(), 4800), 0);
    destroy_();
    EXPECT_EQ(FixInbox::Instance().Fixes().size(), 1u);
}

TEST_F(GpsFeedLibraryTest, BadPortsGiveOne) {
    destroy_();
    EXPECT_EQ(create_(&FixInbox::Callback, "/dev/no-such-gps-port", 4800), 1);
    EXPECT_EQ(create_(&FixInbox::Callback, "", 4800), 1);
    EXPECT_EQ(create_(&FixInbox::Callback, nullptr, 4800), 1);
    destroy_();
    destroy_();
}

// A 4 Hz receiver for 6.5 s. The library's interval starts when the port
// opens, somewhere between `opening` and `opened`; a loaded machine may write
// a sentence late and read it later still, so the checks hold for any delay.
TEST_F(GpsFeedLibraryTest, ReceivesFixesOverPseudoTerminalAtMostOncePerFiveSeconds) {
    using Clock = std::chrono::steady_clock;
    testing::PseudoTerminal pty;
    ASSERT_EQ(create_(&FixInbox::Callback, pty.SlavePath().c_str(), 4800), 0);
    // A second call for the same port closes the first one before opening.
    const auto opening = Clock::now();
    ASSERT_EQ(create_(&FixInbox::Callback, pty.SlavePath().c_str(), 4800), 0);
    const auto opened = Clock::now();

    constexpr int kTicks = 26;
    std::vector<Clock::time_point> written;
    for (int tick = 0; tick < kTicks; ++tick) {
        std::this_thread::sleep_until(opened + tick * 250ms);
        char body[128];
        std::snprintf(body, sizeof body,
                      "GNRMC,0930%02d.%02d,A,5530.125,N,03737.500,E,004.0,350.0,010326,,,A",
                      tick / 4, tick % 4 * 25);
        written.push_back(Clock::now());
        pty.Write(testing::Sentence(body));
    }
    // The last sentence came after the first 5 s, so a fix is due.
    ASSERT_TRUE(FixInbox::Instance().WaitForCount(1, 60s));

    const auto stopping = Clock::now();
    destroy_();
    EXPECT_LT(Clock::now() - stopping, testing::kPromptClose);
    destroy_();

    const auto fixes = FixInbox::Instance().Fixes();
    const auto arrivals = FixInbox::Instance().Arrivals();
    for (std::size_t i = 0; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - opening, std::chrono::seconds(5 * (i + 1))) << "fix " << i << " came too early";
    const TSendedData &fix = fixes[0];
    // 2026-03-01 09:30 plus the seconds of the sentence that brought it.
    const double seconds = (fix.time - 46082.395833333336) * 86400;
    const long tick = std::lround(seconds * 4);
    EXPECT_NEAR(seconds, tick / 4.0, 1e-3);
    ASSERT_GE(tick, 0);
    ASSERT_LT(tick, kTicks);
    // The sentence before it was read within the first 5 s (the library's
    // clock counts whole milliseconds), so this fix is the first one read
    // once the interval was over.
    if (tick > 0) {
        EXPECT_LT(written[tick - 1] - opened, 5001ms);
    }
    EXPECT_DOUBLE_EQ(fix.latitude, 55 + 30.125 / 60);
    EXPECT_DOUBLE_EQ(fix.longitude, 37 + 37.5 / 60);
    EXPECT_FLOAT_EQ(fix.speed, 4.0f);
    EXPECT_EQ(fix.course, 350);
    EXPECT_TRUE(fix.valid);

    EXPECT_EQ(create_(&FixInbox::Callback, pty.SlavePath().c_str(), 9600), 0);
}

} // namespace
} // namespace gpsfeed
