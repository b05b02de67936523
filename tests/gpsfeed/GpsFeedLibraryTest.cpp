// The library as the workstation uses it: loaded with dlopen, bound by name.
#include "gpsfeed/GpsFeed.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <thread>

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

TEST_F(GpsFeedLibraryTest, BadPortsGiveOne) {
    destroy_();
    EXPECT_EQ(create_(&FixInbox::Callback, "/dev/no-such-gps-port", 4800), 1);
    EXPECT_EQ(create_(&FixInbox::Callback, "", 4800), 1);
    EXPECT_EQ(create_(&FixInbox::Callback, nullptr, 4800), 1);
    destroy_();
    destroy_();
}

TEST_F(GpsFeedLibraryTest, ReceivesFixesOverPseudoTerminalAtMostOncePerFiveSeconds) {
    testing::PseudoTerminal pty;
    ASSERT_EQ(create_(&FixInbox::Callback, pty.SlavePath().c_str(), 4800), 0);
    const auto started = std::chrono::steady_clock::now();
    // A second call for the same port closes the first one before opening.
    ASSERT_EQ(create_(&FixInbox::Callback, pty.SlavePath().c_str(), 4800), 0);

    // A 4 Hz receiver: the first fix may come only after 5 s, and then no
    // other within the next 5 s.
    for (int tick = 0; tick < 26; ++tick) {
        char body[128];
        std::snprintf(body, sizeof body,
                      "GNRMC,0930%02d.%02d,A,5530.125,N,03737.500,E,004.0,350.0,010326,,,A",
                      tick / 4, tick % 4 * 25);
        pty.Write(testing::Sentence(body));
        std::this_thread::sleep_for(250ms);
    }

    const auto fixes = FixInbox::Instance().Fixes();
    ASSERT_EQ(fixes.size(), 1u);
    EXPECT_GE(FixInbox::Instance().Arrivals()[0] - started, 5s);
    const TSendedData &fix = fixes[0];
    // 2026-03-01 09:30 plus the seconds of one of the sentences sent.
    const double seconds = (fix.time - 46082.395833333336) * 86400;
    EXPECT_GE(seconds, 4.9);
    EXPECT_LE(seconds, 6.5);
    EXPECT_DOUBLE_EQ(fix.latitude, 55 + 30.125 / 60);
    EXPECT_DOUBLE_EQ(fix.longitude, 37 + 37.5 / 60);
    EXPECT_FLOAT_EQ(fix.speed, 4.0f);
    EXPECT_EQ(fix.course, 350);
    EXPECT_TRUE(fix.valid);

    const auto stopping = std::chrono::steady_clock::now();
    destroy_();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 500ms);
    destroy_();

    EXPECT_EQ(create_(&FixInbox::Callback, pty.SlavePath().c_str(), 9600), 0);
}

} // namespace
} // namespace gpsfeed
