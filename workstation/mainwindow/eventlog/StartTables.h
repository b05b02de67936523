#pragma once

#include <QString>
#include <array>

// One entry per event sound number.
inline constexpr int EventSoundCount = 18;
using TEventSoundTable = std::array<QString, EventSoundCount>;

// Entries 1 to 15: <common folder>/Sounds/<n>.wav; the others empty.
TEventSoundTable SoundFilesFor(const QString &commonFolder);
// The PC-speaker patterns of entries 0 to 15 ("frequency,ms;..."); 16 and 17 empty.
TEventSoundTable DefaultBeepPatterns();
