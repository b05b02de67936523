#pragma once

#include "platform/sound/ToneSamples.h"

#include <QString>
#include <vector>

// The program's sound device: ALSA's playback device ("default", which on a
// desktop reaches its sound server). Without a usable device every call
// returns at once and plays nothing; the first failure is written to the
// debug log, the rest are silent. Main thread only.
namespace Sound {

// The ALSA device name; tests point it at a device that does not exist.
void SetOutputDevice(const QString &name);
QString OutputDevice();

// Plays the tones one after another and returns when the last has sounded.
// Returns false when nothing could be played.
bool PlayTones(Waveform waveform, const std::vector<Tone> &tones);

} // namespace Sound
