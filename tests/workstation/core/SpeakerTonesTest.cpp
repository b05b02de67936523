/*
 * Checks the tone string parser, whose items are "frequency,duration" closed by ';', and the two
 * players built on it. The parser is compared through a compact text form; the players run against
 * an output device that does not exist.
 */
#include "workstation/core/SpeakerTones.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/sound/SoundOutput.h"

#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Writes each tone as frequency/duration, so a failed case prints readable text.
QString Tones(const QString &text) {
    QStringList items;
    for (const Sound::Tone &tone : ParseToneString(text))
        items << QStringLiteral("%1/%2").arg(tone.frequency).arg(tone.durationMs);
    return items.join(u' ');
}

} // namespace

TEST(SpeakerTones, ParsesItemsTheWayTheBuiltInPatternsAreWritten) {
    // A missing or unreadable number becomes 100, and a frequency keeps its low 16 bits: 70000 -
    // 65536 = 4464.
    const struct {
        const char *text, *tones;
    } cases[] = {
        {"800,30;2000,30;500,30;3000,30;", "800/30 2000/30 500/30 3000/30"},
        {";;", "100/100 100/100"}, // empty items: both numbers default
        {"500;", "100/500"},       // no comma: the whole item is the duration
        {"800,30", ""},            // not closed by ';': not played
        {"800,30;2000", "800/30"}, // the unclosed rest is dropped
        {"x,40;700,y;,;", "100/40 700/100 100/100"},
        {" 900 , 20 ;", "900/20"},
        {"70000,10;", "4464/10"}, // the speaker's timer took 16 bits
        {"0,50;", "0/50"},        // a pause
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tones(QString::fromLatin1(c.text)), QString::fromLatin1(c.tones)) << c.text;
}

TEST(SpeakerTones, WithoutSoundDeviceBothPlayersReturnAtOnce) {
    Sound::SetOutputDevice(QStringLiteral("kalvisto_no_such_device"));
    const DebugLogSink previous = SetDebugLogSink([](const QString &) {});
    QElapsedTimer clock;
    clock.start();
    PlayToneString(QStringLiteral("800,1500;2000,1500;"));
    PlayToneStringNT(QStringLiteral("800,1500;2000,1500;"));
    // Each string holds 3000 ms of tones, so waiting out even one of them would break this limit.
    EXPECT_LT(clock.elapsed(), 2000);
    // The sink and the device are process-wide settings, so both are put back for later tests.
    SetDebugLogSink(previous);
    Sound::SetOutputDevice(QStringLiteral("default"));
}
