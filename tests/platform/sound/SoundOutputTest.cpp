#include "platform/sound/SoundOutput.h"

#include "platform/debuglog/DebugLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// Collects what goes to the debug log and to stderr while it lives.
class OutputCapture {
public:
    OutputCapture() {
        m_previousSink = SetDebugLogSink([this](const QString &line) { m_log << line; });
        m_file.open();
        std::fflush(stderr);
        m_savedStderr = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~OutputCapture() { release(); }

    void release() {
        if (m_savedStderr < 0)
            return;
        std::fflush(stderr);
        dup2(m_savedStderr, STDERR_FILENO);
        close(m_savedStderr);
        m_savedStderr = -1;
        SetDebugLogSink(m_previousSink);
    }
    QStringList log() const { return m_log; }
    QByteArray stderrText() {
        QFile read(m_file.fileName());
        read.open(QIODevice::ReadOnly);
        return read.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_savedStderr = -1;
    DebugLogSink m_previousSink;
    QStringList m_log;
};

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override { Sound::SetOutputDevice(QStringLiteral("kalvisto_no_such_device")); }
    void TearDown() override { Sound::SetOutputDevice(QStringLiteral("default")); }
};

} // namespace

// The usual case on a machine without sound: nothing plays, nothing waits for
// the tones' length, nothing reaches the user, and the log says so once.
TEST_F(SoundOutputTest, WithoutDeviceTonesAreSilentlySkipped) {
    OutputCapture capture;
    const std::vector<Sound::Tone> longPattern{{800, 2000}, {2000, 2000}, {500, 2000}};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Sound::PlayTones(Sound::Waveform::Square, longPattern));
    EXPECT_FALSE(Sound::PlayTones(Sound::Waveform::Sine, longPattern));
    EXPECT_LT(clock.elapsed(), 3000);
    capture.release();

    EXPECT_TRUE(capture.stderrText().isEmpty()) << capture.stderrText().constData();
    ASSERT_EQ(capture.log().size(), 1);
    EXPECT_TRUE(capture.log().front().contains(QStringLiteral("kalvisto_no_such_device")));
}

TEST_F(SoundOutputTest, AnEmptyPatternNeedsNoDevice) {
    EXPECT_TRUE(Sound::PlayTones(Sound::Waveform::Square, {}));
}

// ALSA's file device stands in for a sound card: what reaches it is exactly
// the tones' samples, one after another, in the device's format.
TEST_F(SoundOutputTest, TonesReachTheDeviceInOrder) {
    QTemporaryDir folder;
    const QString capture = QDir(folder.path()).filePath(QStringLiteral("tones.raw"));
    Sound::SetOutputDevice(QStringLiteral("file:FILE=%1,FORMAT=raw").arg(capture));
    const std::vector<Sound::Tone> pattern{{800, 30}, {0, 20}, {2000, 30}};
    ASSERT_TRUE(Sound::PlayTones(Sound::Waveform::Sine, pattern));

    std::vector<qint16> expected;
    for (const Sound::Tone &tone : pattern) {
        const std::vector<qint16> samples = Sound::ToneSamples(Sound::Waveform::Sine, tone);
        expected.insert(expected.end(), samples.begin(), samples.end());
    }
    QFile written(capture);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    ASSERT_EQ(size_t(bytes.size()), expected.size() * sizeof(qint16));
    EXPECT_EQ(std::memcmp(bytes.constData(), expected.data(), size_t(bytes.size())), 0);
}
