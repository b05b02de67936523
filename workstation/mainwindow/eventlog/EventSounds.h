#pragma once

#include "workstation/mainwindow/eventlog/StartTables.h"

#include <map>

// The queue of event sounds: sound number -> play counter.
using TSoundQueue = std::map<int, int>;

namespace EventSounds {

// A logged event's sound plays once at the next step and leaves at the one after.
void Queue(TSoundQueue &queue, int sound);

// One step: the entry of the lowest number counts down; it leaves at 0 or
// below, otherwise its sound (limited to 0..15) is the one to play now.
// Returns 0 when nothing is to be played.
int Step(TSoundQueue &queue);

// The options' sound modes.
enum Mode { NoSounds = 0, SoundDevice = 1, PcSpeaker = 2 };

// Plays a sound number in the mode: the wave file of the number, or its
// tone pattern (like the system beep when `systemBeep`, else like the PC
// speaker); other modes play nothing.
void Play(int sound, int mode, const TEventSoundTable &files, const TEventSoundTable &patterns, bool systemBeep);

} // namespace EventSounds
