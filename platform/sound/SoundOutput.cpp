/*
 * Plays tones synchronously: PlayTones opens a PcmStream for the call and writes it tone by tone,
 * and the stream's destructor waits for the sound to end. The device name and the failure flag are
 * shared by the calls without a lock.
 */
#include "platform/sound/SoundOutput.h"

#include "platform/debuglog/DebugLog.h"

#include "platform/sound/PcmStream.h"

namespace Sound {

namespace {

QString deviceName = QStringLiteral("default");
bool failureLogged = false;

void LogFailureOnce(const QString &reason) {
    if (failureLogged)
        return;
    failureLogged = true;
    DebugLog(QStringLiteral("sound device %1 not usable: %2").arg(deviceName, reason));
}

} // namespace

void SetOutputDevice(const QString &name) {
    deviceName = name;
    // A newly set device gets its own first failure logged.
    failureLogged = false;
}

QString OutputDevice() {
    return deviceName;
}

bool PlayTones(Waveform waveform, const std::vector<Tone> &tones) {
    if (tones.empty())
        return true;
    // One channel, because ToneSamples gives mono.
    PcmStream stream(deviceName, ToneSampleRate, 1);
    if (!stream.isOpen()) {
        LogFailureOnce(stream.errorString());
        return false;
    }
    for (const Tone &tone : tones) {
        const std::vector<qint16> samples = ToneSamples(waveform, tone);
        if (!stream.write(samples.data(), samples.size())) {
            LogFailureOnce(stream.errorString());
            return false;
        }
    }
    return true;
}

} // namespace Sound
