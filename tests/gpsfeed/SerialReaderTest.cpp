/*
 * Drives TNmea through a pseudo-terminal: the port opens the slave while the test writes sentences
 * to the master, and the fixes arrive in the process-wide inbox. The tests cover the line
 * settings, the 5 s rule over split reads, closing after a hang-up and the ports that must be
 * refused. The delivery test replaces the clock, so its result depends on the number of sentences
 * and not on real time.
 */
#include "gpsfeed/Nmeaunit.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/file.h>
#include <termios.h>
#include <thread>

namespace gpsfeed {
namespace {

using namespace std::chrono_literals;
using testing::FixInbox;
using testing::PseudoTerminal;
using testing::Sentence;

std::string RmcAtSecond(int second) {
    char body[128];
    std::snprintf(body, sizeof body,
                  "GPRMC,1200%02d.00,A,3351.500,S,15112.250,W,012.5,271.0,130626,,,A", second);
    return Sentence(body);
}

// The receiver's clock: every RMC sentence that the reader takes in moves it
// by one second, as a 1 Hz receiver would, so the 5 s rule is exercised
// without waiting for it.
Clock OneSecondPerSentence() {
    // The counter is shared so that copies of the returned function go on counting together, and
    // atomic so that any thread may call it. The first call gives 0, the second 1000.
    auto calls = std::make_shared<std::atomic<std::uint64_t>>(0);
    return [calls] { return calls->fetch_add(1) * 1000; };
}

class SerialReaderTest : public ::testing::Test {
protected:
    void SetUp() override { FixInbox::Instance().Clear(); }
    PseudoTerminal pty_;
};

TEST_F(SerialReaderTest, OpensBareNameUnderDevWithLineSettings) {
    // For a slave at /dev/pts/3 the bare name is pts/3.
    const std::string bareName = pty_.SlavePath().substr(std::string("/dev/").size());
    TNmea port(bareName, &FixInbox::Callback, 4800);
    ASSERT_TRUE(port.OpenPort());

    termios settings{};
    // On Linux both ends of a pseudo-terminal share one set of line settings, so the master shows
    // what the port set on the slave.
    ASSERT_EQ(tcgetattr(pty_.Master(), &settings), 0);
    EXPECT_EQ(cfgetispeed(&settings), B4800);
    EXPECT_EQ(cfgetospeed(&settings), B4800);
    EXPECT_EQ(settings.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(SerialReaderTest, DeliversNewestFixEveryFiveSecondsFromSplitReads) {
    TNmea port(pty_.SlavePath(), &FixInbox::Callback, 4800, OneSecondPerSentence());
    ASSERT_TRUE(port.OpenPort());

    std::string stream;
    for (int second = 1; second <= 12; ++second) {
        stream += RmcAtSecond(second);
        // Neither foreign nor corrupted sentences count for the 5 s rule.
        stream += Sentence("GPGSV,1,1,00");
        // If this line were taken in, its time of 12:00:59 and zero position would show in the
        // fixes.
        stream += "$GPRMC,120059.00,A,0000.000,N,00000.000,E,0.0,0.0,130626,,,A*00\r\n";
    }
    // Reads of 37 bytes do not match the line lengths, so sentences arrive in pieces and have to
    // be joined again.
    for (std::size_t at = 0; at < stream.size(); at += 37) {
        pty_.Write(std::string_view(stream).substr(at, 37));
        std::this_thread::sleep_for(1ms);
    }

    ASSERT_TRUE(FixInbox::Instance().WaitForCount(2, 60s));
    port.ClosePort();
    const auto fixes = FixInbox::Instance().Fixes();
    // With the start at 0, sentence 6 comes at 6000 ms, the first moment past 5000. Sentence 11 is
    // exactly 5000 ms later and still too early, so sentence 12 brings the second fix. A third
    // would need an 18th sentence.
    ASSERT_EQ(fixes.size(), 2u);

    // 2026-06-13 12:00:06 and 12:00:12, the 6th and 12th sentences.
    const double noon = 46186.5;
    EXPECT_NEAR(fixes[0].time, noon + 6 / 86400.0, 1e-9);
    EXPECT_NEAR(fixes[1].time, noon + 12 / 86400.0, 1e-9);
    const TSendedData &fix = fixes[1];
    EXPECT_DOUBLE_EQ(fix.latitude, -(33 + 51.5 / 60));
    EXPECT_DOUBLE_EQ(fix.longitude, -(151 + 12.25 / 60));
    EXPECT_FLOAT_EQ(fix.speed, 12.5f);
    EXPECT_EQ(fix.course, 271);
    EXPECT_EQ(fix.satellites, 0);
    EXPECT_TRUE(fix.valid);
}

TEST_F(SerialReaderTest, CloseIsPromptAfterTheReceiverWentAway) {
    TNmea port(pty_.SlavePath(), &FixInbox::Callback, 4800);
    ASSERT_TRUE(port.OpenPort());
    pty_.CloseMaster();
    // The reader has seen the hang-up and waits in its pause after a failure.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    // Without this wait ClosePort might run before the reader has met the hang-up, and the pause
    // would go untested.
    while (port.ReadErrors() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_GT(port.ReadErrors(), 0);

    const auto start = std::chrono::steady_clock::now();
    port.ClosePort();
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing::kPromptClose);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialReaderTest, RefusesPortsItCannotUse) {
    // A flock belongs to the open file, not to the process, so this second descriptor stands in
    // for another program even though the test holds it itself.
    const int holder = open(pty_.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    struct Refusal {
        const char *why;
        std::string name;
        int bitRate;
    } refusals[] = {
        {"missing device", "/dev/no-such-gps-port", 4800},
        {"not a terminal", "/dev/null", 4800},
        {"empty name", "", 4800},
        {"held by another program", pty_.SlavePath(), 4800},
    };
    // A refused port must also report itself as not open.
    for (const auto &refusal : refusals) {
        TNmea port(refusal.name, &FixInbox::Callback, refusal.bitRate);
        EXPECT_FALSE(port.OpenPort()) << refusal.why;
        EXPECT_FALSE(port.IsOpen()) << refusal.why;
    }
    // Releases the lock, so that the refusal below can only come from the bit rate.
    close(holder);

    TNmea oddRate(pty_.SlavePath(), &FixInbox::Callback, 12345);
    EXPECT_FALSE(oddRate.OpenPort());
}

} // namespace
} // namespace gpsfeed
