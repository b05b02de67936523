#pragma once

#include "platform/sound/ToneSamples.h"

#include <QString>
#include <vector>

// Tone texts: items "frequency,duration;" in Hz and milliseconds, for example
// "800,30;2000,30;". A number that is missing or unreadable counts as 100; an
// item without a comma is a duration at 100 Hz; text after the last ';' is not
// played. Frequencies keep their low 16 bits, as the speaker's timer did.
std::vector<Sound::Tone> ParseToneString(const QString &text);

// Play a tone text on the sound device and return when it has sounded; with no
// device they return at once. PlayToneString sounds like the PC speaker (square
// wave), PlayToneStringNT like the system beep (sine).
void PlayToneString(const QString &text);
void PlayToneStringNT(const QString &text);
