#pragma once

#include <QString>
#include <QtGlobal>
#include <alsa/asoundlib.h>

namespace Sound {

// One opened playback stream of interleaved signed 16-bit samples. Closing it
// waits until everything written has sounded.
class PcmStream {
public:
    PcmStream(const QString &name, int sampleRate, int channels) {
        // ALSA prints its own complaints to stderr; a machine without sound is
        // normal for a dispatcher's desk, so they are dropped and the caller
        // logs its one line.
        snd_lib_error_set_handler(DropAlsaMessage);
        // Opened without blocking so that a device held by another program
        // fails at once instead of hanging the caller.
        int rc =
            snd_pcm_open(&m_pcm, name.toLocal8Bit().constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (rc >= 0)
            rc = snd_pcm_nonblock(m_pcm, 0);
        if (rc >= 0)
            rc = snd_pcm_set_params(m_pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(channels),
                                    unsigned(sampleRate), 1, 100000);
        if (rc < 0) {
            m_error = QString::fromLocal8Bit(snd_strerror(rc));
            close(false);
        }
        m_channels = channels;
    }
    ~PcmStream() { close(true); }
    PcmStream(const PcmStream &) = delete;
    PcmStream &operator=(const PcmStream &) = delete;

    bool isOpen() const { return m_pcm != nullptr; }
    QString errorString() const { return m_error; }

    // `count` samples, a whole number of frames.
    bool write(const qint16 *samples, size_t count) {
        const size_t frames = count / size_t(m_channels);
        size_t done = 0;
        while (m_pcm && done < frames) {
            const snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, samples + done * size_t(m_channels), frames - done);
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
    static void DropAlsaMessage(const char *, int, const char *, int, const char *, ...) {}

    void close(bool drain) {
        if (!m_pcm)
            return;
        if (drain)
            snd_pcm_drain(m_pcm);
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }

    snd_pcm_t *m_pcm = nullptr;
    int m_channels = 1;
    QString m_error;
};

} // namespace Sound
