#include "platform/sound/SoundOutput.h"

#include "platform/debuglog/DebugLog.h"

#include <alsa/asoundlib.h>

namespace Sound {

namespace {

QString deviceName = QStringLiteral("default");
bool failureLogged = false;

// ALSA prints its own complaints to stderr; a machine without sound is normal
// for a dispatcher's desk, so they are dropped and only our one line is logged.
void DropAlsaMessage(const char *, int, const char *, int, const char *, ...) {}

// One opened playback stream of 16-bit mono samples. Closing it waits until
// everything written has sounded.
class PcmStream {
public:
    PcmStream(const QString &name, int sampleRate) {
        snd_lib_error_set_handler(DropAlsaMessage);
        // Opened without blocking so that a device held by another program
        // fails at once instead of hanging the caller.
        int rc =
            snd_pcm_open(&m_pcm, name.toLocal8Bit().constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc >= 0)
            rc = snd_pcm_nonblock(m_pcm, 0);
        if (rc >= 0)
            rc = snd_pcm_set_params(m_pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                    unsigned(sampleRate), 1, 100000);
        if (rc < 0) {
            m_error = QString::fromLocal8Bit(snd_strerror(rc));
            close(false);
        }
    }
    ~PcmStream() { close(true); }
    PcmStream(const PcmStream &) = delete;
    PcmStream &operator=(const PcmStream &) = delete;

    bool isOpen() const { return m_pcm != nullptr; }
    QString errorString() const { return m_error; }

    bool write(const std::vector<qint16> &samples) {
        size_t done = 0;
        while (m_pcm && done < samples.size()) {
            const snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, samples.data() + done, samples.size() - done);
            if (n >= 0) {
                done += size_t(n);
            } else if (snd_pcm_recover(m_pcm, int(n), 1) < 0) {
                m_error = QString::fromLocal8Bit(snd_strerror(int(n)));
                return false;
            }
        }
        return m_pcm != nullptr;
    }

private:
    void close(bool drain) {
        if (!m_pcm)
            return;
        if (drain)
            snd_pcm_drain(m_pcm);
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }

    snd_pcm_t *m_pcm = nullptr;
    QString m_error;
};

void LogFailureOnce(const QString &reason) {
    if (failureLogged)
        return;
    failureLogged = true;
    DebugLog(QStringLiteral("sound device %1 not usable: %2").arg(deviceName, reason));
}

} // namespace

void SetOutputDevice(const QString &name) {
    deviceName = name;
    failureLogged = false;
}

QString OutputDevice() {
    return deviceName;
}

bool PlayTones(Waveform waveform, const std::vector<Tone> &tones) {
    if (tones.empty())
        return true;
    PcmStream stream(deviceName, ToneSampleRate);
    if (!stream.isOpen()) {
        LogFailureOnce(stream.errorString());
        return false;
    }
    for (const Tone &tone : tones) {
        if (!stream.write(ToneSamples(waveform, tone))) {
            LogFailureOnce(stream.errorString());
            return false;
        }
    }
    return true;
}

} // namespace Sound
