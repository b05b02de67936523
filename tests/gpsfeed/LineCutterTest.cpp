/*
 * Pushes byte streams through a LineCutter in reads of different sizes and compares the lines it
 * hands to its callback with those sent. A line comes out with its CR LF still attached, and bytes
 * after the last line feed stay buffered for the next Append. Overlong input is discarded up to
 * and including its line feed.
 */
#include "gpsfeed/LineCutter.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"

#include <gtest/gtest.h>

namespace gpsfeed {
namespace {

using testing::Sentence;

// Cuts the stream into reads of chunk bytes, the last one shorter if need be; chunk must not be 0,
// or the loop would never end.
std::vector<std::string> Feed(LineCutter &cutter, std::string_view stream, std::size_t chunk) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < stream.size(); at += chunk)
        cutter.Append(stream.substr(at, chunk),
                      [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TEST(LineCutterTest, LinesSplitAcrossReadsComeOutWhole) {
    const std::vector<std::string> sent = {
        Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,A"),
        Sentence("GPGSV,1,1,00"),
        Sentence("GNRMC,123520.00,V,,,,,,,230394,,,N"),
    };
    std::string stream;
    for (const auto &line : sent) stream += line;

    // Reads of one byte also part CR from LF, while the last size delivers all three lines in a
    // single call.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64}, stream.size()}) {
        LineCutter cutter;
        EXPECT_EQ(Feed(cutter, stream, chunk), sent) << "reads of " << chunk << " bytes";
        EXPECT_EQ(cutter.Buffered(), 0u);
    }
}

TEST(LineCutterTest, UnfinishedLineWaitsForItsLineFeed) {
    LineCutter cutter;
    std::vector<std::string> lines;
    auto collect = [&](std::string_view line) { lines.emplace_back(line); };
    cutter.Append("$GPRMC,1235", collect);
    EXPECT_TRUE(lines.empty());
    cutter.Append("19\r", collect);
    EXPECT_TRUE(lines.empty());
    cutter.Append("\n$GP", collect);
    EXPECT_EQ(lines, std::vector<std::string>{"$GPRMC,123519\r\n"});
    // The three bytes are "$GP", the start of the next line.
    EXPECT_EQ(cutter.Buffered(), 3u);
}

TEST(LineCutterTest, LongLineWithoutLineFeedIsDroppedAndMemoryStaysBounded) {
    const std::string good = Sentence("GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,A");
    // The tail of the long line carries fields of its own; it must not pass
    // for a sentence once its line feed arrives.
    const std::string stream = std::string(10000, 'x') + "$GPRMC,1,2,3,4,5,6,7,8,9,10,11,12\r\n" + good;

    // With reads of 128 bytes the 79th holds the last 16 x, the whole 35-byte tail and the start
    // of the good line. The cutter must therefore remember from earlier reads that it is dropping
    // a line, and stop dropping in the middle of a read.
    for (std::size_t chunk : {std::size_t{128}, stream.size()}) {
        LineCutter cutter;
        std::vector<std::string> lines;
        std::size_t mostBuffered = 0;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            cutter.Append(std::string_view(stream).substr(at, chunk),
                          [&](std::string_view line) { lines.emplace_back(line); });
            // Measured after each Append, so the limit is checked between reads and not inside a
            // call.
            mostBuffered = std::max(mostBuffered, cutter.Buffered());
        }
        EXPECT_LE(mostBuffered, LineCutter::kMaxLine);
        EXPECT_EQ(lines, std::vector<std::string>{good}) << "reads of " << chunk << " bytes";
    }
}

} // namespace
} // namespace gpsfeed
