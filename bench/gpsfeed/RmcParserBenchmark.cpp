/*
 * Measures how fast GPS sentences are parsed: one RMC line alone, then a stream that passes
 * through the line cutter in fixed-size reads. Both cases draw on the same four-sentence second
 * and build their input before the timed loop, so only cutting and parsing are timed. The number
 * of fixes found is handed to the benchmark library so that the parsing cannot be optimized away.
 */
#include "gpsfeed/LineCutter.h"
#include "gpsfeed/RmcParser.h"
#include "tests/gpsfeed/GpsFeedTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using gpsfeed::testing::Sentence;

// What a receiver sends in one second: RMC among the other sentence kinds.
std::vector<std::string> ReceiverSecond(int second) {
    char rmc[128];
    // The remainder keeps the seconds field at two digits: second 75 gives 120015.00, so the last
    // 40 of the stream's 100 seconds repeat the times of the first 40.
    std::snprintf(rmc, sizeof rmc,
                  "GPRMC,1200%02d.00,A,5530.1253,N,03737.5021,E,012.4,271.3,130626,,,A",
                  second % 60);
    return {
        Sentence(rmc),
        Sentence("GPGGA,120000.00,5530.1253,N,03737.5021,E,1,08,0.9,145.4,M,14.9,M,,"),
        Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
        Sentence("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"),
    };
}

void BM_ParseRmcSentence(benchmark::State &state) {
    const std::string line = ReceiverSecond(1)[0];
    for (auto _ : state) benchmark::DoNotOptimize(gpsfeed::ParseRmc(line));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseRmcSentence);

// The reader's whole path: 128-byte reads cut into lines, each line parsed.
void BM_ReceiverStream(benchmark::State &state) {
    std::string stream;
    std::size_t sentences = 0;
    for (int second = 0; second < 100; ++second) {
        for (const auto &line : ReceiverSecond(second)) {
            stream += line;
            ++sentences;
        }
    }
    for (auto _ : state) {
        // One cutter serves a whole pass, because a 128-byte read can end inside a sentence and
        // the next read must continue it.
        gpsfeed::LineCutter cutter;
        std::size_t fixes = 0;
        for (std::size_t at = 0; at < stream.size(); at += 128) {
            cutter.Append(std::string_view(stream).substr(at, 128), [&](std::string_view line) {
                fixes += gpsfeed::ParseRmc(line).fix.has_value();
            });
        }
        benchmark::DoNotOptimize(fixes);
    }
    // Items are sentences of all four kinds, 400 a pass, not only the RMC ones.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sentences));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_ReceiverStream);

} // namespace
