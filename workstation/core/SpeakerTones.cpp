/*
 * Cuts a tone text into frequency and duration pairs and hands the list to the sound output; the
 * two play functions differ only in the waveform.
 */
#include "workstation/core/SpeakerTones.h"

#include "platform/sound/SoundOutput.h"

namespace {

int NumberOr100(QStringView text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 100;
}

} // namespace

std::vector<Sound::Tone> ParseToneString(const QString &text) {
    std::vector<Sound::Tone> tones;
    QStringView rest(text);
    for (qsizetype end = rest.indexOf(u';'); end >= 0; end = rest.indexOf(u';')) {
        const QStringView item = rest.left(end);
        rest = rest.mid(end + 1);
        const qsizetype comma = item.indexOf(u',');
        const int frequency = comma < 0 ? 100 : NumberOr100(item.left(comma));
        // Without a comma the whole item is the duration: "50;" gives 100 Hz for 50 ms.
        const int duration = NumberOr100(comma < 0 ? item : item.mid(comma + 1));
        // The cast wraps around: 65636 becomes 100.
        tones.push_back({quint16(frequency), duration});
    }
    return tones;
}

void PlayToneString(const QString &text) {
    Sound::PlayTones(Sound::Waveform::Square, ParseToneString(text));
}

void PlayToneStringNT(const QString &text) {
    Sound::PlayTones(Sound::Waveform::Sine, ParseToneString(text));
}
