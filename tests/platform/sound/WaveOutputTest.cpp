/*
 * Plays small wave files through ALSA's file device, so that the bytes reaching the device can be
 * read back and compared with the samples written. The fixture holds the temporary folder for both
 * and gathers the debug log lines. Playback goes on after PlayWaveFile returns, so a test calls
 * WaitForWave before it checks the captured bytes or the device's log line.
 */
#include "platform/sound/WaveOutput.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/sound/SoundOutput.h"
#include "tests/support/WaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class WaveOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = SetDebugLogSink([this](const QString &line) { log_ << line; });
        capture_ = QDir(folder_.path()).filePath(QStringLiteral("out.raw"));
        Sound::SetOutputDevice(QStringLiteral("file:FILE=%1,FORMAT=raw").arg(capture_));
    }
    void TearDown() override {
        // The wait comes first: a sound still playing could otherwise log through a sink that
        // refers to this fixture while the fixture is being taken down.
        Sound::WaitForWave();
        Sound::SetOutputDevice(QStringLiteral("default"));
        SetDebugLogSink(previousSink_);
    }
    QString WriteWave(const QString &name, const std::vector<qint16> &samples, int channels = 1) {
        const QString path = QDir(folder_.path()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(PcmWaveBytes(samples, 22050, channels));
        return path;
    }
    QByteArray Captured() const {
        QFile file(capture_);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir folder_;
    QString capture_;
    QStringList log_;
    DebugLogSink previousSink_;
};

// A sawtooth from -15000 to at most 14999. With step 3, index 9999 gives 29997 - 15000 = 14997,
// and index 10000 wraps back to -15000.
std::vector<qint16> Ramp(int count, int step) {
    std::vector<qint16> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(qint16((i * step) % 30000 - 15000));
    return samples;
}

} // namespace

TEST_F(WaveOutputTest, TheFilesSamplesReachTheDevice) {
    for (int channels : {1, 2}) {
        // The step is 8 for mono and 9 for stereo, so the two runs differ in data as well as in
        // length. Both write to the same capture file, which must hold the latest sound alone.
        const std::vector<qint16> samples = Ramp(4410 * channels, 7 + channels);
        ASSERT_TRUE(Sound::PlayWaveFile(WriteWave(QStringLiteral("w%1.wav").arg(channels), samples, channels)));
        Sound::WaitForWave();
        const QByteArray bytes = Captured();
        ASSERT_EQ(size_t(bytes.size()), samples.size() * 2) << channels;
        EXPECT_EQ(std::memcmp(bytes.constData(), samples.data(), size_t(bytes.size())), 0) << channels;
    }
}

TEST_F(WaveOutputTest, ASoundIsNotCutOffByTheNext) {
    // The device is a pipe nobody reads yet, so the first sound is still
    // playing however fast the machine is.
    const QString pipe = QDir(folder_.path()).filePath(QStringLiteral("out.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Sound::SetOutputDevice(QStringLiteral("file:FILE=%1,FORMAT=raw").arg(pipe));
    const std::vector<qint16> first = Ramp(22050, 3); // one second
    ASSERT_TRUE(Sound::PlayWaveFile(WriteWave(QStringLiteral("long.wav"), first)));
    // The second sound is refused, not queued: only the 44100 bytes of the first may come out of
    // the pipe.
    EXPECT_FALSE(Sound::PlayWaveFile(WriteWave(QStringLiteral("next.wav"), Ramp(100, 5))));

    QFile reader(pipe);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const QByteArray played = reader.readAll();
    // Has to follow the read: without a reader on the pipe the player could not finish, and this
    // wait would not return.
    Sound::WaitForWave();
    EXPECT_EQ(size_t(played.size()), first.size() * 2);
}

TEST_F(WaveOutputTest, MissingFilesAndNoDevicePlayNothingWithOneLine) {
    EXPECT_FALSE(Sound::PlayWaveFile(QDir(folder_.path()).filePath(QStringLiteral("absent.wav"))));
    QFile junk(QDir(folder_.path()).filePath(QStringLiteral("junk.wav")));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a sound at all");
    junk.close();
    EXPECT_FALSE(Sound::PlayWaveFile(junk.fileName()));
    EXPECT_EQ(log_.size(), 2);
    EXPECT_FALSE(QFile::exists(capture_));

    Sound::SetOutputDevice(QStringLiteral("kalvisto_no_such_device"));
    log_.clear();
    // True although the device is missing: the result covers the file, and the device's failure
    // shows up only in the log.
    EXPECT_TRUE(Sound::PlayWaveFile(WriteWave(QStringLiteral("ok.wav"), Ramp(100, 3))));
    Sound::WaitForWave();
    ASSERT_EQ(log_.size(), 1);
    EXPECT_TRUE(log_.front().contains(QStringLiteral("kalvisto_no_such_device")));
}
