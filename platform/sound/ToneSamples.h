#pragma once

#include <QtGlobal>
#include <vector>

namespace Sound {

enum class Waveform {
    Square, // the sound of a PC speaker
    Sine,   // the sound of a system beep through the sound device
};

struct Tone {
    unsigned frequency; // Hz; 0 is a pause
    int durationMs;
};

constexpr int ToneSampleRate = 44100;

// Signed 16-bit mono samples of one tone at a moderate volume. A frequency of
// 0 gives silence of the same length; a duration of 0 or less gives nothing.
std::vector<qint16> ToneSamples(Waveform waveform, const Tone &tone, int sampleRate = ToneSampleRate);

} // namespace Sound
