/*
 * Paces queued event sounds and plays a sound number by the chosen mode. Step uses up the queue
 * from the lowest number, and its result suits Play, which ignores 0.
 */
#include "workstation/mainwindow/eventlog/EventSounds.h"

#include "platform/sound/WaveOutput.h"
#include "workstation/core/SpeakerTones.h"

#include <algorithm>

namespace EventSounds {

// Queueing a waiting sound again resets its counter. With 3 and 5 queued, successive steps return
// 3, 0, 5, 0.
void Queue(TSoundQueue &queue, int sound) { queue[sound] = 2; }

int Step(TSoundQueue &queue) {
    if (queue.empty())
        return 0;
    const auto lowest = queue.begin();
    if (--lowest->second <= 0) {
        queue.erase(lowest);
        return 0;
    }
    return std::clamp(lowest->first, 0, 15);
}

void Play(int sound, int mode, const TEventSoundTable &files, const TEventSoundTable &patterns, bool systemBeep) {
    if (sound <= 0 || sound > 15)
        return;
    if (mode == SoundDevice)
        Sound::PlayWaveFile(files[size_t(sound)]);
    else if (mode == PcSpeaker && systemBeep)
        PlayToneStringNT(patterns[size_t(sound)]);
    else if (mode == PcSpeaker)
        PlayToneString(patterns[size_t(sound)]);
}

} // namespace EventSounds
