#pragma once

#include <QString>

// Wave files (any format libsndfile reads) through the program's sound device
// (SoundOutput.h's device).
namespace Sound {

// Starts playing the file on a worker thread and returns at once. While one
// file plays, another is not started: a sound is never cut off by the next.
// A missing or unreadable file, or no usable device, plays nothing and writes
// one debug-log line. False when nothing was started. Main thread only.
bool PlayWaveFile(const QString &path);

// Waits until the file being played has sounded; at once when none plays.
void WaitForWave();

} // namespace Sound
