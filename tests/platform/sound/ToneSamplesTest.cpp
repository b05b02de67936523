/*
 * Judges generated samples by their shape instead of comparing them with stored data: length,
 * number of sign changes, peak levels and silence. Counting sign changes takes the place of
 * measuring the frequency, and the sine is held against the level of the square.
 */
#include "platform/sound/ToneSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using Sound::Tone;
using Sound::ToneSamples;
using Sound::Waveform;

namespace {

// Zero counts as not negative, so silence gives 0, as does an empty list.
int SignChanges(const std::vector<qint16> &samples) {
    int changes = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        changes += (samples[i - 1] < 0) != (samples[i] < 0);
    return changes;
}

struct ToneCase {
    Waveform waveform;
    Tone tone;
};

} // namespace

// A tone of f Hz over d ms crosses zero twice per cycle: 2·f·d/1000 times.
TEST(ToneSamples, LengthAndPitchFollowTheTone) {
    const ToneCase cases[] = {
        {Waveform::Square, {800, 30}}, {Waveform::Square, {2000, 30}}, {Waveform::Square, {100, 100}},
        {Waveform::Sine, {500, 250}},  {Waveform::Sine, {3000, 30}},   {Waveform::Sine, {37, 1000}},
    };
    for (const ToneCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tone.frequency << " Hz " << c.tone.durationMs << " ms");
        const std::vector<qint16> samples = ToneSamples(c.waveform, c.tone, 8000);
        EXPECT_EQ(samples.size(), size_t(8 * c.tone.durationMs));
        // 800 Hz over 30 ms gives 2 * 800 * 30 / 1000 = 48 changes, in 8 * 30 = 240 samples.
        const int expected = int(2 * c.tone.frequency * c.tone.durationMs / 1000);
        EXPECT_NEAR(SignChanges(samples), expected, 2);
    }
}

TEST(ToneSamples, SquareHasTwoLevelsAndSineStaysWithinThem) {
    const std::vector<qint16> square = ToneSamples(Waveform::Square, {440, 50});
    // The first sample is taken as the positive level, so the square has to start on its high
    // half.
    const qint16 high = square.front();
    EXPECT_GT(high, 5000);
    EXPECT_TRUE(std::all_of(square.begin(), square.end(), [&](qint16 s) { return s == high || s == -high; }));

    const std::vector<qint16> sine = ToneSamples(Waveform::Sine, {440, 50});
    const auto [low, top] = std::minmax_element(sine.begin(), sine.end());
    EXPECT_LE(*top, high);
    EXPECT_GE(*low, -high);
    // 440 Hz over 50 ms is 22 full cycles, so some sample must come close to the peak.
    EXPECT_GT(*top, high * 9 / 10);
}

TEST(ToneSamples, ZeroFrequencyIsSilenceAndNoDurationIsNothing) {
    const std::vector<qint16> pause = ToneSamples(Waveform::Square, {0, 20}, 8000);
    EXPECT_EQ(pause.size(), 160u);
    EXPECT_TRUE(std::all_of(pause.begin(), pause.end(), [](qint16 s) { return s == 0; }));
    EXPECT_TRUE(ToneSamples(Waveform::Sine, {800, 0}).empty());
    EXPECT_TRUE(ToneSamples(Waveform::Sine, {800, -30}).empty());
}
