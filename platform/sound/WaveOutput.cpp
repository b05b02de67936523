/*
 * Decodes a sound file into memory on the calling thread, then hands the samples to a worker
 * thread that plays them. PlayWaveFile refuses while the player's atomic flag is set. A decoding
 * error comes back as false, whereas a device error arises later on the worker and reaches only
 * the log.
 */
#include "platform/sound/WaveOutput.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/sound/PcmStream.h"
#include "platform/sound/SoundOutput.h"

#include <sndfile.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Sound {

namespace {

// Short alert sounds only: a longer file would hold the device for minutes.
constexpr sf_count_t MaxFrames = 60 * 192000;

struct DecodedWave {
    std::vector<qint16> samples;
    int sampleRate = 0;
    int channels = 0;
};

bool Decode(const QString &path, DecodedWave &wave, QString &error) {
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file) {
        // A failed open leaves no handle to ask; null reads the library's own last error.
        error = QString::fromLocal8Bit(sf_strerror(nullptr));
        return false;
    }
    const bool usable = info.channels > 0 && info.channels <= 8 && info.samplerate > 0 && info.frames > 0;
    if (usable) {
        wave.sampleRate = info.samplerate;
        wave.channels = info.channels;
        wave.samples.resize(size_t(std::min(info.frames, MaxFrames)) * size_t(info.channels));
        // The call counts frames, the vector samples: 1000 stereo frames fill 2000 samples. The
        // resize after it drops what a short read left unfilled.
        const sf_count_t read = sf_readf_short(file, wave.samples.data(), sf_count_t(wave.samples.size()) / info.channels);
        wave.samples.resize(size_t(read) * size_t(info.channels));
    }
    sf_close(file);
    if (!usable || wave.samples.empty()) {
        error = QStringLiteral("no samples");
        return false;
    }
    return true;
}

// The one wave being played. Joined before the next starts and at exit, so
// no sound outlives the program's statics.
class WavePlayer {
public:
    ~WavePlayer() { Wait(); }

    bool Busy() const { return m_busy.load(); }

    void Start(DecodedWave wave, const QString &device) {
        // Assigning over a joinable std::thread would end the program, and the former wave may
        // still be draining its last samples after m_busy has fallen.
        Wait();
        // Set before the thread starts; set afterwards, it could overwrite the worker's false and
        // stay true.
        m_busy = true;
        m_thread = std::thread([this, wave = std::move(wave), device] {
            PcmStream stream(device, wave.sampleRate, wave.channels);
            if (!stream.isOpen() || !stream.write(wave.samples.data(), wave.samples.size()))
                DebugLog(QStringLiteral("wave not played on %1: %2").arg(device, stream.errorString()));
            m_busy = false;
        });
    }

    void Wait() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_busy{false};
};

WavePlayer &Player() {
    static WavePlayer player;
    return player;
}

} // namespace

bool PlayWaveFile(const QString &path) {
    if (Player().Busy())
        return false;
    DecodedWave wave;
    QString error;
    if (!Decode(path, wave, error)) {
        DebugLog(QStringLiteral("wave file %1 not played: %2").arg(path, error));
        return false;
    }
    Player().Start(std::move(wave), OutputDevice());
    return true;
}

void WaitForWave() { Player().Wait(); }

} // namespace Sound
