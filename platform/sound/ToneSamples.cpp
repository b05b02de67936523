/*
 * Computes a tone sample by sample from its phase, which starts at 0 in each call.
 */
#include "platform/sound/ToneSamples.h"

#include <cmath>
#include <numbers>

namespace Sound {

namespace {

// A third of full scale: audible over an office without startling anyone.
constexpr double Amplitude = 32767.0 / 3;

} // namespace

std::vector<qint16> ToneSamples(Waveform waveform, const Tone &tone, int sampleRate) {
    if (tone.durationMs <= 0 || sampleRate <= 0)
        return {};
    // Widened before the product: 60000 ms at 44100 Hz makes 2646000000, beyond a 32-bit int. 100
    // ms gives 4410 samples.
    std::vector<qint16> samples(size_t(qint64(tone.durationMs) * sampleRate / 1000), 0);
    if (tone.frequency == 0)
        return samples;
    const double cyclesPerSample = double(tone.frequency) / sampleRate;
    for (size_t i = 0; i < samples.size(); ++i) {
        // The fraction of the current cycle: 441 Hz at 44100 Hz advances 0.01 per sample, so a
        // square wave turns from 10922 to -10922 at sample 50.
        const double phase = std::fmod(double(i) * cyclesPerSample, 1.0);
        const double level = waveform == Waveform::Square ? (phase < 0.5 ? 1.0 : -1.0)
                                                          : std::sin(2 * std::numbers::pi * phase);
        samples[i] = qint16(std::lround(Amplitude * level));
    }
    return samples;
}

} // namespace Sound
